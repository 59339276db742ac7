// Child processes: arguments without a shell, the DOS current directory, the
// handed-over descriptor, exit codes, and the command processor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "lib/dos.h"
#include "lib/handover.h"
#include "lib/process.h"
#include "lib/text.h"
#include "tests/support/harness.h"

namespace {

// The child that most tests here run. It writes what it was given to the file named by
// TARVEL_TEST_RECORD as lines of arg=, cwd=, fd= and sigint=, and its arguments also steer it:
// exit=3 makes it end with 3.
const std::string tool = TARVEL_BIN_DIR "/tool_child_record";

// The record path travels in the environment because the child inherits that, which leaves the
// command tail free for the test. COMSPEC is cleared so that a value from the developer's own
// shell cannot decide which command processor runs.
struct ProcessTest : ::testing::Test {
  std::string dir, record;
  void SetUp() override {
    harness_reset();
    dir = sandbox_drives();
    record = dir + "/record.txt";
    setenv("TARVEL_TEST_RECORD", record.c_str(), 1);
    unsetenv("COMSPEC");
  }
  void TearDown() override { unsetenv("TARVEL_TEST_RECORD"); }
  std::string recorded() { return read_file(record); }
};

TEST_F(ProcessTest, ReturnsTheExitCodeOr127WhenItCannotStart) {
  struct Case { std::string program; const char* tail; int code; };
  write_file(dir + "/PLAIN.TXT", "not a program");
  const Case cases[] = {
      {tool, " exit=0", 0},
      {tool, " exit=3", 3},
      {tool, " exit=255", 255},
      {dir + "/missing", "", 127},
      {dir, "", 127},                     // a directory
      {dir + "/PLAIN.TXT", "", 127},      // not executable
      {"C:\\NOSUCH.EXE", "", 127},
      {"", "", 127},
  };
  for (const Case& k : cases) EXPECT_EQ(proc_run(k.program.c_str(), k.tail), k.code) << k.program << k.tail;
}

TEST_F(ProcessTest, TailIsSplitAtBlanksWithNoShellInterpretation) {
  ASSERT_EQ(proc_run(tool.c_str(), "  one  two\tthree a;rm${IFS}x $(touch y) 'q' *   "), 0);
  std::string r = recorded();
  // The arg= lines come before cwd=, so cutting there leaves just the arguments. Quotes, $( and *
  // must arrive as typed.
  EXPECT_EQ(r.substr(0, r.find("cwd=")),
            "arg=one\narg=two\narg=three\narg=a;rm${IFS}x\narg=$(touch\narg=y)\narg='q'\narg=*\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/y"));
}

TEST_F(ProcessTest, CommandTailBytesArePassedUnchanged) {
  std::string tail = std::string(" ") + "ПИСЬМО.TXT"_t;
  ASSERT_EQ(proc_run(tool.c_str(), tail.c_str()), 0);
  // Four bytes of "arg=", ten of the name at one byte a character, and the newline. A conversion
  // to UTF-8 would lengthen the six Cyrillic letters to twelve bytes and break the match.
  EXPECT_EQ(recorded().substr(0, 4 + 10 + 1), "arg=" + std::string("ПИСЬМО.TXT"_t) + "\n");
}

TEST_F(ProcessTest, DosNamesAreResolvedAndTheChildStartsInTheDosCurrentDirectory) {
  std::filesystem::create_directories(dir + "/bin");
  std::filesystem::create_directories(dir + "/Letters/Old");
  std::filesystem::copy_file(tool, dir + "/bin/RECORD.EXE");
  ASSERT_EQ(dos_chdir("\\LETTERS\\OLD"), 0);
  EXPECT_EQ(proc_run("C:\\BIN\\record.exe", ""), 0);
  // canonical() resolves symbolic links, so a sandbox that lies behind a link still compares equal
  // to the directory the child reports.
  EXPECT_NE(recorded().find("cwd=" + std::filesystem::canonical(dir + "/Letters/Old").string() + "\n"), std::string::npos)
      << recorded();
}

TEST_F(ProcessTest, HandedOverBlockIsInheritedByThisChildOnlyAndWrittenBack) {
  uint8_t* block = handover_publish("InTrLaCe and more", 17);
  ASSERT_NE(block, nullptr);
  int fd = handover_fd();
  ASSERT_GE(fd, 0);
  ASSERT_EQ(proc_run(tool.c_str(), " write-back"), 0);
  std::string r = recorded();
  // The child's seven bytes "Written" replace " and mo" behind the eight-byte mark, and the final
  // "re" of the 17 bytes survives.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 17), "InTrLaCeWrittenre") << "the child's write-back is seen at once";
  EXPECT_NE(r.find("fd=" + std::to_string(fd) + " InTrLaCe\n"), std::string::npos) << r;
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "any other child would inherit it too";
}

// A user's command could otherwise write into the live block.
TEST_F(ProcessTest, UserCommandsGetNoDescriptorOfTheBlock) {
  ASSERT_NE(handover_publish("InTrLaCe and more", 17), nullptr);
  int fd = handover_fd();
  ASSERT_GE(fd, 0);
  ASSERT_EQ(proc_command("ls -l /proc/self/fd > fds.txt"), 0);
  std::string fds = read_file(dir + "/fds.txt");
  // The listing must name its own output file; this proves that ls ran and saw its descriptors
  // before the absence of the block is taken as a result.
  ASSERT_NE(fds.find("fds.txt"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("tarvel-config"), std::string::npos) << fds;
  // The same check by way of COMSPEC: the tool would record the block's first bytes if it had
  // inherited the descriptor.
  setenv("COMSPEC", tool.c_str(), 1);
  ASSERT_EQ(proc_command("dir"), 0);
  EXPECT_EQ(recorded().find(" InTrLaCe"), std::string::npos) << recorded();
  unsetenv("COMSPEC");
}

TEST_F(ProcessTest, ParentIgnoresInterruptsWhileTheChildGetsThem) {
  struct sigaction ignore {}, before {}, after {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &before);  // even an ignoring parent gives the child the default
  ASSERT_EQ(proc_run(tool.c_str(), " interrupt-parent"), 0);
  // An ignored signal stays ignored across exec, so "default" shows that the disposition was reset
  // for the child.
  EXPECT_NE(recorded().find("sigint=default\n"), std::string::npos);
  sigaction(SIGINT, &before, nullptr);

  // With its own disposition restored afterwards: a default parent stays default.
  ASSERT_EQ(proc_run(tool.c_str(), " interrupt-parent"), 0);  // still alive: ignored during the run
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(ProcessTest, CommandProcessorRunsTheUsersText) {
  // No COMSPEC: /bin/sh -c, in the DOS current directory, with the text as shown (UTF-8).
  std::string text = std::string("echo ") + "Привет"_t + " > out.txt; exit 7";
  EXPECT_EQ(proc_command(text.c_str()), 7);
  EXPECT_EQ(read_file(dir + "/out.txt"), "Привет\n");

  // COMSPEC naming an executable: it gets "-c" and the text.
  setenv("COMSPEC", tool.c_str(), 1);
  EXPECT_EQ(proc_command("copy a b"), 0);
  std::string r = recorded();
  // The text stays one argument here, whereas proc_run would split it into three.
  EXPECT_EQ(r.substr(0, r.find("cwd=")), "arg=-c\narg=copy a b\n");

  // COMSPEC naming nothing runnable: /bin/sh after all.
  setenv("COMSPEC", (dir + "/COMMAND.COM").c_str(), 1);
  // No such file was made in the sandbox, so the 4 can come from the fallback shell alone.
  EXPECT_EQ(proc_command("exit 4"), 4);
}

TEST(EquipmentWord, MonoSetsBothDisplayBits) {
  struct Case { const char* value; int bits; };
  for (Case k : {Case{"mono", 0x30}, Case{"colour", 0x20}, Case{nullptr, 0x20}}) {
    if (k.value) setenv("TARVEL_DISPLAY", k.value, 1);
    else unsetenv("TARVEL_DISPLAY");
    // The mask keeps 0x10 and 0x20; other bits of the word are left untested.
    EXPECT_EQ(equipment_word() & 0x30, k.bits) << (k.value ? k.value : "unset");
  }
  unsetenv("TARVEL_DISPLAY");
}

}  // namespace
