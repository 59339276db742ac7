// DOS files over host files: handles, writes that fail, rename, delete, attributes.
#include <gtest/gtest.h>

#include <climits>
#include <dirent.h>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/dos.h"
#include "tests/lib/dos_tree.h"

namespace {

// Calls the DOS file functions on a small tree and checks both the code returned and what the host
// files then hold. The fixture gives C an empty directory dir, gives D nothing, and starts in the
// root of C. Most tests chain their steps, so a later line often relies on the file, position or
// name an earlier one left. Failing writes are produced in two ways: a real size limit in a child
// process and the per-drive fault switch.
int entries(const std::string& rel) {
  DIR* d = opendir((tree + "/" + rel).c_str());
  // -1 tells a missing directory from an empty one, which gives 0.
  if (!d) return -1;
  int n = 0;
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

struct DosFiles : DosTreeTest {
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DosTreeTest::SetUp());
    mk("c");
    mk("c/dir");
    mk("d");
    drives("C=" + tree + "/c;D=" + tree + "/d", "c");
  }
  void TearDown() override {
    // Clears the fault even when a test stopped early at an ASSERT, so that it cannot reach the
    // next test.
    dos_fail_writes_on_drive(-1);
    DosTreeTest::TearDown();
  }
};

// Closes the handle even after a failed write, and reports the write's error before the close's.
// The file stays behind in that case.
int write_text(const char* name, const std::string& bytes) {
  int h = dos_create(name, 0);
  if (h < 0) return h;
  int n = dos_write(h, bytes.data(), static_cast<int>(bytes.size()));
  int c = dos_close(h);
  return n < 0 ? n : c;
}

TEST_F(DosFiles, HandlesReadWriteSeekAndStayOutOfChildren) {
  int h = dos_create("Notes.Txt", 0);
  ASSERT_GE(h, 0);
  // The handle is itself a host descriptor, so its flag can be read here; with close-on-exec set,
  // a program started by exec does not inherit it.
  EXPECT_EQ(fcntl(h, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  // In UTF-8 the text takes 20 bytes: 9 Cyrillic letters of 2 bytes each, a comma and a space.
  EXPECT_EQ(dos_write(h, "Привет, мир", 20), 20);
  EXPECT_EQ(dos_seek(h, 0, DOS_SEEK_END), 20);
  EXPECT_EQ(dos_seek(h, 6, DOS_SEEK_SET), 6);
  EXPECT_EQ(dos_write(h, nullptr, 0), 0);  // a write of nothing ends the file here
  // Position 6 less 2 gives 4, so the empty write cut the file without moving the position. The
  // read below then gets bytes 4 and 5 and nothing more.
  EXPECT_EQ(dos_seek(h, -2, DOS_SEEK_CUR), 4);
  char buf[32] = {};
  EXPECT_EQ(dos_read(h, buf, 32), 2);
  EXPECT_EQ(dos_read(h, buf, 32), 0);
  // A position before the start is refused, and so is an unknown origin such as 7.
  EXPECT_EQ(dos_seek(h, -1, DOS_SEEK_SET), DOS_EFUNC);
  EXPECT_EQ(dos_seek(h, 0, 7), DOS_EFUNC);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(get("c/Notes.Txt"), std::string("Привет, мир").substr(0, 6));  // the name as given
  EXPECT_EQ(dos_close(h), DOS_EBADF);
  EXPECT_EQ(dos_read(h, buf, 1), DOS_EBADF);
  EXPECT_EQ(dos_write(h, buf, 1), DOS_EBADF);
  // Descriptor 1 is open in the host process, but this layer did not open it.
  EXPECT_EQ(dos_write(1, buf, 1), DOS_EBADF);  // only handles of this layer

  h = dos_open("NOTES.TXT", DOS_READ);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "x", 1), DOS_EWRITE);  // opened for reading
  dev_t d1, d2;
  ino_t i1, i2;
  // Device and inode together identify a host file, so an open handle and a differently spelled
  // name can be shown to mean the same one.
  EXPECT_EQ(dos_handle_identity(h, &d1, &i1), 0);
  EXPECT_EQ(dos_identity("c:\\notes.txt", &d2, &i2), 0);
  EXPECT_TRUE(d1 == d2 && i1 == i2);
  EXPECT_EQ(dos_identity("none.txt", &d2, &i2), DOS_ENOFILE);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(dos_open("NOTES.TXT", 3), DOS_EFUNC);
}

TEST_F(DosFiles, CreateFindsTheExistingFileWhateverItsCase) {
  // Longer than the new contents, so bytes left over from the old file would show.
  put("c/N.frm", "old form with more bytes");
  EXPECT_EQ(write_text("N.FRM", "new"), 0);
  EXPECT_EQ(get("c/N.frm"), "new");
  EXPECT_FALSE(there("c/N.FRM"));
  EXPECT_EQ(dos_create_new("n.FrM"), DOS_EEXIST);
  int h = dos_create_new("dir\\Fresh.dat");
  EXPECT_GE(h, 0);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_TRUE(there("c/dir/Fresh.dat"));
}

TEST_F(DosFiles, RefusesWhatDosRefuses) {
  put("c/ro.txt", "kept");
  ASSERT_EQ(chmod((tree + "/c/ro.txt").c_str(), 0444), 0);
  // The calls run while the table is being filled, from top to bottom, so rc holds the actual
  // result; the expected codes follow in the same order.
  struct Case { const char* what; int rc; } cases[] = {
      {"open dir", dos_open("DIR", DOS_READ)},
      {"open .", dos_open(".", DOS_READ)},
      {"open root", dos_open("\\", DOS_READ)},
      {"create dir", dos_create("dir", 0)},
      {"open missing", dos_open("none.txt", DOS_READ)},
      {"open in missing dir", dos_open("none\\a.txt", DOS_READ)},
      {"create in missing dir", dos_create("none\\a.txt", 0)},
      {"create wildcard", dos_create("a?.txt", 0)},
      {"open read-only for writing", dos_open("RO.TXT", DOS_READWRITE)},
      {"create over read-only", dos_create("RO.TXT", 0)},
      {"delete read-only", dos_delete("ro.txt")},
      {"delete dir", dos_delete("DIR")},
      {"delete missing", dos_delete("none.txt")},
      {"delete wildcard", dos_delete("*.txt")},
      {"mkdir existing", dos_mkdir("Dir")},
      {"rmdir root", dos_rmdir("\\")},
      {"rmdir file", dos_rmdir("ro.txt")},
  };
  // Matched to the cases by position, so a row added above needs its code at the same place here.
  // A wildcard gives a path error on create but file not found on delete.
  int want[] = {DOS_EACCES, DOS_EACCES, DOS_EACCES, DOS_EACCES, DOS_ENOFILE, DOS_ENOPATH, DOS_ENOPATH,
                DOS_ENOPATH, DOS_EACCES, DOS_EACCES, DOS_EACCES, DOS_EACCES, DOS_ENOFILE, DOS_ENOFILE,
                DOS_EACCES, DOS_EACCES, DOS_ENOPATH};
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].rc, want[i]) << cases[i].what;
  EXPECT_EQ(get("c/ro.txt"), "kept");
  EXPECT_TRUE(there("c/dir"));
  int h = dos_open("ro.txt", DOS_READ);
  EXPECT_GE(h, 0);
  dos_close(h);
}

TEST_F(DosFiles, RenameNeverReplacesAFile) {
  put("c/a.txt", "A");
  put("c/B.TXT", "B");
  put("d/other.txt", "O");
  // The rows build on one another: A.TXT moves to dir\Moved.txt, then to \c.txt, and ends as
  // C.TXT, so their order matters. The row with ..\c.txt fails because the current directory is
  // the root, which has no parent.
  struct Case { const char* from; const char* to; int rc; } cases[] = {
      {"A.TXT", "b.txt", DOS_EACCES},          // the target whatever its case
      {"A.TXT", "DIR", DOS_EACCES},
      {"none.txt", "x.txt", DOS_ENOFILE},
      {"A.TXT", "none\\x.txt", DOS_ENOPATH},
      {"A.TXT", "D:\\x.txt", DOS_ENOTSAME},
      {"A.TXT", "x*.txt", DOS_ENOPATH},
      {"\\", "x", DOS_EACCES},
      {"A.TXT", "dir\\Moved.txt", 0},           // across directories of one drive
      {"dir\\moved.txt", "..\\c.txt", DOS_ENOPATH},
      {"dir\\moved.txt", "\\c.txt", 0},
      {"C.TXT", "c.Txt", 0},                    // a change of case of the same file
      {"c.Txt", "C.TXT", 0},
      {"C.TXT", "C.TXT", 0},
      {"dir", "Folder", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(dos_rename(c.from, c.to), c.rc) << c.from << " -> " << c.to;
  EXPECT_EQ(get("c/B.TXT"), "B");
  // The contents of A.TXT came through the moves and case changes, including the rename of C.TXT
  // to itself.
  EXPECT_EQ(get("c/C.TXT"), "A");
  EXPECT_EQ(entries("c"), 3);  // B.TXT, C.TXT, Folder
  EXPECT_TRUE(there("c/Folder"));
  EXPECT_EQ(get("d/other.txt"), "O");
}

TEST_F(DosFiles, DeletesMakesAndRemovesDirectories) {
  put("c/dir/gone.txt", "x");
  EXPECT_EQ(dos_delete("DIR\\GONE.TXT"), 0);
  EXPECT_FALSE(there("c/dir/gone.txt"));
  EXPECT_EQ(dos_mkdir("dir\\New"), 0);
  EXPECT_TRUE(there("c/dir/New"));
  EXPECT_EQ(dos_rmdir("dir"), DOS_EACCES);  // not empty
  EXPECT_EQ(dos_chdir("dir\\new"), 0);
  // Neither the current directory nor a directory above it can be removed. DIR also still holds
  // New, but the current-directory error is the one reported.
  EXPECT_EQ(dos_rmdir("C:\\DIR\\NEW"), DOS_ECURDIR);
  EXPECT_EQ(dos_rmdir("C:\\DIR"), DOS_ECURDIR);
  EXPECT_EQ(dos_chdir("\\"), 0);
  // The inner directory has to go first, since a directory that is not empty is refused.
  EXPECT_EQ(dos_rmdir("DIR\\NEW"), 0);
  EXPECT_EQ(dos_rmdir("DIR"), 0);
  EXPECT_EQ(dos_rmdir("DIR"), DOS_ENOPATH);
  EXPECT_EQ(entries("c"), 0);
}

TEST_F(DosFiles, AttributesFollowTheOwnerWriteBit) {
  put("c/a.txt", "A");
  EXPECT_EQ(dos_get_attr("A.TXT"), DOS_ATTR_ARCHIVE);
  EXPECT_EQ(dos_get_attr("DIR"), DOS_ATTR_DIRECTORY);
  EXPECT_EQ(dos_get_attr("none"), DOS_ENOFILE);
  EXPECT_EQ(dos_set_attr("A.TXT", DOS_ATTR_READONLY | DOS_ATTR_HIDDEN), 0);
  // The hidden bit is accepted but does not read back; the read-only bit does.
  EXPECT_EQ(dos_get_attr("A.TXT"), DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY);
  EXPECT_EQ(dos_delete("A.TXT"), DOS_EACCES);
  // Clearing the attributes makes the file deletable again.
  EXPECT_EQ(dos_set_attr("A.TXT", 0), 0);
  EXPECT_EQ(dos_delete("A.TXT"), 0);
  EXPECT_EQ(dos_set_attr("DIR", DOS_ATTR_DIRECTORY), DOS_EACCES);

  int h = dos_create("made.txt", DOS_ATTR_READONLY);  // read-only, yet writable through its handle
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "abc", 3), 3);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(dos_get_attr("made.txt"), DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY);
  EXPECT_EQ(get("c/made.txt"), "abc");
}

TEST_F(DosFiles, AWriteBeyondTheFileSizeLimitFails) {
  // In a child, so the limit never reaches the test program.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Soft and hard limit are both 1000 bytes. Each step below has its own exit code, so a failing
    // run names the step.
    rlimit limit{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    dos_init();  // ignores SIGXFSZ, else the write would kill the child
    int h = dos_create("big.txt", 0);
    if (h < 0) _exit(11);
    std::string block(600, 'x');
    if (dos_write(h, block.data(), 600) != 600) _exit(12);
    if (dos_write(h, block.data(), 600) != DOS_EWRITE) _exit(13);  // 400 fit: still a failure
    // The 400 bytes that fitted have filled the file to 1000, so even one more byte is refused.
    if (dos_write(h, block.data(), 1) != DOS_EWRITE) _exit(14);
    dos_close(h);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Reports a child killed by a signal apart from one that failed a step.
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DosFiles, InjectedWriteFailureHitsEveryFileOfItsDrive) {
  int early = dos_create("D:\\early.txt", 0);  // opened before the failure starts
  ASSERT_GE(early, 0);
  // Drive 3 is D, counting from 0 for A.
  dos_fail_writes_on_drive(3);
  EXPECT_EQ(dos_write(early, "x", 1), DOS_EWRITE);
  EXPECT_EQ(write_text("d:late.txt", "x"), DOS_EWRITE);
  EXPECT_EQ(write_text("C:\\fine.txt", "fine"), 0);
  EXPECT_EQ(get("c/fine.txt"), "fine");
  // The create succeeded and only the write failed, so the file exists and is empty.
  EXPECT_EQ(get("d/late.txt"), "");
  dos_fail_writes_on_drive(-1);
  EXPECT_EQ(dos_write(early, "y", 1), 1);
  EXPECT_EQ(dos_close(early), 0);
  // The failed write left the position at 0, so y is the whole file.
  EXPECT_EQ(get("d/early.txt"), "y");
}

TEST_F(DosFiles, DatesAndTimesAreLocalTime) {
  time_t now = time(nullptr);
  struct tm tm;
  localtime_r(&now, &tm);
  DosDate d = dos_get_date();
  DosTime t = dos_get_time();
  // The C library counts years from 1900 and months from 0; DosDate holds the plain year and a
  // month from 1.
  EXPECT_EQ(d.year, tm.tm_year + 1900);
  EXPECT_EQ(d.month, tm.tm_mon + 1);
  EXPECT_EQ(d.weekday, tm.tm_wday);
  EXPECT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute < 60 && t.second < 61 && t.hundredths < 100);
}

}  // namespace
