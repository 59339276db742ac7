// TR-PRINT's whole program in process: each way out ends with the screen
// cleared to attribute 07h and the cursor at the top left, and its exit code.
#include <gtest/gtest.h>

#include "lib/keyboard.h"
#include "lib/screen.h"
#include "print/dialogue.h"
#include "tests/support/harness.h"
#include "tests/support/program_run.h"

namespace {
bool screen_reset() {
  for (int r = 0; r < screen_rows; ++r)
    if (screen_row(r) != std::string(80, ' ') || attr_row(r).find_first_not_of("07 ") != std::string::npos) return false;
  return screen.cursor_row == 0 && screen.cursor_col == 0;
}
}  // namespace

TEST(PrintExit, WaysOutAndTheirCodes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* keys;
    int code;
  } cases[] = {
      {"F10 from the dialogue", {"LETTER.TXT", "-"}, "F10", 0},
      // The address arrays cannot be opened: message 4, a key, then the end.
      {"address array failure", {"LETTER.TXT", "C:\\CLIENTS"}, "Enter", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness_reset();
    std::string dir = sandbox_drives();
    write_file(dir + "/LETTER.TXT", "ABC\r\n");
    ProgramRun r = run_program(printMain, c.args, c.keys, "TR-PRINT.EXE");
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(screen_reset()) << r.screen;
    EXPECT_EQ(kbd_script_left(), 0);
  }
}
