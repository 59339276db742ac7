// The terminal's modes around a full-screen program: the sequences that take
// the screen over and give it back, and the notice of a terminal too small.
// Plain constant texts, so the signal handlers may send them.
#include "lib/term.h"

namespace {
// Alternate screen, no autowrap, plain attributes, cleared.
const char enterSequence[] = "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
// Whole-screen scroll region and plain attributes again.
const char resetSequence[] = "\x1b[r\x1b[0m";
// Autowrap back and the cursor visible in the terminal's own shape.
const char linuxCursorSequence[] = "\x1b[?7h\x1b[?0c\x1b[?25h";
const char xtermCursorSequence[] = "\x1b[?7h\x1b[0 q\x1b[?25h";
const char leaveSequence[] = "\x1b[?1049l";
const char smallNotice[] =
    "\x1b[r\x1b[0m\x1b[H\x1b[2J\x1b[?25h"
    "Терминал меньше 80 × 25: увеличьте окно.\r\n"
    "The terminal is smaller than 80 x 25: please enlarge the window.";
}  // namespace

const char* term_enter_sequence() { return enterSequence; }
const char* term_reset_sequence() { return resetSequence; }
const char* term_cursor_restore_sequence(bool linux_console) {
  return linux_console ? linuxCursorSequence : xtermCursorSequence;
}
const char* term_leave_sequence() { return leaveSequence; }
const char* term_small_notice() { return smallNotice; }
