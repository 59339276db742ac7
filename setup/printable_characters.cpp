/*
 * Lets the user mark which of the 256 character codes count as printable, in a 16 by 16 grid drawn
 * once and then updated cell by cell. Editing happens in a local table; the block's charKeyTable
 * changes only after a yes to the save question. The result 1 tells the menu that the block was
 * written.
 */
#include <cstring>

#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "setup/grid_moves.h"
#include "setup/setup.h"

namespace {
constexpr int gridTop = 6, gridLeft = 34;

// Codes run down the columns, which are two cells apart: 65 is 4 * 16 + 1, so it lies on row 7,
// column 42.
int cellRow(int code) { return gridTop + code % 16; }
int cellCol(int code) { return gridLeft + 2 * (code / 16); }

void showCode(const uint8_t* table, int code) {
  // The code itself as its glyph: never a marker byte.
  win_show_cell(code, &scr, cellRow(code), cellCol(code), table[code] == KEY_PRINTABLE ? attr_alert : attr_normal);
}
}  // namespace

int printable_characters() {
  uint8_t table[256];
  std::memcpy(table, setup.block.charKeyTable, sizeof table);
  bool changed = false;

  section_screen("печатаемых символов"_t);
  for (int c = 0; c < 256; ++c) showCode(table, c);
  win_show_text("Печатаемый"_t, &scr, 15, 6, attr_alert);
  win_show_text("символ"_t, &scr, 16, 6, attr_alert);
  win_show_text("Непечатаемый"_t, &scr, 18, 6, attr_normal);
  win_show_text("символ"_t, &scr, 19, 6, attr_normal);
  win_show_text("Выход"_t, &scr, 22, 6, attr_normal);
  win_show_text("F9", &scr, 15, 2, attr_bright);
  win_show_text("F10", &scr, 18, 2, attr_bright);
  win_show_text("КЛЧ"_t, &scr, 22, 2, attr_bright);
  grid_legend(gridTop, gridTop + 15, gridLeft, gridLeft + 30);

  // Rows are the code's place in its column of sixteen.
  Grid grid{16, 16, 0, 0};
  for (;;) {
    int code = grid.col * 16 + grid.row;
    cur_set(cellRow(code), cellCol(code));
    uint16_t key = kbd_get();
    if (key == KEY_ESC) break;
    if (key == KEY_F9 || key == KEY_F10) {
      table[code] = key == KEY_F9 ? KEY_PRINTABLE : 0;
      showCode(table, code);
      changed = true;
      // Marking steps to the next code, so repeated F9 fills a run; the remainder takes 255 back
      // to 0.
      code = (code + 1) % 256;
      grid.row = code % 16, grid.col = code / 16;
      continue;
    }
    if (!grid_move(&grid, key)) beep();
  }

  if (changed && ask_yes_no("\x01Сохранить изменения [ \x02Д\x01" "a/\x02Н\x01" "eт ] ?: "_t) == 1) {
    std::memcpy(setup.block.charKeyTable, table, sizeof table);
    return 1;
  }
  return 0;
}
