// F6: how the print program lays out contents, index and columns, and which
// printer description it reads (`printParams`).
#include <cstring>

#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "setup/section_forms.h"
#include "setup/setup.h"

namespace {
enum Kind { offsetField, mannerField, switchField, depthField, printerFileField, alignField, lettersField };

struct Field {
  Kind kind;
  int row, col;  // of the value
  int item;      // the switch bit, or the table row 0–5
  bool next;     // the table's "Последующие строки"
};

constexpr int styleAlignMask = 0x03, styleCapitals = 0x04;
constexpr int tableFirstRow = 14;
constexpr int firstAlignCol = 23, firstLettersCol = 38, nextAlignCol = 51, nextLettersCol = 66;
constexpr int mannerRow = 6, mannerCol = 17, columnLabelCol = 33;
constexpr int textWidth = 15;  // the widest value text, "в двух колоннах"

const char* const mannerTexts[3] = {"нормально"_t, "в двух колоннах"_t, "четные/нечетные"_t};
const char* const firstAlignTexts[3] = {"как введено"_t, "центрированно"_t, "слева"_t};
const char* const nextAlignTexts[3] = {"как введено"_t, "центрированно"_t, "под 1 буквой"_t};
const char* const letterTexts[2] = {"как введено"_t, "прописные"_t};
const char* const columnLabel = "начальная позиция второй колонны: "_t;

const char* const simpleLabels[7] = {
    "Дополнительное смещение: "_t, "Способ печати: "_t,     "На отдельных листах: "_t,
    "Содержание: "_t,              "Индекс: "_t,            "Глубина содержания: "_t,
    "Имя файла с описанием принтера: "_t,
};
const char* const tableLabels[6] = {
    "Строка  содержания: "_t,  "Заголовок 1 уровня: "_t, "Заголовок 2 уровня: "_t,
    "Заголовок 3 уровня: "_t, "Заголовок 4 уровня: "_t, "Заголовок 5 уровня: "_t,
};

// Seven single fields and six table rows of four: 7 + 6 * 4 = 31.
constexpr int fieldCount = 31;
// Filled by layFields on each entry, because the value columns depend on the visible length of the
// labels.
Field fields[fieldCount];

void layFields() {
  const Kind simple[7] = {offsetField, mannerField,  switchField,     switchField,
                          switchField, depthField,   printerFileField};
  // With item = i − 2, the three switches at i = 2, 3 and 4 get bits 0, 1 and 2. The other fields
  // of this group get a number too, but their kinds do not use it.
  for (int i = 0; i < 7; ++i)
    fields[i] = Field{simple[i], 5 + i, 2 + vis_len(simpleLabels[i]), i - 2, false};
  // Each table row gives four fields in reading order: alignment and letters of the first line,
  // then the same for the following lines. Row 2 starts at field 7 + 4 * 2 = 15.
  for (int r = 0; r < 6; ++r) {
    int row = tableFirstRow + r;
    fields[7 + 4 * r + 0] = Field{alignField, row, firstAlignCol, r, false};
    fields[7 + 4 * r + 1] = Field{lettersField, row, firstLettersCol, r, false};
    fields[7 + 4 * r + 2] = Field{alignField, row, nextAlignCol, r, true};
    fields[7 + 4 * r + 3] = Field{lettersField, row, nextLettersCol, r, true};
  }
}

// One byte holds both a choice and a number. Two of its values mean normal and even/odd; any other
// means two columns, and the byte itself is then the position of the second one.
int mannerIndex(uint8_t manner) {
  if (manner == PRINT_MANNER_NORMAL) return 0;
  return manner == PRINT_MANNER_EVEN_ODD ? 2 : 1;
}

// Returns the byte by reference so that changeByF1 can alter it in place. styleOf picks the same
// byte from a const p, and the two must keep choosing alike.
uint8_t& styleByte(PrintParams& p, const Field& f) {
  return f.next ? p.nextLineStyle[f.item] : p.firstLineStyle[f.item];
}
uint8_t styleOf(const PrintParams& p, const Field& f) {
  return f.next ? p.nextLineStyle[f.item] : p.firstLineStyle[f.item];
}

// A text in a field's cells, blank-padded to width.
void showPadded(const char* text, int row, int col, int width, int attr) {
  int n = static_cast<int>(std::strlen(text));
  // The padding wipes what a longer text left in the field's cells.
  for (int j = 0; j < width; ++j)
    win_show_cell(j < n ? static_cast<uint8_t>(text[j]) : ' ', &scr, row, col + j, attr);
}

// The text of a field that F1 changes or of a number field, within its size.
void fieldText(const PrintParams& p, const Field& f, char* out) {
  switch (f.kind) {
    case offsetField: form_show_number(p.printOffset, out, 3); return;
    case mannerField: std::strcpy(out, mannerTexts[mannerIndex(p.printManner)]); return;
    case switchField: std::strcpy(out, (p.printSwitches >> f.item) & 1 ? "Да "_t : "Нет"_t); return;
    case depthField: form_show_number(p.contentsDepth, out, 1); return;
    case printerFileField: config_text(p.printerFile, CONFIG_PRINTER_FILE_SIZE, out, CONFIG_PRINTER_FILE_SIZE); return;
    case alignField: {
      int a = styleOf(p, f) & styleAlignMask;
      // The fourth value means nothing: it shows blank and F1 goes on to the first.
      std::strcpy(out, a < 3 ? (f.next ? nextAlignTexts : firstAlignTexts)[a] : "");
      return;
    }
    case lettersField:
      std::strcpy(out, letterTexts[(styleOf(p, f) & styleCapitals) ? 1 : 0]);
      return;
  }
}

// For a typed field this is also the greatest length edit_field accepts. For a chosen one it is at
// least the length of its longest text, so each choice covers the one before: "центрированно"
// needs all 13 cells.
int fieldWidth(const Field& f) {
  switch (f.kind) {
    case offsetField: return 3;
    case depthField: return 1;
    case printerFileField: return CONFIG_PRINTER_FILE_SIZE - 1;
    case mannerField:
    case switchField: return textWidth;
    case alignField: return 13;
    case lettersField: return 11;
  }
  return 1;
}

// The manner field: its choice, and the second column's position as text
// while two columns are chosen (taken into printManner when it passes).
struct Manner {
  int mode;  // an index of mannerTexts
  char position[4];
};
// Kept outside PrintParams because a position still being typed may not be a valid byte yet.
// print_parameters sets it anew on each entry, before anything is drawn.
Manner manner;

void showManner(int attr) {
  showPadded(mannerTexts[manner.mode], mannerRow, mannerCol, textWidth, attr);
  // The position belongs to two columns only, so for the other manners its label and digits are
  // wiped from the row.
  if (manner.mode != 1) {
    scr_blank(&scr, mannerRow, columnLabelCol, mannerRow, 77, attr_normal);
    return;
  }
  win_show_text(columnLabel, &scr, mannerRow, columnLabelCol, attr_normal);
  showPadded(manner.position, mannerRow, columnLabelCol + vis_len(columnLabel), 3, attr_normal);
}

void showField(const PrintParams& p, const Field& f, int attr) {
  // Drawn from the manner struct, not from p, which does not have a new position until the field
  // is left.
  if (f.kind == mannerField) return showManner(attr);
  char text[24];
  fieldText(p, f, text);
  showPadded(text, f.row, f.col, fieldWidth(f), attr);
}

// F1 on a field it changes.
void changeByF1(PrintParams& p, const Field& f) {
  switch (f.kind) {
    // Flips the field's own bit and keeps the rest: item 1 turns 0x05 into 0x07.
    case switchField: p.printSwitches ^= static_cast<uint8_t>(1 << f.item); return;
    case alignField: {
      uint8_t& b = styleByte(p, f);
      int a = b & styleAlignMask;
      // Only the two alignment bits change, in the order 0, 1, 2, 0; the letters bit stays. A
      // style of 0x06 has alignment 2 and becomes 0x04.
      b = static_cast<uint8_t>((b & ~styleAlignMask) | (a >= 2 ? 0 : a + 1));
      return;
    }
    case lettersField: styleByte(p, f) ^= styleCapitals; return;
    default: return;
  }
}

// The manner field until a key leaves it: F1 cycles the manner, and with two
// columns the position is edited in place and must pass 1–126 to leave.
uint16_t editManner(PrintParams& p) {
  // Taken from the block and not from p, which an earlier visit to this field may have changed:
  // the exemption from the range below is for the block's own byte.
  const uint8_t stored = setup.block.printParams.printManner;
  char storedText[4];
  form_show_number(stored, storedText, 3);
  for (;;) {
    showManner(attr_hint);
    uint16_t key;
    if (manner.mode == 1) {
      key = edit_field(manner.position, 3, 3, &scr, mannerRow, columnLabelCol + vis_len(columnLabel), attr_hint,
                       ok_digit, formExitKeysF1);
    } else {
      cur_set(mannerRow, mannerCol);
      key = kbd_get();
      if (key != KEY_F1 && key != KEY_ENTER && key != KEY_UP && key != KEY_DOWN && key != KEY_ESC) {
        beep();
        continue;
      }
    }
    if (key == KEY_F1) {
      // The cycle is normal, two columns, even/odd, and back to normal.
      manner.mode = (manner.mode + 1) % 3;
      // Two columns start with a suggested position two past the document's right border: 65 gives
      // 67. It is only text until the field is left, while the other two manners go into p at
      // once.
      if (manner.mode == 1) form_show_number(doc_param(setup.block, DOC_RIGHT_BORDER) + 2, manner.position, 3);
      else p.printManner = manner.mode == 0 ? PRINT_MANNER_NORMAL : PRINT_MANNER_EVEN_ODD;
      continue;
    }
    // With two columns p may still hold the byte of an earlier manner, so the position must be
    // settled before the key may leave. A refused one stays in the buffer to be corrected.
    if (manner.mode == 1) {
      long v;
      // The block's own position, left as it was, stays whatever it is.
      if (mannerIndex(stored) == 1 && std::strcmp(manner.position, storedText) == 0) {
        p.printManner = stored;
      } else if (form_number(manner.position, false, 1, 126, &v) == 0) {
        p.printManner = static_cast<uint8_t>(v);
      } else {
        beep();
        continue;
      }
    }
    showManner(attr_normal);
    return key;
  }
}
}  // namespace

int print_parameters() {
  // Has to come before anything that draws or visits fields.
  layFields();
  PrintParams p = setup.block.printParams;
  manner.mode = mannerIndex(p.printManner);
  // Filled for each manner, so the buffer holds a proper string even when no position is shown.
  // Choosing two columns with F1 replaces it.
  form_show_number(p.printManner, manner.position, 3);

  static const char* const help[3] = {helpMove, helpChange, helpLeave};
  form_screen("параметров печати"_t, help);
  for (int i = 0; i < 7; ++i) win_show_text(simpleLabels[i], &scr, 5 + i, 2, attr_normal);
  win_show_text("Первая строка"_t, &scr, tableFirstRow - 2, firstAlignCol, attr_normal);
  win_show_text("Последующие строки"_t, &scr, tableFirstRow - 2, nextAlignCol, attr_normal);
  for (int col : {firstAlignCol, nextAlignCol}) win_show_text("Выравнивание"_t, &scr, tableFirstRow - 1, col, attr_normal);
  for (int col : {firstLettersCol, nextLettersCol}) win_show_text("Буквы"_t, &scr, tableFirstRow - 1, col, attr_normal);
  for (int r = 0; r < 6; ++r) win_show_text(tableLabels[r], &scr, tableFirstRow + r, 2, attr_normal);
  for (const Field& f : fields) showField(p, f, attr_normal);

  int field = 0;
  for (;;) {
    const Field& f = fields[field];
    uint16_t key;
    // Fields are handled in three ways: the manner runs its own loop, the typed ones go through
    // edit_field, and the rest wait for F1. Each branch ends with the key that left the field,
    // which decides the next step below.
    if (f.kind == mannerField) {
      key = editManner(p);
    } else if (f.kind == offsetField || f.kind == depthField || f.kind == printerFileField) {
      // Both buffers are sized for the printer file name and serve the two number fields as well.
      char shown[CONFIG_PRINTER_FILE_SIZE], text[CONFIG_PRINTER_FILE_SIZE];
      fieldText(p, f, shown);
      std::strcpy(text, shown);
      int maxlen = fieldWidth(f);
      for (;;) {
        key = edit_field(text, maxlen, maxlen, &scr, f.row, f.col, attr_hint,
                         f.kind == printerFileField ? ok_name_char : ok_digit, formExitKeys);
        // A value left as shown keeps the block's bytes.
        if (std::strcmp(text, shown) == 0) break;
        long v;
        if (f.kind == printerFileField) {
          config_set_text(p.printerFile, CONFIG_PRINTER_FILE_SIZE, text);
          break;
        }
        // The range keeps the number within its byte, where 255 is the most that fits. A number
        // refused here or by the depth test falls through to the bell and is edited again.
        if (f.kind == offsetField && form_number(text, false, 0, 255, &v) == 0) {
          p.printOffset = static_cast<uint8_t>(v);
          break;
        }
        if (f.kind == depthField && form_number(text, false, 1, 9, &v) == 0) {
          p.contentsDepth = static_cast<uint8_t>(v);
          break;
        }
        beep();
      }
    } else {
      for (;;) {
        showField(p, f, attr_hint);
        cur_set(f.row, f.col);
        key = kbd_get();
        // F1 does not leave the field: the loop goes round and draws the new choice, still
        // highlighted.
        if (key == KEY_F1) {
          changeByF1(p, f);
          continue;
        }
        if (key == KEY_ENTER || key == KEY_UP || key == KEY_DOWN || key == KEY_ESC) break;
        beep();
      }
    }
    // Drawn again from p, which takes off the highlight and shows the value as it was stored, not
    // as it was typed.
    showField(p, f, attr_normal);
    if (key != KEY_ESC) {
      field = form_next_field(field, key, fieldCount);
      continue;
    }
    // p began as a copy of the block, so equal bytes mean that nothing changed in the end, as
    // after a switch flipped twice, and the form closes without a question.
    if (std::memcmp(&p, &setup.block.printParams, sizeof p) == 0) return 0;
    if (ask_save_changes() != 1) return 0;
    setup.block.printParams = p;
    return 1;
  }
}
