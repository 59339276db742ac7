// The terminal side of the platform: the only code that knows escape sequences.
// Used by lib/platform and lib/keyboard; programs never call it.
#pragma once
#include <cstdint>
#include <string>

#include "lib/screen.h"

// --- rendering (lib/term_render.cpp) ---
// What the terminal currently shows, as the renderer last sent it.
struct TermShadow {
  uint16_t cells[screen_rows * screen_cols];
  int cursor_row, cursor_col, cursor_kind;
  bool valid;
};
// The bytes that bring a terminal showing `shadow` to show `model`; updates the
// shadow and consumes the model's scroll notes. `mono` selects the MDA reading
// of attributes.
void term_render(ScreenModel& model, TermShadow& shadow, bool mono, std::string& out);
// The UTF-8 of a byte's glyph, appended.
void append_glyph_utf8(uint8_t byte, std::string& out);

// --- modes (lib/term_modes.cpp) ---
// Constant texts (safe to send from a signal handler).
// Takes the screen over: the alternate screen, no autowrap, cleared.
const char* term_enter_sequence();
// The whole screen as scroll region and plain attributes again.
const char* term_reset_sequence();
// Autowrap and the visible cursor in the terminal's own shape again; the Linux
// console has its own cursor-shape sequence.
const char* term_cursor_restore_sequence(bool linux_console);
// Back to the main screen, as it was before the program.
const char* term_leave_sequence();
// The screen cleared, with the notice that the terminal is smaller than 80 × 25.
const char* term_small_notice();

// --- input (lib/term_input.cpp, lib/key_decode.cpp) ---
// Called by platform_start once the terminal is raw: learns the erase character
// and the terminal's key sequences. `fd` is the terminal; `wake_fd` (or −1), once
// readable, ends every wait at once (a hang-up is due).
void term_input_init(int fd, int wake_fd = -1);
// Sequences that switch the terminal's key encodings on (application keypad,
// unambiguous modified keys) and back off; sent by platform_start/stop.
const char* term_input_enable_sequence();
const char* term_input_disable_sequence();
// Reads the next key from the terminal, waiting up to `timeout_ms` (−1: for
// ever); returns its BIOS code or −1 when none came. A wait for ever also ends
// with −1 when a signal or the wake descriptor interrupts it, or the terminal is gone.
int term_read_key(int timeout_ms);
// True once the terminal has hung up: no key will ever come.
bool term_input_lost();
// Drops pending terminal input.
void term_drop_input();
