// DOS names over host files: resolution, drives, current directories, start.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/dos.h"
#include "tests/lib/dos_tree.h"

namespace {

// Checks how DOS names turn into host paths and back, how each drive keeps its own current
// directory, and where a program starts. The fixture builds directories and links that stay inside
// drive C, leave it, or point at nothing, and starts in C:\Letters, so bare names resolve there.
// Two small helpers turn a result into a string that a table can hold. Calling drives() again
// gives a new drive map and working directory, which later parts of the tests use to start over.
struct DosNames : DosTreeTest {
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DosTreeTest::SetUp());
    mk("c");
    mk("c/Letters");
    put("c/Letters/n.frm", "form");
    put("c/long file name.text");
    mk("c/sub");
    mk("c/sub/deep");
    mk("d");
    mk("outside");
    put("outside/secret.txt", "secret");
    // Link targets are read from the directory holding the link, so this leads to tree/outside,
    // which belongs to neither drive.
    ASSERT_EQ(symlink("../outside", (tree + "/c/link").c_str()), 0);
    ASSERT_EQ(symlink("../outside/secret.txt", (tree + "/c/lout.txt").c_str()), 0);
    ASSERT_EQ(symlink("Letters", (tree + "/c/inlink").c_str()), 0);
    ASSERT_EQ(symlink("../outside/none.txt", (tree + "/c/dangle.txt").c_str()), 0);
    drives("C=" + tree + "/c;D=" + tree + "/d|ARCHIV01", "c/Letters");
  }
};

// Cuts off the tree's own path, so the tables do not depend on where the tree lies; a failed call
// gives an empty string.
std::string host(const char* name, int* rc) {
  char out[4096] = "";
  *rc = dos_host_path(name, out, sizeof out);
  return *rc == 0 ? std::string(out).substr(tree.size()) : "";
}

TEST_F(DosNames, ResolvesNamesToHostPathsInsideTheirDrive) {
  // Names start from C:\Letters: ..\x.txt becomes /c/x.txt, while ..\.. would climb above the
  // drive's root and is refused. A link out of the drive gives access denied as the last part, but
  // a path error when a name goes on through it. Wildcards and forbidden characters in the last
  // part give file not found.
  struct Case { const char* name; const char* host; int rc; } cases[] = {
      {"N.FRM", "/c/Letters/n.frm", 0},                // an existing name whatever its case
      {"c:\\letters\\N.frm", "/c/Letters/n.frm", 0},
      {"C:/LETTERS/n.FRM", "/c/Letters/n.frm", 0},
      {"New.Txt", "/c/Letters/New.Txt", 0},           // a new name as given
      {"..\\x.txt", "/c/x.txt", 0},
      {".\\.\\N.FRM", "/c/Letters/n.frm", 0},
      {"\\SUB\\..\\Letters\\n.frm", "/c/Letters/n.frm", 0},
      {"", "/c/Letters", 0},
      {"d:", "/d", 0},
      {"D:A.TXT", "/d/A.TXT", 0},
      {"\\long file name.text", "/c/long file name.text", 0},
      {"\\INLINK\\N.FRM", "/c/Letters/n.frm", 0},       // a link that stays inside
      {"\\..\\x", "", DOS_ENOPATH},                      // ".." at the root
      {"..\\..", "", DOS_ENOPATH},
      {"..\\..\\outside\\secret.txt", "", DOS_ENOPATH},
      {"\\LINK\\secret.txt", "", DOS_ENOPATH},           // a link out of the drive
      {"\\LINK", "", DOS_EACCES},
      {"\\lout.txt", "", DOS_EACCES},
      {"\\dangle.txt", "", DOS_EACCES},                  // creating through it would leave the drive
      {"Q:A.TXT", "", DOS_ENOPATH},                      // no such drive
      {"NO\\SUCH\\X", "", DOS_ENOPATH},
      {"\\n.frm\\X", "", DOS_ENOPATH},                   // a file as a directory
      {"A\\\\B", "", DOS_ENOPATH},                       // an empty part
      {"A*B.TXT", "", DOS_ENOFILE},
      {"A<B", "", DOS_ENOFILE},
      {"A|B", "", DOS_ENOFILE},
      {"\x07" "A", "", DOS_ENOFILE},
      {".profile", "", DOS_ENOFILE},
      {"BAD:\\X", "", DOS_ENOPATH},
  };
  for (const Case& c : cases) {
    int rc;
    std::string h = host(c.name, &rc);
    EXPECT_EQ(rc, c.rc) << c.name;
    EXPECT_EQ(h, c.host) << c.name;
  }
}

TEST_F(DosNames, FullNamesAndHostPathsInDosForm) {
  // Unlike the host path call, this one lets a wildcard through in the last part. New names keep
  // the spelling given.
  struct Case { const char* name; const char* full; } cases[] = {
      {"n.frm", "C:\\Letters\\n.frm"},
      {"c:new.txt", "C:\\Letters\\new.txt"},
      {"d:\\", "D:\\"},
      {"..", "C:\\"},
      {"\\sub\\deep\\..\\A.TXT", "C:\\sub\\A.TXT"},
      {"*.TXT", "C:\\Letters\\*.TXT"},
  };
  for (const Case& c : cases) {
    char out[256];
    ASSERT_EQ(dos_full_name(c.name, out, sizeof out), 0) << c.name;
    EXPECT_STREQ(out, c.full) << c.name;
  }
  // C:\Letters\n.frm has 16 characters and a closing zero, far more than 8, so the call must fail.
  char small[8];
  EXPECT_LT(dos_full_name("n.frm", small, sizeof small), 0);

  // E now lies inside C, so one host path can belong to both drives.
  drives("C=" + tree + "/c;E=" + tree + "/c/sub", "c");
  // The path c/sub/deep could be C:\sub\deep or E:\deep; the deeper root decides. A link is
  // resolved and a trailing slash dropped, so c/inlink/ becomes C:\Letters.
  struct Host { std::string path; const char* dos; int rc; } hosts[] = {
      {tree + "/c/sub/deep", "E:\\deep", 0},  // the longest mapping wins
      {tree + "/c/sub", "E:\\", 0},
      {tree + "/c/Letters/n.frm", "C:\\Letters\\n.frm", 0},
      {tree + "/c/inlink/", "C:\\Letters", 0},
      {tree + "/outside", "", DOS_ENOPATH},
      {"relative/path", "", DOS_ENOPATH},
  };
  for (const Host& h : hosts) {
    char out[256] = "";
    EXPECT_EQ(dos_from_host(h.path.c_str(), out, sizeof out), h.rc) << h.path;
    if (h.rc == 0) {
      EXPECT_STREQ(out, h.dos) << h.path;
    }
  }
}

// Here 0 means the current drive and 1 is A, so C is 3, while dos_get_drive counts A as 0 and
// gives 2 for C. The buffer holds 63 characters and the closing zero.
std::string cwd(int drive) {
  char buf[64] = "?";
  int rc = dos_get_cwd(drive, buf);
  return rc == 0 ? buf : "error " + std::to_string(rc);
}

TEST_F(DosNames, KeepsACurrentDirectoryPerDrive) {
  EXPECT_EQ(dos_get_drive(), 2);
  EXPECT_EQ(cwd(0), "Letters");
  EXPECT_EQ(cwd(4), "");
  mk("d/Sub");
  EXPECT_EQ(dos_chdir("d:SUB"), 0);  // another drive's directory: the current drive stays
  EXPECT_EQ(dos_get_drive(), 2);
  EXPECT_EQ(cwd(4), "Sub");
  EXPECT_EQ(cwd(3), "Letters");
  EXPECT_EQ(dos_set_drive(3), 0);
  EXPECT_EQ(cwd(0), "Sub");
  // No room for a result is an error of its own, reported before anything is written.
  EXPECT_EQ(dos_host_path("x", nullptr, 0), DOS_ENOMEM);
  int rc;
  EXPECT_EQ(host("x", &rc), "/d/Sub/x");
  EXPECT_EQ(host("C:x", &rc), "/c/Letters/x");  // drive C keeps its own

  EXPECT_EQ(dos_chdir("\\"), 0);
  EXPECT_EQ(cwd(0), "");
  EXPECT_EQ(dos_chdir(".."), DOS_ENOPATH);
  // A file, a missing directory and a link out of the drive get the same path error.
  EXPECT_EQ(dos_chdir("C:\\Letters\\n.frm"), DOS_ENOPATH);
  EXPECT_EQ(dos_chdir("C:\\NONE"), DOS_ENOPATH);
  EXPECT_EQ(dos_chdir("C:\\LINK"), DOS_ENOPATH);
  EXPECT_EQ(dos_chdir("C:\\SUB\\DEEP\\"), 0);
  EXPECT_EQ(cwd(3), "sub\\deep");

  // sub\deep has 8 characters and each of the four levels adds 13 with its separator, which makes
  // 60. Then \ab gives 63, the most that fits, and \abc gives 64.
  std::string longer = "c/sub/deep";
  for (int i = 0; i < 4; ++i) {
    longer += "/dir_" + std::to_string(i) + "_abcdef";
    mk(longer);
  }
  EXPECT_EQ(dos_chdir("C:\\sub\\deep\\dir_0_abcdef\\dir_1_abcdef\\dir_2_abcdef\\dir_3_abcdef"), 0);
  mk(longer + "/ab");
  mk(longer + "/abc");
  EXPECT_EQ(dos_chdir("C:abc"), DOS_ENOPATH);  // 64 characters: more than function 0x47 gives
  EXPECT_EQ(dos_chdir("C:ab"), 0);
  EXPECT_EQ(cwd(3).size(), 63u);

  EXPECT_EQ(dos_set_drive(16), DOS_EDRIVE);
  EXPECT_EQ(dos_set_drive(-1), DOS_EDRIVE);
  // The refused drive numbers left D current.
  EXPECT_EQ(dos_get_drive(), 3);
  EXPECT_EQ(dos_drive_mapped(2), 1);
  EXPECT_EQ(dos_drive_mapped(0), 0);
  EXPECT_EQ(cwd(1), "error " + std::to_string(DOS_EDRIVE));
}

TEST_F(DosNames, StartsInTheDriveThatHoldsTheWorkingDirectory) {
  std::string overlapping = "C=" + tree + "/c;E=" + tree + "/c/sub;D=" + tree + "/d";
  // The drive is expected in the numbering that starts with A as 0. With no drive holding the
  // working directory, the first entry of the map counts and not the lowest letter: D listed
  // before C gives 3.
  struct Case { std::string drive_map; const char* wd; int drive; const char* dir; } cases[] = {
      {overlapping, "c/sub/deep", 4, "deep"},      // the longest mapping wins
      {overlapping, "c/Letters", 2, "Letters"},
      {overlapping, "d", 3, ""},
      {overlapping, "outside", 2, ""},               // outside every drive: the first drive's root
      {"D=" + tree + "/d;C=" + tree + "/c", "outside", 3, ""},
      {"junk;;C;Z=relative;D=" + tree + "/d", "d", 3, ""},  // malformed entries are passed over
      {"C=" + tree + "/c/inlink", "c/Letters", 2, ""},      // a root given through a link
  };
  for (const Case& c : cases) {
    drives(c.drive_map, c.wd);
    EXPECT_EQ(dos_get_drive(), c.drive) << c.drive_map << " " << c.wd;
    EXPECT_EQ(cwd(0), c.dir) << c.drive_map << " " << c.wd;
  }

  unsetenv("TARVEL_DRIVES");
  // The working directory has to be set before dos_init, which takes the starting drive and
  // directory from it.
  ASSERT_EQ(chdir((tree + "/c/Letters").c_str()), 0);
  dos_init();
  EXPECT_EQ(dos_get_drive(), 2);
  EXPECT_EQ(dos_drive_mapped(3), 0);
  // The current directory is given without a leading backslash, so the first slash is dropped.
  std::string expected = tree.substr(1) + "/c/Letters";  // unset: C is the host's root
  for (char& ch : expected)
    if (ch == '/') ch = '\\';
  EXPECT_EQ(cwd(0), expected);
  char out[256];
  ASSERT_EQ(dos_host_path("\\..\\", out, sizeof out), DOS_ENOPATH);
  // TMP finds the host's /tmp whatever the case, and the trailing backslash is dropped.
  ASSERT_EQ(dos_host_path("\\TMP\\", out, sizeof out), 0);
  EXPECT_STREQ(out, "/tmp");
  ASSERT_EQ(dos_from_host("/", out, sizeof out), 0);
  EXPECT_STREQ(out, "C:\\");
}

}  // namespace
