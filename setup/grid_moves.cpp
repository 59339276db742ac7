/*
 * Moves a grid's cursor by the cursor keys, keeping it inside the grid, and draws the names of
 * those keys around it.
 */
#include "setup/grid_moves.h"

#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"

int grid_move(Grid* g, uint16_t key) {
  int row = g->row, col = g->col;
  switch (key) {
    case KEY_UP: --row; break;
    case KEY_DOWN: ++row; break;
    case KEY_LEFT: --col; break;
    case KEY_RIGHT: ++col; break;
    case KEY_HOME: col = 0; break;
    case KEY_END: col = g->cols - 1; break;
    case KEY_PGUP: row = 0; break;
    case KEY_PGDN: row = g->rows - 1; break;
    case KEY_CTRL_HOME: row = 0, col = 0; break;
    case KEY_CTRL_PGUP: row = 0, col = g->cols - 1; break;
    case KEY_CTRL_END: row = g->rows - 1, col = 0; break;
    case KEY_CTRL_PGDN: row = g->rows - 1, col = g->cols - 1; break;
    default: return 0;
  }
  // The new place is worked out in locals and stored only when it lies inside, so a key at an edge
  // leaves the cursor where it was. The result is still 1, because the bell has already sounded
  // and 0 would make the caller sound it again.
  if (row < 0 || row >= g->rows || col < 0 || col >= g->cols) {
    beep();
    return 1;
  }
  g->row = row, g->col = col;
  return 1;
}

void grid_legend(int top, int bottom, int left, int right) {
  auto text = [](const char* t, int row, int col) { win_show_text(t, &scr, row, col, attr_bright); };
  const char* ctrlHome = "УПР /Home"_t;
  const char* ctrlEnd = "УПР /КОН"_t;
  int middle = (left + right) / 2;
  int middleRow = (top + bottom) / 2;
  // Left-hand names end one blank cell before the grid: with left = 33, these nine characters take
  // columns 23–31.
  text(ctrlHome, top - 1, left - 1 - vis_len(ctrlHome));
  text("PgUp \x18", top - 1, middle - 3);
  text("УПР /PgUp"_t, top - 1, right + 2);
  text(ctrlEnd, bottom + 1, left - 1 - vis_len(ctrlEnd));
  text("PgDn \x19", bottom + 1, middle - 3);
  text("УПР /PgDn"_t, bottom + 1, right + 2);
  text("Home \x1B", middleRow, left - 7);
  text("\x1A КОН"_t, middleRow, right + 2);
}
