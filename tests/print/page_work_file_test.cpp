// The two-column work file "PAGE.$$$" is as private as the contents and
// index files; F3 while the index prints takes every work file with it.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "print/page_engine.h"
#include "print/run_control.h"
#include "tests/print/print_fixture.h"

namespace {

struct PageWorkFile : ::testing::Test, PrintFixture {
  void SetUp() override {
    setUp();
    clearPrintMessage();
    // Set after setUp(), which starts the engine anew.
    printJob.manner = 20;  // two columns, the second from column 20
  }
  void TearDown() override { clearPrintMessage(); }
  // access() follows links, so a link counts as present only while its target exists.
  bool exists(const char* name) { return access((dir + "/" + name).c_str(), F_OK) == 0; }
  // At four lines a page, a and b fill the two columns of one sheet and c1 starts the next.
  const std::string threePages = doc({"a1", "a2", "a3", "a4", "b1", "b2", "b3", "b4", "c1"});
};

TEST_F(PageWorkFile, GoneAfterTheRunAndOwnerOnlyWhileItLasts) {
  int modeSeen = -1;
  // The hook is a plain function pointer, so its lambda cannot capture; statics carry the fixture
  // and the result, assigned anew on each run.
  static PageWorkFile* self;
  self = this;
  static int* mode;
  mode = &modeSeen;
  auto realEnd = printHooks.endCopy;
  printHooks.endCopy = [] {
    struct stat st;
    // The mode stays -1 if the file is absent, so the 0600 check also proves that it existed
    // during the run.
    if (stat((self->dir + "/PAGE.$$$").c_str(), &st) == 0) *mode = static_cast<int>(st.st_mode & 0777);
    return 0;
  };
  int r = 0;
  std::string out = printFile(threePages, &r);
  // printHooks is global; a hook left in place would use this fixture after its end.
  printHooks.endCopy = realEnd;
  EXPECT_EQ(r, 0);
  EXPECT_EQ(modeSeen, 0600);
  EXPECT_FALSE(exists("PAGE.$$$"));
  EXPECT_NE(out.find("a1"), std::string::npos);
  EXPECT_NE(out.find("c1"), std::string::npos);
}

TEST_F(PageWorkFile, ALinkOfItsNameLeavesTheTargetAlone) {
  write_file(dir + "/TARGET", "keep me");
  std::filesystem::create_symlink(dir + "/TARGET", dir + "/PAGE.$$$");
  int r = 0;
  printFile(threePages, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(read_file(dir + "/TARGET"), "keep me");
  EXPECT_FALSE(exists("PAGE.$$$"));
}

TEST_F(PageWorkFile, HeldByAnotherPrintGivesMessageOne) {
  write_file(dir + "/PAGE.$$$", "");
  int other = open((dir + "/PAGE.$$$").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  // flock() belongs to the open file, not the process, so this second descriptor can stand for
  // another program.
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  int r = 0;
  printFile(threePages, &r);
  close(other);
  EXPECT_LT(r, 0);
  EXPECT_TRUE(printMessageShown());
  EXPECT_TRUE(exists("PAGE.$$$")) << "the other program's file stays";
}

// F3 reaching the run while the index prints: the copy ends and no work file stays.
TEST_F(PageWorkFile, F3WhileTheIndexPrints) {
  printJob.index = true;
  static int (*realEnd)();
  realEnd = printHooks.endCopy;
  printHooks.endCopy = [] {
    kbd_script_push(KEY_F3);
    return realEnd();
  };
  std::string document = doc({".42Alpha", "a1", ".42Beta", "a2", ".42Gamma", "a3", "a4", "b1"});
  int r = 0;
  printFile(document, &r);
  printHooks.endCopy = realEnd;
  EXPECT_EQ(r, -1);
  // No key left over means the run really took the F3.
  EXPECT_EQ(kbd_script_left(), 0);
  for (const char* work : {"PAGE.$$$", "INDEX.$$$", "CONTENS.$$$"}) EXPECT_FALSE(exists(work)) << work;
  EXPECT_FALSE(exists("OUT.PRN")) << "an interrupted run replaces no output";
}

}  // namespace
