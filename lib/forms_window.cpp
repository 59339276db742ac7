/*
 * Keeps two 25 by 80 grids of cells, `scr` for the whole screen and `pop` for the box above it,
 * and copies cells from them to video memory. Some calls change only the grid, so that a layout
 * can be built first and shown by win_show; others write the grid and the screen together.
 * scr_init must run before any drawing because it attaches the row buffers. Boxes drawn in `pop`
 * leave `scr` alone, which is what lets pop_hide repaint from it. Scrolling reorders the row
 * pointers, so cells must be reached through line[], not through the arrays behind it.
 */
#include <cstring>
#include <utility>

#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/process.h"
#include "lib/screen.h"
#include "lib/text.h"

// The row buffers live for the whole run; scrolling swaps the pointers.
static uint16_t scr_cells[25][80];
static uint16_t pop_cells[25][80];

Window scr;
Window pop;

const char* title_package = "ППП \"Тарвел\""_t;
const char* title_version = "Версия 1.20"_t;
const char* title_maker = "Велта \"Лирамон\""_t;

void (*forms_exit_routine)() = nullptr;

static constexpr uint8_t g_top_left = 0xC9, g_top_right = 0xD7, g_bottom_left = 0xC8, g_bottom_right = 0xD8,
                         g_horizontal = 0xCD, g_vertical = 0xC7, g_sep_left = 0xCC, g_sep_right = 0xC6;

static uint16_t cell(int ch, int attr) { return make_cell(static_cast<uint8_t>(ch), static_cast<uint8_t>(attr)); }

// The limits are those of the row buffers, not of w->rows and w->cols: a cell outside the current
// box is stored, but win_show leaves it out.
static bool inside(const Window* w, int row, int col) { return row >= 0 && row < 25 && col >= 0 && col < 80 && w->line[row]; }

// Copies cells of a window row to the screen, dropping what falls off it.
static void show_cells(const Window* w, int row, int col, int count) {
  if (row < 0 || row >= 25) return;
  // Clips twice, first to the 80 stored columns and then to the screen: in a window at x = 70,
  // column 12 would be screen column 82 and is dropped.
  for (int j = col; j < col + count && j < 80; ++j) {
    if (j < 0) continue;
    int sr = w->y + row, sc = w->x + j;
    if (sr < 0 || sr >= screen_rows || sc < 0 || sc >= screen_cols) continue;
    vid_put_cell(w->line[row][j], video_offset(sr, sc));
  }
}

void scr_init() {
  for (int i = 0; i < 25; ++i) {
    scr.line[i] = scr_cells[i];
    pop.line[i] = pop_cells[i];
    for (int j = 0; j < 80; ++j) scr_cells[i][j] = pop_cells[i][j] = cell(' ', 0x07);
  }
  scr.x = scr.y = 0, scr.rows = 25, scr.cols = 80;
  // With no rows, a pop_hide before the first win_box repaints nothing.
  pop.x = pop.y = 0, pop.rows = 0, pop.cols = 0;
  colour_display = (equipment_word() & 0x30) == 0x30 ? 0 : 1;
  attr_defaults();
  vid_scroll_up(0, 0, screen_rows - 1, screen_cols - 1, 0, static_cast<uint8_t>(attr_normal));
  cur_set(0, 0);
}

// Cells are always laid from line[0][0]; row and col only say where the window shows. Too large a
// size is cut to the buffer, while one below 2 by 2 returns with the window's old place, size and
// cells unchanged. The interior is blanked, so text has to be put in afterwards.
void win_box(Window* w, int row, int col, int rows, int cols, int frame_attr) {
  if (rows > 25) rows = 25;
  if (cols > 80) cols = 80;
  if (rows < 2 || cols < 2) return;
  w->y = static_cast<int16_t>(row), w->x = static_cast<int16_t>(col);
  w->rows = static_cast<int16_t>(rows), w->cols = static_cast<int16_t>(cols);
  for (int i = 0; i < rows; ++i) {
    uint16_t* l = w->line[i];
    bool edge = i == 0 || i == rows - 1;
    for (int j = 0; j < cols; ++j) {
      if (edge) {
        int ch = j == 0 ? (i == 0 ? g_top_left : g_bottom_left)
                        : j == cols - 1 ? (i == 0 ? g_top_right : g_bottom_right) : g_horizontal;
        l[j] = cell(ch, frame_attr);
      } else {
        l[j] = (j == 0 || j == cols - 1) ? cell(g_vertical, frame_attr) : cell(' ', attr_normal);
      }
    }
  }
}

void win_put_cell(int ch, Window* w, int row, int col, int attr) {
  if (inside(w, row, col)) w->line[row][col] = cell(ch, attr);
}

// Bytes 1 to 4 change the attribute for the characters after them and take no cell: their
// `continue` goes to the next byte past the ++col. "AB", byte 4, "C" fills three cells, the last
// in attr_alert. Characters left of column 0 are skipped but still counted, so the rest keep their
// places.
void win_put_text(const char* text, Window* w, int row, int col, int attr) {
  if (row < 0 || row >= 25 || vis_len(text) == 0) return;
  int a = attr;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p && col < 80; ++p) {
    switch (*p) {
      case 1: a = attr_normal; continue;
      case 2: a = attr_bright; continue;
      case 3: a = attr_hint; continue;
      case 4: a = attr_alert; continue;
    }
    if (col >= 0) w->line[row][col] = cell(*p, a);
    ++col;
  }
}

void win_blank(Window* w, int row1, int col1, int row2, int col2, int attr) {
  for (int i = row1; i <= row2; ++i)
    for (int j = col1; j <= col2; ++j) win_put_cell(' ', w, i, j, attr);
}

void sep_line(int row) {
  win_put_cell(g_sep_left, &scr, row, 0, attr_frame);
  for (int j = 1; j < 79; ++j) win_put_cell(g_horizontal, &scr, row, j, attr_frame);
  win_put_cell(g_sep_right, &scr, row, 79, attr_frame);
}

void win_show_text(const char* text, Window* w, int row, int col, int attr) {
  win_put_text(text, w, row, col, attr);
  // Counted with vis_len because the markers in the text occupy no cells.
  show_cells(w, row, col, vis_len(text));
}

void win_set_attr(Window* w, int row, int col1, int col2, int attr) {
  for (int j = col1; j <= col2; ++j) {
    if (!inside(w, row, j)) continue;
    // The character in the low byte stays: 0x0741 with attr 0x1F becomes 0x1F41.
    w->line[row][j] = static_cast<uint16_t>((w->line[row][j] & 0x00FF) | ((attr & 0xFF) << 8));
  }
  if (col2 >= col1) show_cells(w, row, col1, col2 - col1 + 1);
}

// Sends only the character byte, so the attribute on the screen stays as it was. It does not check
// row and col against the buffer; the caller must have done so.
static void show_char_byte(const Window* w, int row, int col) {
  int sr = w->y + row, sc = w->x + col;
  if (sr < 0 || sr >= screen_rows || sc < 0 || sc >= screen_cols) return;
  vid_put_byte(static_cast<uint8_t>(w->line[row][col]), video_offset(sr, sc));
}

void win_show_char(int ch, Window* w, int row, int col) {
  if (!inside(w, row, col)) return;
  w->line[row][col] = static_cast<uint16_t>((w->line[row][col] & 0xFF00) | (ch & 0xFF));
  show_char_byte(w, row, col);
}

void win_show_cell(int ch, Window* w, int row, int col, int attr) {
  if (!inside(w, row, col)) return;
  w->line[row][col] = cell(ch, attr);
  show_cells(w, row, col, 1);
}

void scr_blank(Window* w, int row1, int col1, int row2, int col2, int attr) {
  int n = col2 - col1 + 1;
  if (n <= 0) return;
  char run[81];
  // Keeps the run and its NUL within the 81 bytes.
  if (n > 80) n = 80;
  std::memset(run, ' ', n);
  run[n] = 0;
  for (int i = row1; i <= row2; ++i) win_show_text(run, w, i, col1, attr);
}

void sep_line_show(int row) {
  // The end cells keep the attribute they already have; only columns 1 to 78 are set to
  // attr_frame.
  win_show_char(g_sep_left, &scr, row, 0);
  for (int j = 1; j < 79; ++j) win_show_cell(g_horizontal, &scr, row, j, attr_frame);
  win_show_char(g_sep_right, &scr, row, 79);
}

void side_line_show(int row) {
  win_show_char(g_vertical, &scr, row, 0);
  for (int j = 1; j < 79; ++j) win_show_cell(' ', &scr, row, j, attr_frame);
  win_show_char(g_vertical, &scr, row, 79);
}

void win_show(const Window* w) {
  for (int i = 0; i < w->rows && i < 25; ++i) show_cells(w, i, 0, w->cols);
}

// Reads `scr` at screen coordinates, which works because that window lies at 0, 0. The size and
// cells of `pop` are left as they were, so win_show can bring the same box back.
void pop_hide() {
  for (int i = pop.rows - 1; i >= 0; --i) {
    int sr = pop.y + i;
    if (sr < 0 || sr >= screen_rows) continue;
    for (int j = 0; j < pop.cols; ++j) {
      int sc = pop.x + j;
      if (sc < 0 || sc >= screen_cols) continue;
      vid_put_cell(scr.line[sr][sc], video_offset(sr, sc));
    }
  }
}

// Builds the frame in the shadow only; win_show(&scr) brings it to the screen. With top = 2 and
// bottom = 1 the separators fall on rows 2, 4 and 22; a count of 0 draws none on that side.
void scr_frame(int top, int bottom) {
  win_box(&scr, 0, 0, 25, 80, attr_frame);
  for (int r = 2; r <= 2 * top && r < 25; r += 2) sep_line(r);
  for (int r = 22; r >= 24 - 2 * bottom && r > 0; r -= 2) sep_line(r);
  if (top != 0) {
    win_put_text(title_package, &scr, 1, 2, attr_normal);
    win_put_text(title_version, &scr, 1, 30, attr_normal);
    // Right-aligned to end in column 77: 15 visible characters start at column 63.
    win_put_text(title_maker, &scr, 1, 78 - vis_len(title_maker), attr_normal);
  }
}

static void scroll_shadow(int lines, int top, int left, int bottom, int right, int attr, bool up) {
  if (top < 0) top = 0;
  if (bottom > 24) bottom = 24;
  if (top > bottom) return;
  int height = bottom - top + 1;
  // A count of zero or less, or above the height, blanks the whole region, as no rows are left to
  // swap.
  if (lines <= 0 || lines > height) lines = height;
  if (up) {
    // With rows 2 to 5 and one line, the swaps 2-3, 3-4 and 4-5 carry the old row 2 down to 5,
    // where it is blanked. Swapping keeps every buffer in use exactly once; copying pointers would
    // leave two rows sharing one.
    for (int r = top; r <= bottom - lines; ++r) std::swap(scr.line[r], scr.line[r + lines]);
    win_blank(&scr, bottom - lines + 1, left, bottom, right, attr);
  } else {
    // Must run from the bottom: for one line, the same swaps taken from the top would move the
    // rows up instead.
    for (int r = bottom; r >= top + lines; --r) std::swap(scr.line[r], scr.line[r - lines]);
    win_blank(&scr, top, left, top + lines - 1, right, attr);
  }
}

void scr_scroll_up(int lines, int top, int left, int bottom, int right, int attr) {
  vid_scroll_up(top, left, bottom, right, lines, static_cast<uint8_t>(attr));
  scroll_shadow(lines, top, left, bottom, right, attr, true);
}

void scr_scroll_down(int lines, int top, int left, int bottom, int right, int attr) {
  vid_scroll_down(top, left, bottom, right, lines, static_cast<uint8_t>(attr));
  scroll_shadow(lines, top, left, bottom, right, attr, false);
}

void text_cut_visible(const char* text, int limit, char* out, int out_size) {
  int o = 0, seen = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p && o < out_size - 1; ++p) {
    if (*p >= 7) {
      // Stops at the first visible character over the limit, so markers directly after the last
      // kept one are still copied. With limit 3, "AB", byte 2, "CD" gives "AB", byte 2, "C". A
      // full output buffer can end the text sooner, since markers use up bytes too.
      if (seen >= limit) break;
      ++seen;
    }
    out[o++] = static_cast<char>(*p);
  }
  out[o] = 0;
}
