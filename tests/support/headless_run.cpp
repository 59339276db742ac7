/*
 * Puts the shared screen, keyboard, clock and printer state at a known start, and runs a program's
 * main so that platform_exit comes back here instead of ending the process.
 */
#include "tests/support/headless_run.h"

#include <csetjmp>

#include "lib/clock.h"
#include "lib/keyboard.h"
#include "lib/platform.h"
#include "lib/printer_port.h"
#include "lib/screen.h"

namespace {
// Outside the frame that longjmp returns to, so nothing there changes after setjmp.
std::vector<std::string> words;
std::vector<char*> argv;
std::jmp_buf trap;
}  // namespace

void headless_reset() {
  screen_clear_model();
  screen.cursor_row = screen.cursor_col = 0;
  screen.cursor_kind = 1;
  colour_display = 1;
  insert_mode = 0;
  attr_defaults();
  kbd_script_start();
  fake_clock_start(0);
  lpt_capture_start();
}

int run_behind_exit_trap(int (*main)(int, char**), const std::vector<std::string>& given, bool* exited) {
  words = given;
  argv.clear();
  // These pointers lead into the strings of words, which must stay unchanged until main has ended.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  platform_exit_trap = &trap;
  if (setjmp(trap)) {
    // Disarmed on both ways out, since a jump after this function has returned would be undefined.
    platform_exit_trap = nullptr;
    if (exited) *exited = true;
    return platform_exit_code;
  }
  int code = main(static_cast<int>(words.size()), argv.data());
  platform_exit_trap = nullptr;
  if (exited) *exited = false;
  return code;
}
