/*
 * Runs the colour form: seven roles listed beside a grid of 128 attribute values, where the
 * cursor's cell flashes. Movement keys only preview a value; F1–F7 or Esc end the current role's
 * choice and put it in force through set_role_value. Esc then leaves: a yes copies the role values
 * into the block's colour or mono set, and anything else puts back the values saved on entry.
 */
#include <cstdio>

#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "setup/grid_moves.h"
#include "setup/setup.h"

namespace {
constexpr int roleCount = 7, borderRole = 6;
constexpr int gridTop = 6, gridLeft = 33;

const char* const roleNames[roleCount] = {
    "Нормальный текст     "_t, "Управляющий текст    "_t, "Помеченный текст     "_t, "Вспомогательный текст"_t,
    "Рамка                "_t, "Дополнительная рамка "_t, "Бордюр               "_t,
};

int roleRow(int role) { return 8 + 2 * role; }

void showRoleName(int role, int attr) { win_show_text(roleNames[role], &scr, roleRow(role), 6, attr); }

void showRoles() {
  static const char* const keys[roleCount] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7"};
  for (int r = 0; r < roleCount; ++r) {
    win_show_text(keys[r], &scr, roleRow(r), 2, attr_bright);
    showRoleName(r, role_value(r));
  }
  win_show_text("КЛЧ"_t, &scr, roleRow(roleCount), 2, attr_bright);
}

// The cell of value v, in attribute v, flashing when asked.
void showValue(int v, bool flashing) {
  char number[8];
  std::snprintf(number, sizeof number, "%4d", v);
  // Bit 7 makes the cell blink. Values here stay below 128, so the addition never carries: 0x1E
  // flashes as 0x9E.
  int attr = flashing ? v + 0x80 : v;
  // Eight values stand in a row, four cells each: 27 is in grid row 3, column 3, so it takes
  // screen row 9, columns 45–48.
  for (int i = 0; i < 4; ++i) win_show_cell(number[i], &scr, gridTop + v / 8, gridLeft + 4 * (v % 8) + i, attr);
}

int cursorValue(const Grid& g) { return g.row * 8 + g.col; }

void putCursor(Grid* g, int value) {
  value &= 0x7F;  // a role with its blink bit set starts on its plain value
  g->row = value / 8, g->col = value % 8;
}

bool colourDisplay() { return (colour_display & 1) != 0; }
}  // namespace

int colours() {
  uint8_t saved[roleCount];
  for (int r = 0; r < roleCount; ++r) saved[r] = role_value(r);

  section_screen("цветов"_t);
  showRoles();
  for (int v = 0; v < 128; ++v) showValue(v, false);
  grid_legend(gridTop, gridTop + 15, gridLeft, gridLeft + 31);

  bool changed = false;
  int role = 0;
  Grid grid{16, 8, 0, 0};
  putCursor(&grid, role_value(role));
  showValue(cursorValue(grid), true);
  int borderChoice = 0;

  for (;;) {
    cur_set(roleRow(role), 2);
    uint16_t key = kbd_get();
    uint8_t scan = static_cast<uint8_t>(key >> 8);
    // F1–F7 come with a zero character byte and scan codes 0x3B–0x41, which follow the order of
    // the roles.
    bool chooses = key == KEY_ESC || (static_cast<uint8_t>(key) == 0 && scan >= 0x3B && scan <= 0x41);
    if (!chooses) {
      if (role == borderRole) {
        if (key != KEY_UP && key != KEY_DOWN) {
          beep();
          continue;
        }
        // Adding 7 modulo 8 is a step back that never goes negative: Up on 0 gives 7.
        borderChoice = (borderChoice + (key == KEY_UP ? 7 : 1)) % 8;
        if (colourDisplay()) vid_set_border(static_cast<uint8_t>(borderChoice));
        continue;
      }
      int old = cursorValue(grid);
      if (!grid_move(&grid, key)) {
        beep();
        continue;
      }
      if (cursorValue(grid) == old) continue;
      showValue(old, false);
      showValue(cursorValue(grid), true);
      showRoleName(role, cursorValue(grid));
      continue;
    }

    // The role's choice ends: what the cursor stands on becomes its value.
    uint8_t chosen = static_cast<uint8_t>(role == borderRole ? borderChoice : cursorValue(grid));
    if (chosen != role_value(role)) {
      set_role_value(role, chosen);
      changed = true;
    }
    if (role != borderRole) showValue(cursorValue(grid), false);
    showRoles();
    if (key == KEY_ESC) break;
    role = scan - 0x3B;
    if (role == borderRole) {
      // The border has eight values of its own and no cell in the grid, so the grid cursor is left
      // alone and unlit while this role is chosen.
      borderChoice = role_value(borderRole) % 8;
    } else {
      putCursor(&grid, role_value(role));
      showValue(cursorValue(grid), true);
    }
  }

  if (changed && ask_yes_no("\x01Сохранить изменения [ \x02Д\x01" "a/\x02Н\x01" "eт ] ?: "_t) == 1) {
    uint8_t* set = colourDisplay() ? setup.block.colourSet : setup.block.monoSet;
    for (int r = 0; r < roleCount; ++r) set[r] = role_value(r);
    return 1;
  }
  for (int r = 0; r < roleCount; ++r) set_role_value(r, saved[r]);
  // The border was tried out on the display itself, so putting back the role values is not enough.
  if (colourDisplay()) vid_set_border(setup.border);
  return 0;
}
