// The terminal window of screen output: 15 rows from row 5, scrolled like a
// teletype.
#include "lib/screen.h"
#include "print/print_config.h"
#include "print/print_output.h"

namespace {
// The position counts from the window's own top left corner. The column may rest at screen_cols,
// one past the last cell, after a full row.
struct TerminalWindow {
  uint16_t saved[TERMINAL_ROWS * screen_cols];  // the screen the window covers
  int row = 0, col = 0;
};
TerminalWindow terminal;

uint8_t terminalAttr() { return printColour(COLOUR_EXTRA_FRAME); }

void terminalNewLine() {
  terminal.col = 0;
  // Past the last row the text moves instead of the position: from row 14 of 15 the row stays 14
  // and the window scrolls by one.
  if (++terminal.row >= TERMINAL_ROWS) {
    terminal.row = TERMINAL_ROWS - 1;
    vid_scroll_up(TERMINAL_TOP, 0, TERMINAL_TOP + TERMINAL_ROWS - 1, screen_cols - 1, 1, terminalAttr());
  }
}

}  // namespace

void terminalLineEnds(int count) {
  // More line ends than the window has rows show the same empty window.
  if (count > TERMINAL_ROWS) count = TERMINAL_ROWS;
  for (int i = 0; i < count; ++i) terminalNewLine();
}

void terminalText(const char* text, int len) {
  uint8_t a = terminalAttr();
  for (int i = 0; i < len; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    switch (c) {
      case '\n': terminalNewLine(); break;
      case '\r': terminal.col = 0; break;
      case 8: if (terminal.col > 0) --terminal.col; break;
      case '\t':
        // Goes to the next multiple of 8, so column 5 gives 8 and column 8 gives 16.
        terminal.col = (terminal.col / 8 + 1) * 8;
        if (terminal.col >= screen_cols) terminalNewLine();
        break;
      default:
        // Wrapping waits for the next printable character, so a line end straight after a full row
        // leaves no empty row.
        if (terminal.col >= screen_cols) terminalNewLine();
        vid_put_cell(make_cell(c, a), video_offset(TERMINAL_TOP + terminal.row, terminal.col));
        ++terminal.col;
    }
  }
}

void terminalHome() { terminal.row = terminal.col = 0; }

void terminalClear() {
  vid_scroll_up(TERMINAL_TOP, 0, TERMINAL_TOP + TERMINAL_ROWS - 1, screen_cols - 1, 0, terminalAttr());
  terminalHome();
}

void terminalOpen() {
  // The cells must be saved before terminalClear blanks them. There is one buffer, so opening
  // again before terminalRestore loses the covered screen.
  vid_get_cells(terminal.saved, TERMINAL_ROWS * screen_cols, video_offset(TERMINAL_TOP, 0));
  cur_shape(0);
  terminalClear();
}

void terminalRestore() { vid_put_cells(terminal.saved, TERMINAL_ROWS * screen_cols, video_offset(TERMINAL_TOP, 0)); }
