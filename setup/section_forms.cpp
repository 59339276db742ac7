/*
 * Shared parts of the setup forms: the frame with its help lines, the step between fields, and the
 * reading and showing of numbers. The two readers turn a field's text into values and write their
 * outputs only when the whole text is accepted, so a refused entry leaves the caller's values as
 * they were.
 */
#include "setup/section_forms.h"

#include <cstdio>
#include <cstring>

#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "setup/setup.h"

const uint16_t formExitKeys[] = {KEY_ENTER, KEY_ESC, KEY_UP, KEY_DOWN, 0};
const uint16_t formExitKeysF1[] = {KEY_ENTER, KEY_ESC, KEY_UP, KEY_DOWN, KEY_F1, 0};

const char* const helpMove = "Для перемещения по полям используйте: \x02\x18\x01, \x02\x19\x01, \x02ВВОД  "_t;
const char* const helpEdit =
    "Для редактирования используйте: \x02Home\x01, \x02КОН\x01, \x02УДЛ\x01, \x02" "BS\x01, \x02ВСТ\x01, \x02\x1a\x01, \x02\x1b\x01"_t;
const char* const helpChange = "Для изменения значения поля используйте: \x02" "F1\x01"_t;
const char* const helpLeave = "Для выхода: \x02КЛЧ\x01"_t;

void form_screen(const char* title, const char* const help[3]) {
  section_screen(title);
  sep_line(20);
  for (int i = 0; i < 3; ++i) win_put_text(help[i], &scr, 21 + i, 2, attr_normal);
  win_show(&scr);
}

int form_next_field(int field, uint16_t key, int count) {
  if (key == KEY_ENTER || key == KEY_DOWN) return (field + 1) % count;
  // Adding count before the subtraction keeps the remainder from going negative: with 5 fields, Up
  // from 0 gives 4.
  if (key == KEY_UP) return (field + count - 1) % count;
  return field;
}

int ask_save_changes() {
  return ask_yes_no("\x01Сохранить изменения [ \x02Д\x01" "a/\x02Н\x01" "eт ] ?: "_t);
}

int form_number(const char* text, bool negative_ok, long min, long max, long* value) {
  bool negative = negative_ok && text[0] == '-';
  // digits_value refuses an empty text and any second '-'; the bound keeps it from overflowing.
  long limit = negative ? -min : max;
  long v = digits_value(text + (negative ? 1 : 0), limit < 0 ? 0 : limit);
  if (v < 0) return -1;
  if (negative) v = -v;
  // The limit above bounds only the size; 5 with min 10 passes it and is refused here.
  if (v < min || v > max) return -1;
  *value = v;
  return 0;
}

int form_fraction(const char* text, long max, long* a, long* b) {
  const char* slash = std::strchr(text, '/');
  if (slash == nullptr || std::strchr(slash + 1, '/') != nullptr) return -1;
  char left[16];
  size_t n = static_cast<size_t>(slash - text);
  // There is room for 15 characters and the 0; a longer left side is refused.
  if (n >= sizeof left) return -1;
  std::memcpy(left, text, n);
  left[n] = 0;
  long x, y;
  if (form_number(left, false, 1, max, &x) != 0 || form_number(slash + 1, false, 1, max, &y) != 0) return -1;
  *a = x, *b = y;
  return 0;
}

// The caller's out needs room for maxlen characters and the 0. The text is cut on the right: 12345
// with maxlen 3 shows 123.
void form_show_number(long value, char* out, int maxlen) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", value);
  digits[maxlen < 23 ? maxlen : 23] = 0;
  std::strcpy(out, digits);
}
