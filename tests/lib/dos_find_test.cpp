// Find first/next: DOS masks, attributes, sorting, 8.3 names, volume labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lib/dos.h"
#include "tests/lib/dos_tree.h"

namespace {


struct DosFindTest : DosTreeTest {
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DosTreeTest::SetUp());
    mk("c");
    for (const char* name : {"A.TXT", "AB.TXT", "b.doc", "A1.DOC", "A.DOC", "README", "RO.TXT",
                             "long name.txt", "toolongname.txt", "X.TXTX", "a.b.c", ".hidden", "C+.TXT"})
      put(std::string("c/") + name, "hello");
    ASSERT_EQ(chmod((tree + "/c/RO.TXT").c_str(), 0444), 0);
    mk("c/SUB");
    put("c/SUB/IN.TXT");
    mk("c/SUB/deeper");
    mk("outside");
    put("outside/OUT.TXT");
    ASSERT_EQ(symlink("../outside/OUT.TXT", (tree + "/c/OUT.TXT").c_str()), 0);
    ASSERT_EQ(symlink("A.TXT", (tree + "/c/LINKED.TXT").c_str()), 0);
    mk("d");
    drives("C=" + tree + "/c;D=" + tree + "/d|ARCHIV01;E=" + tree + "/outside|MYDISKLABEL", "c");
  }
};

std::string list(const char* mask, uint8_t attr) {
  DosFind f;
  std::string out;
  for (int rc = dos_find_first(mask, attr, &f); rc == 0; rc = dos_find_next(&f)) {
    if (!out.empty()) out += ' ';
    out += f.name;
  }
  return out;
}

TEST_F(DosFindTest, MatchesMasksAsDosDoesInNameOrder) {
  struct Case { const char* mask; uint8_t attr; const char* names; } cases[] = {
      {"*.*", 0x20, "A.DOC A.TXT A1.DOC AB.TXT B.DOC LINKED.TXT README RO.TXT"},
      {"????????.???", 0x00, "A.DOC A.TXT A1.DOC AB.TXT B.DOC LINKED.TXT README RO.TXT"},
      {"*.TXT", 0x20, "A.TXT AB.TXT LINKED.TXT RO.TXT"},
      {"a*.t*", 0x20, "A.TXT AB.TXT"},
      {"A?.DOC", 0x20, "A.DOC A1.DOC"},              // '?' also matches a blank place
      {"*", 0x20, "README"},                          // no extension
      {"*.", 0x20, "README"},
      {"b.DoC", 0x20, "B.DOC"},                       // without wildcards, whatever the case
      {"README.*", 0x20, "README"},
      {"A*B.TXT", 0x20, "A.TXT AB.TXT"},              // a '*' ends the name part
      {"ABCDEFGHIJ.TXT", 0x20, ""},
      {"*.*", 0x30, "A.DOC A.TXT A1.DOC AB.TXT B.DOC LINKED.TXT README RO.TXT SUB"},  // no "." at the root
      {"SUB", 0x20, ""},                              // a directory only when asked for
      {"SUB", 0x30, "SUB"},
      {"SUB\\*.*", 0x20, "IN.TXT"},
      {"sub\\*.*", 0x10, ". .. DEEPER IN.TXT"},      // files always match
      {"C:\\SUB\\DEEPER\\*.*", 0x16, ". .."},
      {"E:*.*", 0x20, "OUT.TXT"},
      {"Q.Q", 0x20, ""},
      {"D:*.*", 0x20, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(list(c.mask, c.attr), c.names) << c.mask << " " << int(c.attr);
}

// Host names as find gives them: upper case, or not at all when no DOS name
// reaches the file. Every name given opens the file it was listed for.
TEST_F(DosFindTest, GivesHostNamesAsTheLayerResolvesThem) {
  // dos: the name the file is listed under ("" hidden); own: what a find for
  // the host's own spelling gives.
  struct Case { const char* host; const char* dos; const char* own; } cases[] = {
      {"lower.txt", "LOWER.TXT", "LOWER.TXT"},
      {"Mixed.Txt", "MIXED.TXT", "MIXED.TXT"},
      {"UPPER.TXT", "UPPER.TXT", "UPPER.TXT"},
      {"noext", "NOEXT", "NOEXT"},
      {"ab$_~!.x-", "AB$_~!.X-", "AB$_~!.X-"},
      {"longername.txt", "", ""},  // more than 8 places
      {"a.text", "", ""},          // more than 3
      {"ФЮЪ.TXT", "", ""},         // UTF-8 Cyrillic: no CP866 name to type
      {"пис.txt", "", ""},
      {".profile", "", ""},
      {"a b.txt", "", ""},
      {"trail.", "", ""},
      {"two.dots.x", "", ""},
      {"del\x7f.txt", "", ""},
      {"TWIN.TXT", "TWIN.TXT", "TWIN.TXT"},  // the exact upper-case name wins ...
      {"twin.txt", "", "TWIN.TXT"},          // ... and its lower-case twin is out of reach
      {"Pair.txt", "PAIR.TXT", "PAIR.TXT"},  // without one, the first in byte order
      {"pair.txt", "", "PAIR.TXT"},
  };
  std::vector<std::string> listed;
  for (const Case& c : cases) {
    put(std::string("d/") + c.host, c.host);
    if (*c.dos) listed.push_back(c.dos);
  }
  std::sort(listed.begin(), listed.end());
  std::string expected;
  for (const std::string& n : listed) expected += (expected.empty() ? "" : " ") + n;
  EXPECT_EQ(list("D:*.*", 0x20), expected);
  EXPECT_EQ(list("D:????????.???", 0x00), expected);

  for (const Case& c : cases) {
    EXPECT_EQ(list((std::string("D:") + c.host).c_str(), 0x20), c.own) << c.host;
    if (!*c.dos) continue;
    int h = dos_open((std::string("D:") + c.dos).c_str(), DOS_READ);
    ASSERT_GE(h, 0) << c.dos;
    char buf[64] = {};
    EXPECT_GT(dos_read(h, buf, sizeof buf - 1), 0);
    dos_close(h);
    EXPECT_STREQ(buf, c.host) << c.dos;
  }
}

TEST_F(DosFindTest, ReportsEntriesAndFailures) {
  DosFind f;
  ASSERT_EQ(dos_find_first("RO.TXT", 0x27, &f), 0);
  EXPECT_EQ(f.attr, DOS_ATTR_ARCHIVE | DOS_ATTR_READONLY);
  EXPECT_EQ(f.size, 5u);
  struct stat st;
  ASSERT_EQ(stat((tree + "/c/RO.TXT").c_str(), &st), 0);
  struct tm tm;
  localtime_r(&st.st_mtime, &tm);
  EXPECT_EQ(f.date >> 9, tm.tm_year - 80);
  EXPECT_EQ((f.date >> 5) & 15, tm.tm_mon + 1);
  EXPECT_EQ(f.date & 31, tm.tm_mday);
  EXPECT_EQ(f.time >> 11, tm.tm_hour);
  EXPECT_EQ((f.time >> 5) & 63, tm.tm_min);
  EXPECT_EQ((f.time & 31) * 2, tm.tm_sec / 2 * 2);
  EXPECT_EQ(dos_find_next(&f), DOS_ENOMORE);
  EXPECT_EQ(dos_find_next(&f), DOS_ENOMORE);

  ASSERT_EQ(dos_find_first("SUB", 0x10, &f), 0);
  EXPECT_EQ(f.attr, DOS_ATTR_DIRECTORY);
  EXPECT_EQ(f.size, 0u);

  EXPECT_EQ(dos_find_first("NONE.*", 0x20, &f), DOS_ENOMORE);
  EXPECT_EQ(dos_find_first("NODIR\\*.*", 0x20, &f), DOS_ENOPATH);
  EXPECT_EQ(dos_find_first("\\..\\*.*", 0x20, &f), DOS_ENOPATH);
  EXPECT_EQ(dos_find_first("SUB\\", 0x20, &f), DOS_ENOFILE);
  EXPECT_EQ(dos_find_first("A|B", 0x20, &f), DOS_ENOFILE);
  EXPECT_EQ(dos_find_first("Q:*.*", 0x20, &f), DOS_ENOPATH);
}

TEST_F(DosFindTest, VolumeLabelsComeFromTheDriveTable) {
  DosFind f;
  ASSERT_EQ(dos_find_first("D:\\*.*", DOS_ATTR_VOLUME, &f), 0);
  EXPECT_STREQ(f.name, "ARCHIV01");
  EXPECT_EQ(f.attr, DOS_ATTR_VOLUME);
  EXPECT_EQ(dos_find_next(&f), DOS_ENOMORE);
  EXPECT_EQ(list("E:\\*.*", DOS_ATTR_VOLUME), "MYDISKLA.BEL");  // eleven places, as on a disk
  EXPECT_EQ(list("C:\\*.*", DOS_ATTR_VOLUME), "");
}

TEST_F(DosFindTest, FindNextGoesOnWhileFilesAreDeletedOrAdded) {
  DosFind f;
  int deleted = 0;
  for (int rc = dos_find_first("*.DOC", 0x20, &f); rc == 0; rc = dos_find_next(&f)) {
    EXPECT_EQ(dos_delete(f.name), 0) << f.name;
    ++deleted;
  }
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(list("*.DOC", 0x20), "");

  // Two searches at once: the shell lists one directory while it copies from another.
  DosFind outer, inner;
  std::string seen;
  for (int rc = dos_find_first("*.TXT", 0x20, &outer); rc == 0; rc = dos_find_next(&outer)) {
    seen += outer.name;
    ASSERT_EQ(dos_find_first("SUB\\*.*", 0x20, &inner), 0);
    seen += std::string("/") + inner.name + " ";
    put("c/SUB/Z" + std::to_string(seen.size() % 7) + ".TXT");
  }
  EXPECT_EQ(seen, "A.TXT/IN.TXT AB.TXT/IN.TXT LINKED.TXT/IN.TXT RO.TXT/IN.TXT ");
}

TEST_F(DosFindTest, ListsLargeDirectoriesInOrder) {
  mk("c/many");
  for (int i = 999; i >= 0; --i) put("c/many/F" + std::to_string(i) + ".DAT");
  DosFind f;
  int n = 0;
  std::string last;
  for (int rc = dos_find_first("MANY\\*.DAT", 0x20, &f); rc == 0; rc = dos_find_next(&f), ++n) {
    EXPECT_LT(last, f.name);
    last = f.name;
  }
  EXPECT_EQ(n, 1000);
}

}  // namespace
