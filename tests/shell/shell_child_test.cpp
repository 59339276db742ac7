/*
 * Checks what the shell hands to the programs it starts, and how it goes on when they end. SetUp
 * installs one stub under four program names; the stub writes its arguments, current directory and
 * block bytes to a record file named in the environment. A test queues keys with later(),
 * shell_run() works through them until F10, and seen() reads the record and deletes it.
 * SHELL_CHILD_MODE makes the stub behave differently, such as ending with 127 or writing a block
 * back. The last test calls config_run_child directly, with a block that is not the shell's.
 */
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <sstream>

#include "lib/text.h"
#include "shell/config_child.h"
#include "tests/shell/shell_fixture.h"

// The stub child stands in for every program but TR-ARCH.
class ShellChildTest : public ShellTest {
 protected:
  std::string record;
  void SetUp() override {
    ShellTest::SetUp();
    std::string stub = read_file(TARVEL_BIN_DIR "/tool_shell_child");
    ASSERT_FALSE(stub.empty()) << "tool_shell_child not built";
    for (const char* p : {"TR-EDIT", "TR-PRINT", "TR-ADDR", "TR-SETUP"}) {
      std::string path = host("D/TARVEL/") + p + ".EXE";
      write_file(path, stub);
      // Without execute permission the shell could not start the copy.
      chmod(path.c_str(), 0755);
    }
    record = host("record.txt");
    // The stub inherits the environment, so this is how it learns where to write. The two
    // directory variables are removed so that values from an earlier test cannot reach it.
    setenv("SHELL_CHILD_RECORD", record.c_str(), 1);
    unsetenv("SHELL_CHILD_TEXT_DIR");
    unsetenv("SHELL_CHILD_ARRAY_DIR");
  }
  // What the child recorded: its arguments in order, "cwd", "block".
  struct Seen {
    std::vector<std::string> args;
    std::string cwd, block;
  };
  Seen seen() {
    Seen s;
    std::istringstream in(read_file(record));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("arg=", 0) == 0) s.args.push_back(line.substr(4));
      if (line.rfind("cwd=", 0) == 0) s.cwd = line.substr(4);
      if (line.rfind("block=", 0) == 0) s.block = line.substr(6);
    }
    // Removed after reading, so a later case whose child did not run cannot pass on an old record.
    std::remove(record.c_str());
    return s;
  }
  static std::string hex(const void* p, int n) {
    std::string out;
    // Room for two digits and the terminating zero. The comma in the loop below makes the append
    // part of its single statement, so it runs for each byte.
    char b[3];
    for (int i = 0; i < n; ++i) std::snprintf(b, sizeof b, "%02X", static_cast<const uint8_t*>(p)[i]), out += b;
    return out;
  }
};

TEST_F(ShellChildTest, CommandTailsCurrentDirectoriesAndBlockParts) {
  write_file(host("E/doc.txt"), ".01\r\n");
  write_file(host("E/a.txt"), "plain\r\n");
  start();
  // Points into the shell's block instead of copying it, so each comparison uses the contents at
  // that moment.
  const uint8_t* live = reinterpret_cast<const uint8_t*>(shell.block);
  // The cases share one shell, so their order matters: DOC.TXT typed in the second is still the
  // input name for F2, F3 and F4. The third argument of F1 is 0 for the plain text and 1 for the
  // one beginning with .01. Offset and size give the part of the block the child must see: 208 and
  // 811 mean bytes 208 to 1018.
  struct Case {
    const char* keys;
    std::vector<std::string> args;  // before the two address numbers
    const char* cwd;
    int offset, size;
  } cases[] = {
      {"\"a.txt\" Enter F1", {"A.TXT", "A.TXT", "0"}, "E", 208, 811},
      {"Up Esc \"doc.txt\" Enter F1", {"DOC.TXT", "DOC.TXT", "1"}, "E", 208, 811},
      {"F2", {"DOC.TXT", "DOC.TXT", "5"}, "E", 208, 811},
      {"F3", {"DOC.TXT", "DOC.TXT", "3"}, "E", 208, 811},
      {"F4", {"DOC.TXT", "-"}, "E", 0, 1044},
      {"Down Down Down \"adr\" Enter F4", {"DOC.TXT", "D:\\TARVEL\\ADR"}, "E", 0, 1044},
      {"F5", {"ADR"}, "D/TARVEL", 208, 14},
      {"F9", {}, "E", 0, 1044},
  };
  for (const Case& k : cases) {
    later(std::string(k.keys) + " F10");
    shell_run();
    Seen s = seen();
    // The two extra arguments are the address numbers. The first must equal the offset of the
    // part; the second is merely counted.
    ASSERT_EQ(s.args.size(), k.args.size() + 2) << k.keys;
    for (size_t i = 0; i < k.args.size(); ++i) EXPECT_EQ(s.args[i], k.args[i]) << k.keys;
    EXPECT_EQ(s.args[k.args.size()], std::to_string(k.offset)) << k.keys;
    EXPECT_EQ(s.cwd, host(k.cwd)) << k.keys;
    EXPECT_EQ(s.block, hex(live + k.offset, k.size)) << k.keys;
    // Back from the child: the whole screen drawn again, the names kept.
    EXPECT_EQ(screen_span(1, 2, 12), "ППП \"Тарвел\"") << k.keys;
    EXPECT_EQ(screen_span(8, 6, 13), "Входной файл:") << k.keys;
  }
  // Drives count from 0 here, so 4 is E. dos_get_cwd counts from 1 and takes 0 for the current
  // drive; an empty result means the root.
  EXPECT_EQ(dos_get_drive(), 4);  // F5 went back to the text drive
  char cwd[64];
  dos_get_cwd(0, cwd);
  EXPECT_STREQ(cwd, "");
}

TEST_F(ShellChildTest, OutputNameAloneGivesTheEditorAMinus) {
  run("Down \"new.txt\" Enter F1 F10");
  Seen s = seen();
  ASSERT_GE(s.args.size(), 3u);
  EXPECT_EQ(s.args[0], "-");
  EXPECT_EQ(s.args[1], "NEW.TXT");
  EXPECT_EQ(s.args[2], "0");
}

// "-" is the editor's "no input" and TR-PRINT's "no array": a file of that
// name must reach them as a file, and stay untouched.
TEST_F(ShellChildTest, NameBeginningWithMinusReachesTheChildAsAFile) {
  write_file(host("E/-"), "important data");
  write_file(host("E/-A.TXT"), "more");
  start();
  // The names stay in the form from case to case. F4 alone thus still passes the first file as .\-
  // while its plain minus means no array, and the last case changes the output name but keeps
  // -A.TXT as input.
  struct Case {
    const char* keys;
    std::vector<std::string> args;
  } cases[] = {
      {"\"-\" Enter F1", {".\\-", ".\\-", "0"}},
      {"F4", {".\\-", "-"}},
      {"Up Esc \"-a.txt\" Enter F1", {".\\-A.TXT", ".\\-A.TXT", "0"}},
      {"Esc \"-\" Enter F1", {".\\-A.TXT", ".\\-", "0"}},
  };
  for (const Case& k : cases) {
    later(std::string(k.keys) + " F10");
    shell_run();
    Seen s = seen();
    ASSERT_EQ(s.args.size(), k.args.size() + 2) << k.keys;
    for (size_t i = 0; i < k.args.size(); ++i) EXPECT_EQ(s.args[i], k.args[i]) << k.keys;
  }
  EXPECT_EQ(read_file(host("E/-")), "important data");
}

TEST_F(ShellChildTest, ArrayNameBeginningWithMinusIsRefused) {
  start();
  // Taken after start(), so bells rung while starting do not count.
  int bells = bell_count;
  later("Up \"-adr\" Enter F10");
  shell_run();
  EXPECT_EQ(shell.array_name, std::string(""));
  EXPECT_GT(bell_count, bells);
}

TEST_F(ShellChildTest, ChildThatCannotStartIsReported) {
  struct Case {
    const char* keys;
    const char* mode;
    const char* name;
  } cases[] = {
      {"F6", "", "TR-ARCH"},          // not installed
      {"F9", "exit127", "TR-SETUP"},  // ended with 127
  };
  for (const Case& k : cases) {
    harness_reset();
    // Each pass needs a fresh shell, so the flag is cleared before start() is called again.
    started = false;
    setenv("SHELL_CHILD_MODE", k.mode, 1);
    start();
    // Both causes must give the same result: a program file that is not there, and a child that
    // ends with 127, the status by which command shells report a command they could not find.
    EXPECT_EQ(run_menu_child(key_from_name(k.keys)), 1);
    // The text before the name takes 23 columns, 3 blanks and 20 characters, so the span for
    // TR-ARCH is 30 wide.
    EXPECT_EQ(screen_span(19, 2, 23 + static_cast<int>(std::strlen(k.name))),
              std::string("   Нельзя стартировать ") + k.name) << k.keys;
    EXPECT_EQ(attr_at(19, 5), attr_alert);
    EXPECT_EQ(bell_count, 2);
    EXPECT_TRUE(shell.message_shown);
    // The next key takes the message away.
    later("Enter F10");
    shell_run();
    EXPECT_EQ(screen_row(19), std::string(80, ' '));
    shell_finish();
  }
  started = false;
}

TEST_F(ShellChildTest, SetupWritingTheBlockBackShowsTheNewPaths) {
  mkdir(host("E/NEW").c_str(), 0755);
  // In this mode the stub plays the set-up program and puts the two directories below into the
  // shell's block. The form must show them once F9 returns.
  setenv("SHELL_CHILD_MODE", "setup", 1);
  setenv("SHELL_CHILD_TEXT_DIR", "E:\\NEW", 1);
  setenv("SHELL_CHILD_ARRAY_DIR", "C:\\ARRAYS", 1);
  run("F9 F10");
  EXPECT_EQ(screen_span(7, 19, 5), "\\NEW ");
  EXPECT_EQ(screen_span(11, 36, 1), "C");
  EXPECT_EQ(screen_span(12, 19, 8), "\\ARRAYS ");
  // The current directory stays as it was.
  char cwd[64];
  // 5 is E in this call's numbering. The new text directory is E:\NEW, yet the drive must still
  // stand in its root.
  dos_get_cwd(5, cwd);
  EXPECT_STREQ(cwd, "");
}

TEST_F(ShellChildTest, InterruptReachesTheChildNotTheShell) {
  setenv("SHELL_CHILD_MODE", "interrupt", 1);
  write_file(host("E/a.txt"), "x");
  run("\"a.txt\" Enter F1 F10");  // the test process would end here if the shell took SIGINT
  // A child ended by an interrupt did start, so it must not be reported as one that could not.
  EXPECT_FALSE(shell.message_shown);
  EXPECT_EQ(screen_span(1, 2, 12), "ППП \"Тарвел\"");
}

// The start the archive program shares: its own copy of a block, not the
// shell's, handed on part by part from its own program directory.
TEST_F(ShellChildTest, ChildStartWithAProgramsOwnBlock) {
  ConfigBlock own;
  config_shipped(&own);
  // These two changes mark the block as the caller's own: the bytes the child records must match
  // it, not the shell's.
  own.colourSet[0] = 0x5A;
  own.printParams.printOffset = 0x33;
  dos_set_drive(4);  // E:, where the archive program runs its children
  struct Case {
    const char* name;
    ConfigPart part;
    int offset, size, code;
  } cases[] = {
      {"TR-EDIT", CONFIG_PART_EDITOR, 208, 811, 0},
      {"TR-PRINT", CONFIG_PART_ALL, 0, 1044, 0},
      {"TR-ARCH", CONFIG_PART_ALL, 0, 0, 127},  // not installed
  };
  for (const Case& c : cases) {
    // Returns the child's exit code, or 127 if the program could not be started.
    EXPECT_EQ(config_run_child(&own, c.name, "DOC.TXT -", c.part), c.code) << c.name;
    // A child that did not start leaves no record to compare.
    if (c.code != 0) continue;
    Seen s = seen();
    // The tail is split at the blank into two arguments, and the two address numbers follow.
    ASSERT_EQ(s.args.size(), 4u) << c.name;
    EXPECT_EQ(s.args[0], "DOC.TXT");
    EXPECT_EQ(s.args[1], "-");
    EXPECT_EQ(s.args[2], std::to_string(c.offset));
    EXPECT_EQ(s.cwd, host("E"));
    EXPECT_EQ(s.block, hex(reinterpret_cast<const uint8_t*>(&own) + c.offset, c.size)) << c.name;
  }
}
