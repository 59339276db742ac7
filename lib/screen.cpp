/*
 * Keeps an 80 × 25 screen in memory as 16-bit cells addressed by video byte offsets, and changes
 * it without sending those changes to the terminal. Writes and reads of cells and bytes go through
 * one bounds check, and text output is built on the cell write. Scrolls work on the cells directly
 * and also leave a note, so a renderer can repeat the movement. The model and the attribute roles
 * are globals shared by all these functions.
 */
#include "lib/screen.h"

#include "lib/platform.h"

ScreenModel screen = [] {
  ScreenModel s{};
  for (auto& c : s.cells) c = make_cell(' ', 0x07);
  s.cursor_kind = 1;
  s.repaint_all = true;
  return s;
}();

uint16_t colour_display = 1;
uint16_t insert_mode = 0;
uint16_t attr_normal = 0x1F, attr_bright = 0x1E, attr_hint = 0x71, attr_alert = 0x9C, attr_frame = 0x1B,
         attr_box = 0x1D;

void attr_defaults() {
  if (colour_display & 1) {
    attr_normal = 0x1F, attr_bright = 0x1E, attr_hint = 0x71, attr_alert = 0x9C, attr_frame = 0x1B, attr_box = 0x1D;
  } else {
    attr_normal = 0x07, attr_bright = 0x0F, attr_hint = 0x70, attr_alert = 0x8F, attr_frame = 0x0F, attr_box = 0x0F;
  }
}

// Offsets outside video memory are dropped, as a write past the page would be harmless there.
static bool cell_index(int offset, int& index) {
  // Both bytes of a cell give the same index: offsets 162 and 163 both give 81. The last valid
  // offset is 3999.
  if (offset < 0 || offset >= screen_rows * screen_cols * 2) return false;
  index = offset / 2;
  return true;
}

void vid_put_cells(const uint16_t* source, int count, int offset) {
  // Each cell is checked on its own, so a run crossing either end of the screen is clipped, not
  // refused.
  for (int i = 0; i < count; ++i) vid_put_cell(source[i], offset + 2 * i);
}

void vid_put_byte(uint8_t byte, int offset) {
  int i;
  if (!cell_index(offset, i)) return;
  uint16_t& c = screen.cells[i];
  // An odd offset replaces the attribute in the high byte, an even one the character; the other
  // half is kept.
  c = (offset & 1) ? static_cast<uint16_t>((c & 0x00FF) | (byte << 8)) : static_cast<uint16_t>((c & 0xFF00) | byte);
}

void vid_put_cell(uint16_t cell, int offset) {
  int i;
  if (offset & 1 || !cell_index(offset, i)) return;
  screen.cells[i] = cell;
}

void vid_get_cells(uint16_t* destination, int count, int offset) {
  for (int i = 0; i < count; ++i) destination[i] = vid_get_cell(offset + 2 * i);
}

uint8_t vid_get_byte(int offset) {
  int i;
  if (!cell_index(offset, i)) return 0;
  return (offset & 1) ? static_cast<uint8_t>(screen.cells[i] >> 8) : static_cast<uint8_t>(screen.cells[i]);
}

uint16_t vid_get_cell(int offset) {
  int i;
  if (offset & 1 || !cell_index(offset, i)) return 0;
  return screen.cells[i];
}

static int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

static void scroll(int top, int left, int bottom, int right, int lines, uint8_t attr, bool up) {
  top = clamp(top, 0, screen_rows - 1), bottom = clamp(bottom, 0, screen_rows - 1);
  left = clamp(left, 0, screen_cols - 1), right = clamp(right, 0, screen_cols - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;  // 0 clears the rectangle, as the BIOS does
  uint16_t blank = make_cell(' ', attr);
  for (int k = 0; k < height; ++k) {
    // Rows are filled starting at the edge the text moves towards, so each source row is read
    // before it is overwritten. Scrolling rows 2–5 up by 1 copies 3 to 2, 4 to 3, 5 to 4, then
    // blanks 5.
    int row = up ? top + k : bottom - k;
    int from = up ? row + lines : row - lines;
    bool inside = up ? from <= bottom : from >= top;
    for (int c = left; c <= right; ++c)
      screen.cells[row * screen_cols + c] = inside ? screen.cells[from * screen_cols + c] : blank;
  }
  if (screen.scroll_count < 16) {
    screen.scrolls[screen.scroll_count++] = ScrollNote{top, left, bottom, right, up ? lines : -lines, attr};
  } else {
    // The cells are already scrolled; only the note is dropped, and the flag tells that the list
    // is incomplete.
    screen.scrolls_overflowed = true;
  }
}

void vid_scroll_up(int top, int left, int bottom, int right, int lines, uint8_t attr) {
  scroll(top, left, bottom, right, lines, attr, true);
}

void vid_scroll_down(int top, int left, int bottom, int right, int lines, uint8_t attr) {
  scroll(top, left, bottom, right, lines, attr, false);
}

void vid_set_border(uint8_t colour) { screen.border = colour & 0x0F; }

void cur_set(int row, int col) {
  screen.cursor_row = row;
  screen.cursor_col = col;
}

void cur_shape(int kind) { screen.cursor_kind = (kind == 1 || kind == 2 || kind == 3) ? kind : 0; }

void beep() { platform_bell(); }

void scr_reset() {
  vid_set_border(0);
  vid_scroll_up(0, 0, screen_rows - 1, screen_cols - 1, 0, 0x07);
}

int vid_text(int row, int col, const char* text, uint8_t attr) {
  uint8_t a = attr;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    switch (*p) {
      // Markers change the attribute for what follows and take no column.
      case 1: a = static_cast<uint8_t>(attr_normal); continue;
      case 2: a = static_cast<uint8_t>(attr_bright); continue;
      case 3: a = static_cast<uint8_t>(attr_hint); continue;
      case 4: a = static_cast<uint8_t>(attr_alert); continue;
    }
    if (col >= screen_cols) break;
    // Columns left of the screen are counted but not drawn, since a negative one could give an
    // offset in the row above.
    if (col >= 0) vid_put_cell(make_cell(*p, a), video_offset(row, col));
    ++col;
  }
  return col;
}

// Unlike scr_reset, this leaves no scroll note; the cursor and repaint_all stay as they were.
void screen_clear_model() {
  for (auto& c : screen.cells) c = make_cell(' ', 0x07);
  screen.scroll_count = 0;
  screen.scrolls_overflowed = false;
  screen.border = 0;
}
