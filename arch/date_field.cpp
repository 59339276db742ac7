// The ten-cell date field of search: day/month/year typed over a preset date.
#include <cstdio>

#include "arch/archive.h"
#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"

namespace {

constexpr int fieldSize = 10;

int number(const char* s, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

// The message for a date that cannot be taken, nullptr for a good one.
const char* dateFault(int day, int month, int year) {
  if (year < 1900 || year > 2050) return "Год не в периоде 1900 - 2050 !"_t;
  if (month < 1 || month > 12) return "Ошибочный месяц !"_t;
  if (!date_exists(year, month, day)) return "В этом месяце нет такого дня !"_t;
  return nullptr;
}

// The next place of a digit in "dd/mm/yyyy", never leaving the ten cells.
int step(int pos, int by) {
  int p = pos + by;
  if (p == 2 || p == 5) p += by;
  return p < 0 || p >= fieldSize ? pos : p;
}

}  // namespace

int date_field(const char* label, long* date) {
  char text[fieldSize + 1];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", 1, 1, 1980);
  int col = vis_len(label), pos = 0;
  win_show_text(label, &scr, 24, 0, attr_hint);
  cur_shape(1);
  for (;;) {
    win_show_text(text, &scr, 24, col, attr_hint);
    cur_set(24, col + pos);
    uint16_t key = kbd_wait();
    uint8_t c = key & 0xFF;
    if (key == KEY_ESC) {
      cur_shape(0);
      return -1;
    }
    if (c == 3) arch_exit(false);  // Ctrl+C
    if (key == KEY_ENTER || key == KEY_UP) {
      int day = number(text, 2), month = number(text + 3, 2), year = number(text + 6, 4);
      if (const char* fault = dateFault(day, month, year)) {
        msg_box(fault);
        continue;
      }
      cur_shape(0);
      *date = year * 10000L + month * 100 + day;
      return 0;
    }
    if (key == KEY_LEFT || key == KEY_RIGHT) {
      pos = step(pos, key == KEY_LEFT ? -1 : 1);
    } else if (c >= '0' && c <= '9') {
      text[pos] = static_cast<char>(c);
      pos = step(pos, 1);
    } else {
      beep();
    }
  }
}
