// TARMENU's whole program in process: its ways out through the common exit
// routine, and its bell's length with the keys typed meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>

#include "lib/clock.h"
#include "lib/text.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/program_run.h"

namespace {
bool screen_reset() {
  for (int r = 0; r < screen_rows; ++r)
    if (screen_row(r) != std::string(80, ' ') || attr_row(r).find_first_not_of("07 ") != std::string::npos) return false;
  return true;
}
}  // namespace

TEST_F(ShellTest, NoProgramFileEndsWithCodeOneBeforeTheScreen) {
  const char* path = std::getenv("PATH");
  std::string saved = path ? path : "";
  setenv("PATH", "", 1);
  testing::internal::CaptureStderr();
  ProgramRun r = run_program(tarmenuMain, {}, "F10", "TARMENU.EXE");
  std::string said = testing::internal::GetCapturedStderr();
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(said, "Нельзя найти TARMENU.EXE");
  EXPECT_EQ(screen_row(0), std::string(80, ' ')) << "nothing is drawn";
  EXPECT_EQ(kbd_script_left(), 1) << "no key is read";
}

TEST_F(ShellTest, F10EndsThroughTheExitRoutine) {
  mkdir(host("WORK").c_str(), 0755);
  write_file(host("WORK/TARMENU.EXE"), "MZ");
  ASSERT_EQ(dos_chdir("C:\\WORK"), 0);
  ProgramRun r = run_program(tarmenuMain, {}, "F10", "TARMENU.EXE");
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(screen_reset()) << r.screen;
  EXPECT_EQ(screen.cursor_row, 0);
  EXPECT_EQ(screen.cursor_col, 0);
  char cwd[64] = "";
  dos_get_cwd(0, cwd);
  EXPECT_STREQ(cwd, "WORK") << "the start directory is current again";
  EXPECT_EQ(dos_get_drive(), 2);
}

// A key typed during the bell is kept after a refused key, and dropped when
// the bell came with a message (the next key read clears the message).
TEST_F(ShellTest, KeysTypedDuringTheBell) {
  struct Case {
    const char* name;
    const char* first;  // rung at tick 100
    const char* input;  // the input name field afterwards
  } cases[] = {
      {"refused key", "\" \"", "AB          "},
      {"failed start", "F6", "            "},  // TR-ARCH is not installed: message, two bells
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness_reset();
    drives("");
    write_file(host("E/AB"), "text");
    started = false;
    next_tick = 0;
    start();
    keys_at(100, c.first);
    keys_at(101, "\"A\"");
    keys_at(102, "\"B\"");
    keys_at(200, "Enter");
    keys_at(300, "F10");
    shell_run();
    EXPECT_EQ(screen_span(8, 19, 12), c.input);
    EXPECT_GE(bios_ticks(), 300u);
    shell_finish();
    started = false;
  }
}
