// The print program's own small window layer, written straight into the cells.
#include <cstring>

#include "lib/chars.h"
#include "lib/screen.h"
#include "print/dialogue.h"

// Frame glyphs at their MIK places.
static const uint8_t singleFrame[6] = {0xDA, 0xCF, 0xC0, 0xD9, 0xC4, 0xD3};  // ┌ ┐ └ ┘ ─ │
static const uint8_t doubleFrame[6] = {0xC9, 0xD7, 0xC8, 0xD8, 0xCD, 0xC7};  // ╔ ╗ ╚ ╝ ═ ║

// Callers count rows and columns from the first cell inside the frame; this is the shift to the
// window's outer corner, 0 without a frame.
static int inset(const DialogueWindow* w) { return w->frame == FRAME_NONE ? 0 : 1; }
int windowScreenRow(const DialogueWindow* w, int row) { return w->row + inset(w) + row; }
int windowScreenCol(const DialogueWindow* w, int col) { return w->col + inset(w) + col; }
static int innerRows(const DialogueWindow* w) { return w->rows - 2 * inset(w); }
static int innerCols(const DialogueWindow* w) { return w->cols - 2 * inset(w); }

// Sets the fields without touching the screen. Sizes are held between 1 and the whole screen,
// which lets windowShow always find a place that fits.
void windowCreate(DialogueWindow* w, int rows, int cols, uint8_t frame, uint8_t frameAttr, uint8_t textAttr) {
  w->row = w->col = 0;
  w->rows = rows < 1 ? 1 : rows > screen_rows ? screen_rows : rows;
  w->cols = cols < 1 ? 1 : cols > screen_cols ? screen_cols : cols;
  w->frame = frame;
  w->frameAttr = frameAttr;
  w->textAttr = textAttr;
  w->cursorRow = w->cursorCol = 0;
  w->shown = false;
}

static void put(int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 0 || row >= screen_rows || col < 0 || col >= screen_cols) return;
  vid_put_cell(make_cell(ch, attr), video_offset(row, col));
}

void windowShow(DialogueWindow* w, int row, int col) {
  // A window that would stick out is shifted, not cut: on 25 rows, 10 rows asked for at row 20
  // start at row 15.
  if (row + w->rows > screen_rows) row = screen_rows - w->rows;
  if (col + w->cols > screen_cols) col = screen_cols - w->cols;
  w->row = row < 0 ? 0 : row;
  w->col = col < 0 ? 0 : col;
  // The covered cells are saved before anything is drawn. Overlapping windows must therefore be
  // closed in reverse order, and showing a window twice without closing it would save its own
  // picture.
  for (int r = 0; r < w->rows; ++r)
    vid_get_cells(w->saved + r * w->cols, w->cols, video_offset(w->row + r, w->col));
  w->shown = true;
  if (w->frame != FRAME_NONE) {
    // Any other frame value is itself the character for the whole border, so '*' draws a frame of
    // asterisks. The six places are the four corners, the horizontal and the vertical.
    const uint8_t* g = w->frame == FRAME_SINGLE ? singleFrame : w->frame == FRAME_DOUBLE ? doubleFrame : nullptr;
    uint8_t any[6];
    if (!g) {
      std::memset(any, w->frame, sizeof any);
      g = any;
    }
    int top = w->row, bottom = w->row + w->rows - 1, left = w->col, right = w->col + w->cols - 1;
    for (int c = left + 1; c < right; ++c) {
      put(top, c, g[4], w->frameAttr);
      put(bottom, c, g[4], w->frameAttr);
    }
    for (int r = top + 1; r < bottom; ++r) {
      put(r, left, g[5], w->frameAttr);
      put(r, right, g[5], w->frameAttr);
    }
    put(top, left, g[0], w->frameAttr);
    put(top, right, g[1], w->frameAttr);
    put(bottom, left, g[2], w->frameAttr);
    put(bottom, right, g[3], w->frameAttr);
  }
  windowClear(w, 0, 0, innerRows(w) - 1, innerCols(w) - 1);
}

// Returns the column after the last visible character, so that pieces can be written one after
// another; a start outside the window returns col unchanged.
int windowWrite(DialogueWindow* w, int row, int col, const char* text, uint8_t attr) {
  if (row < 0 || row >= innerRows(w) || col < 0) return col;
  int width = innerCols(w);
  // Cut at the frame: the text is written through a copy no longer than the room.
  char cut[256];
  int visible = 0, n = 0;
  for (const char* p = text; *p && n < static_cast<int>(sizeof cut) - 1; ++p) {
    // Bytes below 7 are markers that take no column, so they are copied but not counted. With
    // width 10 and col 8, a marker followed by "ABC" keeps the marker, A and B, and returns 10.
    bool marker = static_cast<uint8_t>(*p) < 7;
    if (!marker && col + visible >= width) break;
    cut[n++] = *p;
    if (!marker) ++visible;
  }
  cut[n] = 0;
  vid_text(windowScreenRow(w, row), windowScreenCol(w, col), cut, attr);
  return col + visible;
}

int windowWriteText(DialogueWindow* w, int row, int col, const char* text) {
  return windowWrite(w, row, col, text, w->textAttr);
}

void windowTitle(DialogueWindow* w, const char* text, uint8_t attr) {
  int len = vis_len(text);
  if (len > w->cols) len = w->cols;
  // Centred over the full width, frame included: 6 characters in 20 columns start 7 in. It needs
  // the position windowShow sets, and must come after it or the frame would cover the title.
  int col = w->col + (w->cols - len) / 2;
  vid_text(w->row, col, text, attr);
}

// Both corners are inclusive and are pulled into the inner area; a reversed range clears nothing.
void windowClear(DialogueWindow* w, int top, int left, int bottom, int right) {
  if (top < 0) top = 0;
  if (left < 0) left = 0;
  if (bottom >= innerRows(w)) bottom = innerRows(w) - 1;
  if (right >= innerCols(w)) right = innerCols(w) - 1;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) put(windowScreenRow(w, r), windowScreenCol(w, c), ' ', w->textAttr);
}

void windowScrollUp(DialogueWindow* w, int lines) {
  // Only the inner area moves, so the frame and the title stay.
  vid_scroll_up(windowScreenRow(w, 0), windowScreenCol(w, 0), windowScreenRow(w, innerRows(w) - 1),
                windowScreenCol(w, innerCols(w) - 1), lines, w->textAttr);
}

void windowCursor(DialogueWindow* w, int row, int col) {
  // Kept in window coordinates, while cur_set takes the screen's.
  w->cursorRow = row;
  w->cursorCol = col;
  cur_set(windowScreenRow(w, row), windowScreenCol(w, col));
}

void windowClose(DialogueWindow* w) {
  // A repeated close does nothing, so it cannot put old cells over what was drawn since.
  if (!w->shown) return;
  for (int r = 0; r < w->rows; ++r)
    vid_put_cells(w->saved + r * w->cols, w->cols, video_offset(w->row + r, w->col));
  w->shown = false;
}
