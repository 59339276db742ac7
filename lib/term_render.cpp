// Cells to terminal bytes: the model is diffed against what the terminal shows,
// its scrolls are replayed as terminal line scrolls where that saves bytes, and
// only changed cells are sent, each as the UTF-8 of its glyph.
#include <cstring>

#include "lib/term.h"
#include "lib/term_cursor.h"

namespace {

// CGA colour numbers (blue in bit 0, red in bit 2) to ANSI ones (red in bit 0).
constexpr int ansi_of_cga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int cell_count = screen_rows * screen_cols;

void append_number(std::string& out, int n) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out.push_back(digits[--len]);
}

void append_csi(std::string& out, int a, int b, char final) {
  out += "\x1b[";
  append_number(out, a);
  if (b >= 0) {
    out.push_back(';');
    append_number(out, b);
  }
  out.push_back(final);
}

void append_move(std::string& out, int row, int col) { append_csi(out, row + 1, col + 1, 'H'); }

// On the monochrome adapter black on black shows nothing at all.
bool mono_invisible(uint8_t attr) { return (attr & 0x77) == 0; }

void append_sgr(std::string& out, uint8_t attr, bool mono) {
  out += "\x1b[0";
  if (mono) {
    int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
    if (fg == 0 && bg == 7) out += ";7";
    else if (fg == 1 && bg == 0) out += ";4";
    if (attr & 0x08) out += ";1";
  } else {
    int fg = ansi_of_cga[attr & 0x07], bg = ansi_of_cga[(attr >> 4) & 0x07];
    out.push_back(';');
    append_number(out, (attr & 0x08 ? 90 : 30) + fg);
    out.push_back(';');
    append_number(out, 40 + bg);
  }
  if (attr & 0x80) out += ";5";
  out.push_back('m');
}

// What the diff would still have to send.
int cells_to_send(const ScreenModel& model, const uint16_t* cells, const bool* unknown) {
  int n = 0;
  for (int i = 0; i < cell_count; ++i) n += unknown[i] || cells[i] != model.cells[i];
  return n;
}

// Moves rows top..bottom of the shadow as a terminal scroll moves them; the
// rows it frees are marked unknown.
void scroll_rows(uint16_t* cells, bool* unknown, int top, int bottom, int lines, bool up) {
  int height = bottom - top + 1;
  for (int k = 0; k < height - lines; ++k) {
    int to = up ? top + k : bottom - k, from = up ? to + lines : to - lines;
    std::memcpy(cells + to * screen_cols, cells + from * screen_cols, sizeof(uint16_t) * screen_cols);
    std::memcpy(unknown + to * screen_cols, unknown + from * screen_cols, screen_cols);
  }
  int freed = up ? bottom - lines + 1 : top;
  std::memset(unknown + freed * screen_cols, 1, static_cast<size_t>(lines) * screen_cols);
}

// Replays one scroll of the model as a scroll of whole terminal lines, when
// that leaves less to send. A rectangle narrower than the screen still gains
// when the columns beside it are alike from row to row (a frame's sides).
void replay_scroll(const ScreenModel& model, const ScrollNote& n, TermShadow& shadow, bool* unknown,
                   std::string& out, int& at_row, int& at_col) {
  if (n.top < 0 || n.bottom >= screen_rows || n.top > n.bottom) return;
  int height = n.bottom - n.top + 1;
  int lines = n.lines > 0 ? n.lines : -n.lines;
  if (lines == 0 || lines >= height) return;  // a clear: the diff sends the blanks

  static uint16_t cells[cell_count];
  static bool marks[cell_count];
  std::memcpy(cells, shadow.cells, sizeof cells);
  std::memcpy(marks, unknown, sizeof marks);
  scroll_rows(cells, marks, n.top, n.bottom, lines, n.lines > 0);
  constexpr int sequence_cost = 8;  // cells' worth of bytes the scroll sequence takes
  if (cells_to_send(model, cells, marks) + sequence_cost >= cells_to_send(model, shadow.cells, unknown)) return;
  std::memcpy(shadow.cells, cells, sizeof cells);
  std::memcpy(unknown, marks, sizeof marks);

  bool whole = n.top == 0 && n.bottom == screen_rows - 1;
  if (!whole) append_csi(out, n.top + 1, n.bottom + 1, 'r');
  append_move(out, n.top, 0);
  if (lines == 1) out += n.lines > 0 ? "\x1b[M" : "\x1b[L";
  else append_csi(out, lines, -1, n.lines > 0 ? 'M' : 'L');
  if (!whole) out += "\x1b[r";  // which also homes the cursor
  at_row = whole ? n.top : 0;
  at_col = 0;
}

bool linux_cursor = false;

void append_cursor_shape(std::string& out, int kind) {
  if (linux_cursor) {
    // The console's sizes: 1 hidden, 2 underline, 4 lower half, 6 full block.
    static const char* const shapes[] = {"\x1b[?25l\x1b[?1c", "\x1b[?25h\x1b[?2c", "\x1b[?25h\x1b[?4c",
                                         "\x1b[?25h\x1b[?6c"};
    out += shapes[kind];
    return;
  }
  switch (kind) {
    case 1: out += "\x1b[?25h\x1b[3 q"; break;  // blinking underline
    case 2: out += "\x1b[?25h\x1b[5 q"; break;  // blinking bar
    case 3: out += "\x1b[?25h\x1b[1 q"; break;  // blinking block
    default: out += "\x1b[?25l"; break;
  }
}

}  // namespace

void term_render_linux_cursor(bool on) { linux_cursor = on; }

void term_render(ScreenModel& model, TermShadow& shadow, bool mono, std::string& out) {
  static bool unknown[cell_count];
  bool full = !shadow.valid || model.repaint_all;
  std::memset(unknown, full ? 1 : 0, sizeof unknown);

  int at_row = -1, at_col = -1;  // where the terminal's cursor is; -1 unknown
  if (full) {
    out += "\x1b[r\x1b[0m\x1b[H\x1b[2J";
    at_row = at_col = 0;
    shadow.cursor_kind = -1;
  } else if (!model.scrolls_overflowed) {
    for (int i = 0; i < model.scroll_count && i < 16; ++i)
      replay_scroll(model, model.scrolls[i], shadow, unknown, out, at_row, at_col);
  }
  model.scroll_count = 0;
  model.scrolls_overflowed = false;
  model.repaint_all = false;

  int sgr = -1;  // the attribute the terminal writes in; unknown at the start of a frame
  bool wrote = false;
  for (int row = 0; row < screen_rows; ++row) {
    for (int col = 0; col < screen_cols; ++col) {
      int i = row * screen_cols + col;
      uint16_t cell = model.cells[i];
      if (!unknown[i] && shadow.cells[i] == cell) continue;
      if (at_row != row || at_col != col) {
        // Bridge a short gap of unchanged cells in the current attribute rather than move.
        bool bridge = at_row == row && at_col >= 0 && at_col < col && col - at_col <= 4;
        for (int k = at_col; bridge && k < col; ++k) bridge = (model.cells[row * screen_cols + k] >> 8) == sgr;
        if (bridge) {
          for (int k = at_col; k < col; ++k) {
            uint16_t c = model.cells[row * screen_cols + k];
            append_glyph_utf8(mono && mono_invisible(static_cast<uint8_t>(c >> 8)) ? ' ' : static_cast<uint8_t>(c), out);
          }
        } else {
          append_move(out, row, col);
        }
      }
      uint8_t attr = static_cast<uint8_t>(cell >> 8);
      if (attr != sgr) {
        append_sgr(out, attr, mono);
        sgr = attr;
      }
      append_glyph_utf8(mono && mono_invisible(attr) ? ' ' : static_cast<uint8_t>(cell), out);
      shadow.cells[i] = cell;
      wrote = true;
      at_row = row;
      at_col = col + 1;
      if (at_col >= screen_cols) at_row = at_col = -1;  // the last column leaves the cursor undefined
    }
  }
  shadow.valid = true;

  bool on_screen = model.cursor_row >= 0 && model.cursor_row < screen_rows && model.cursor_col >= 0 &&
                   model.cursor_col < screen_cols;
  int kind = on_screen && model.cursor_kind >= 1 && model.cursor_kind <= 3 ? model.cursor_kind : 0;
  if (kind != shadow.cursor_kind) append_cursor_shape(out, kind);
  bool disturbed = at_row != -1 || at_col != -1 || wrote;  // cells or scrolls moved the terminal's cursor
  if (kind != 0 && (disturbed || kind != shadow.cursor_kind || shadow.cursor_row != model.cursor_row ||
                    shadow.cursor_col != model.cursor_col) &&
      (at_row != model.cursor_row || at_col != model.cursor_col || !disturbed))
    append_move(out, model.cursor_row, model.cursor_col);
  shadow.cursor_kind = kind;
  shadow.cursor_row = model.cursor_row;
  shadow.cursor_col = model.cursor_col;
  if (sgr >= 0) out += "\x1b[0m";  // the terminal's own writes (a child's, a message) start plain
}
