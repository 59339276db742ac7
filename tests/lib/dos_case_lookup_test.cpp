// Names missing as given are looked for in other cases: every change made
// beside the layer, by another program, shows in the very next answer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "lib/dos.h"
#include "tests/lib/dos_tree.h"

namespace {

struct DosCaseLookup : DosTreeTest {
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DosTreeTest::SetUp());
    mk("c");
    drives("C=" + tree + "/c", "c");
  }
};

// The host entry a DOS name resolves to, below the drive; "" when it names nothing.
std::string found(const char* name) {
  char out[4096];
  dev_t dev;
  ino_t ino;
  if (dos_identity(name, &dev, &ino) != 0 || dos_host_path(name, out, sizeof out) != 0) return "";
  return std::string(out).substr(tree.size() + 3);  // past "/c/"
}

TEST_F(DosCaseLookup, ChangesBySomeoneElseShowAtOnce) {
  // Each step changes the host directory as another program would, then asks.
  struct Step { const char* change; const char* name; const char* expected; } steps[] = {
      {"", "OUT.PRN", ""},
      {"put out.prn", "OUT.PRN", "out.prn"},
      {"put Out.prn", "OUT.PRN", "Out.prn"},  // case twins: the first in byte order
      {"rm Out.prn", "OUT.PRN", "out.prn"},
      {"mv out.prn oUT.prn", "OUT.PRN", "oUT.prn"},
      {"mv oUT.prn other", "OUT.PRN", ""},
      {"mkdir Sub", "SUB\\A.TXT", ""},
      {"put Sub/a.txt", "SUB\\A.TXT", "Sub/a.txt"},
      {"mv Sub SUB2", "SUB\\A.TXT", ""},
      {"mkdir sub", "SUB\\A.TXT", ""},
      {"put sub/A.txt", "SUB\\A.TXT", "sub/A.txt"},
      {"link other OUT.prn", "OUT.PRN", "OUT.prn"},
  };
  for (const Step& s : steps) {
    std::string change = s.change, what = change.substr(0, change.find(' '));
    std::string rest = change.substr(change.find(' ') + 1), a = rest.substr(0, rest.find(' '));
    std::string b = rest.substr(rest.find(' ') + 1);
    std::string base = tree + "/c/";
    if (what == "put") put("c/" + a);
    if (what == "mkdir") mk("c/" + a);
    if (what == "rm") {
      ASSERT_EQ(unlink((base + a).c_str()), 0) << change;
    } else if (what == "mv") {
      ASSERT_EQ(rename((base + a).c_str(), (base + b).c_str()), 0) << change;
    } else if (what == "link") {
      ASSERT_EQ(link((base + a).c_str(), (base + b).c_str()), 0) << change;
    }
    EXPECT_EQ(found(s.name), s.expected) << "after \"" << change << "\": " << s.name;
  }
}

// More directories than are kept at once: each answer is still that of its own directory.
TEST_F(DosCaseLookup, ManyDirectoriesKeepTheirOwnAnswers) {
  constexpr int count = 20;
  for (int i = 0; i < count; ++i) mk("c/d" + std::to_string(i));
  // Made in every directory in turn, then removed in turn: the second round
  // comes back to directories whose names were put aside long before.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < count; ++i) {
      std::string dir = "d" + std::to_string(i), name = "D" + std::to_string(i) + "\\NEW.TXT";
      EXPECT_EQ(found(name.c_str()), round == 0 ? "" : dir + "/new.Txt") << name;
      if (round == 0) put("c/" + dir + "/new.Txt");
      else ASSERT_EQ(unlink((tree + "/c/" + dir + "/new.Txt").c_str()), 0);
      EXPECT_EQ(found(name.c_str()), round == 0 ? dir + "/new.Txt" : "") << name;
    }
}

// A directory removed and made again under the same name is a new directory.
TEST_F(DosCaseLookup, ADirectoryMadeAgainIsReadAgain) {
  mk("c/w");
  EXPECT_EQ(found("W\\X.TXT"), "");
  ASSERT_EQ(rmdir((tree + "/c/w").c_str()), 0);
  mk("c/w");
  put("c/w/x.txt");
  EXPECT_EQ(found("W\\X.TXT"), "w/x.txt");
  // A fresh start of the layer over a new tree of the same shape.
  ASSERT_EQ(system(("rm -rf '" + tree + "/c/w'").c_str()), 0);
  drives("C=" + tree + "/c", "c");
  EXPECT_EQ(found("W\\X.TXT"), "");
}

}  // namespace
