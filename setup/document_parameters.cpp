// F5: the default page layout of documents (`docParams`, `numberedTitleLine`).
#include <cstdio>
#include <cstring>

#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "setup/section_forms.h"
#include "setup/setup.h"

namespace {
// The words are 16-bit signed in the block and read so by the print program.
constexpr long wordMax = 32767;

enum Kind { number, fraction, character, titleText };

// One row of the form: where the value is stored, what may be typed and which numbers pass. For a
// fraction, word is the numerator and the word after it the denominator. Both min and max apply to
// a number, max alone to a fraction, and neither to the other kinds.
struct Field {
  const char* label;
  int word;  // the first word of docParams, −1 for the title text
  int maxlen;
  CharTest test;
  Kind kind;
  long min, max;
};

const Field fields[] = {
    {"Число строк в странице: "_t, DOC_LINES_PER_PAGE, 3, ok_digit, number, 1, 999},
    {"Верхнее поле: "_t, DOC_TOP_MARGIN, 2, ok_digit, number, 0, 99},
    {"Нижнее поле: "_t, DOC_BOTTOM_MARGIN, 2, ok_digit, number, 0, 99},
    {"Левая граница строки: "_t, DOC_LEFT_BORDER, 3, ok_digit, number, 1, 999},
    {"Правая граница строки: "_t, DOC_RIGHT_BORDER, 3, ok_digit, number, 1, 999},
    {"Позиция красной строки: "_t, DOC_INDENT, 3, ok_digit, number, 1, 999},
    {"Интервал между строками текста: "_t, DOC_SPACING_NUM, 7, ok_date, fraction, 1, wordMax},
    {"Режим вывода титульных строк: "_t, DOC_TITLE_MODE, 2, ok_minus, number, -3, -1},
    {"Местоположение титульной строки с нумерацией: "_t, DOC_NUMBERED_LINE_PLACE, 3, ok_minus, number, -99, 99},
    {"Способ вывода титульной строки с нумерацией: "_t, DOC_NUMBERED_LINE_MANNER, 2, ok_minus, number, -2, 2},
    {"Символ нумерации: "_t, DOC_NUMBER_CHAR, 1, ok_printable, character, 0, 0},
    {"Интервал между строками верхнего и нижнего полей: "_t, DOC_MARGIN_SPACING_NUM, 7, ok_date, fraction, 1, wordMax},
    {"Титульная строка с нумерацией: "_t, -1, CONFIG_TITLE_LINE_SIZE - 1, ok_printable, titleText, 0, 0},
};
constexpr int fieldCount = sizeof fields / sizeof fields[0];
constexpr int firstRow = 6;
// Positions in the fields table, by which document_check says where the cursor must return. They
// have to follow that table when its rows are moved or added.
enum : int { fieldLeftBorder = 3, fieldTopMargin = 1, fieldIndent = 5, fieldTitlePlace = 8 };

// Bytes 222–505 of the block: the fourteen words and the title text.
struct DocPart {
  uint8_t words[2 * CONFIG_DOC_PARAM_COUNT];
  char title[CONFIG_TITLE_LINE_SIZE];
};
// The struct is copied to and from the block as raw bytes, so padding or a changed size would
// shift the title: 2 * 14 + 256 = 284.
static_assert(sizeof(DocPart) == 284);

int16_t word(const DocPart& d, int i) { return config_word(d.words + 2 * i); }

// A field's value as its text, within the field's size whatever the block holds.
void fieldText(const DocPart& d, const Field& f, char* out) {
  switch (f.kind) {
    case number: form_show_number(word(d, f.word), out, f.maxlen); break;
    case fraction: {
      char both[24];
      std::snprintf(both, sizeof both, "%d/%d", word(d, f.word), word(d, f.word + 1));
      // Two 16-bit words with the slash take at most 13 characters, which both can hold, but the
      // field has room for 7: 32767/32767 is cut to 32767/3.
      both[f.maxlen] = 0;
      std::strcpy(out, both);
      break;
    }
    case character: {
      int c = word(d, f.word);
      // A word outside 0x20–0xFF is not one character and shows as an empty field.
      out[0] = c >= 0x20 && c <= 0xFF ? static_cast<char>(c) : 0;
      out[1] = 0;
      break;
    }
    case titleText: config_text(d.title, CONFIG_TITLE_LINE_SIZE, out, CONFIG_TITLE_LINE_SIZE); break;
  }
}

// Takes an edited text into the copy: false when it breaks the field's rule.
bool takeText(DocPart& d, const Field& f, const char* text) {
  long a, b;
  switch (f.kind) {
    case number:
      if (form_number(text, f.min < 0, f.min, f.max, &a) != 0) return false;
      config_set_word(d.words + 2 * f.word, static_cast<int>(a));
      return true;
    case fraction:
      if (form_fraction(text, f.max, &a, &b) != 0) return false;
      config_set_word(d.words + 2 * f.word, static_cast<int>(a));
      // The denominator goes into the following word, so 3/2 stores 3 in f.word and 2 right after
      // it.
      config_set_word(d.words + 2 * f.word + 2, static_cast<int>(b));
      return true;
    case character:
      if (text[0] == 0) return false;
      // Without the cast, a character above 0x7F would be stored as a negative word where char is
      // signed, and fieldText would then show it as empty.
      config_set_word(d.words + 2 * f.word, static_cast<uint8_t>(text[0]));
      return true;
    case titleText: config_set_text(d.title, CONFIG_TITLE_LINE_SIZE, text); return true;
  }
  return false;
}

int valueCol(const Field& f) { return 2 + vis_len(f.label); }
// The title text scrolls in the cells left before the frame.
int fieldWidth(const Field& f) { return f.kind == titleText ? 78 - valueCol(f) : f.maxlen; }

void showField(const DocPart& d, int i) {
  char text[CONFIG_TITLE_LINE_SIZE];
  fieldText(d, fields[i], text);
  int col = valueCol(fields[i]), width = fieldWidth(fields[i]);
  int n = static_cast<int>(std::strlen(text));
  for (int j = 0; j < width; ++j)
    win_show_cell(j < n ? static_cast<uint8_t>(text[j]) : ' ', &scr, firstRow + i, col + j, attr_normal);
}

}  // namespace

// Checks the rules between words, which the ranges of single fields cannot express, and stops at
// the first one broken. It returns that rule's message and sets *field to the form field to go
// back to. With a null result *field has no meaning, although it has been written.
const char* document_check(const uint8_t* words, int* field) {
  DocPart d;
  // Only the words are filled in; the title in d stays unset and must not be read here.
  std::memcpy(d.words, words, sizeof d.words);
  int w0 = word(d, DOC_LINES_PER_PAGE), w1 = word(d, DOC_TOP_MARGIN), w2 = word(d, DOC_BOTTOM_MARGIN);
  int w3 = word(d, DOC_LEFT_BORDER), w4 = word(d, DOC_RIGHT_BORDER), w5 = word(d, DOC_INDENT);
  int w9 = word(d, DOC_NUMBERED_LINE_PLACE);
  if (w3 >= w4) {
    *field = fieldLeftBorder;
    return "Правая граница должна быть больше левой!"_t;
  }
  // Margins that fill the page exactly still pass: 30 + 30 lines on a page of 60.
  if (w1 + w2 > w0) {
    *field = fieldTopMargin;
    return "Сумма строк верхнего и нижнего полей превышает число строк на страницe!"_t;
  }
  // The indent may equal the distance between the borders: with borders 10 and 70, 60 passes and
  // 61 does not.
  if (w4 - w3 < w5) {
    *field = fieldIndent;
    return "Позиция красной строки вне границ строки!"_t;
  }
  *field = fieldTitlePlace;
  if (w9 > 0 && w9 > w1) return "В верхнем поле нет места для данной титульной строки!"_t;
  // A positive place is measured against the top margin, any other against the bottom one by its
  // size: with a bottom margin of 4, −4 passes and −5 does not.
  if (w9 <= 0 && -w9 > w2) return "В нижнем поле нет места для данной титульной строки!"_t;
  return nullptr;
}

int document_parameters() {
  DocPart d;
  std::memcpy(&d, setup.block.docParams, sizeof d);
  bool changed = false;

  static const char* const help[3] = {helpMove, helpEdit, helpLeave};
  form_screen("параметров документа"_t, help);
  for (int i = 0; i < fieldCount; ++i) {
    win_show_text(fields[i].label, &scr, firstRow + i, 2, attr_normal);
    showField(d, i);
  }

  int field = 0;
  for (;;) {
    const Field& f = fields[field];
    char shown[CONFIG_TITLE_LINE_SIZE], text[CONFIG_TITLE_LINE_SIZE];
    fieldText(d, f, shown);
    std::strcpy(text, shown);
    uint16_t key;
    for (;;) {
      key = edit_field(text, f.maxlen, fieldWidth(f), &scr, firstRow + field, valueCol(f), attr_hint, f.test,
                       formExitKeys);
      // A value left as it was shown is kept as the block has it, even one
      // outside the field's range or cut to its size.
      if (std::strcmp(text, shown) == 0) break;
      DocPart before = d;
      if (takeText(d, f, text)) {
        // Text that differs from what was shown but gives the same bytes is no change. Once set,
        // changed stays set, so a value altered and later restored still leads to the question.
        if (std::memcmp(&before, &d, sizeof d) != 0) changed = true;
        break;
      }
      beep();
    }
    showField(d, field);
    if (key != KEY_ESC) {
      field = form_next_field(field, key, fieldCount);
      continue;
    }
    if (!changed) return 0;
    int back;
    // The check runs only after a change, so a block that already breaks these rules can be looked
    // at and left with Esc.
    if (const char* message = document_check(d.words, &back)) {
      msg_box(message);
      field = back;
      continue;
    }
    if (ask_save_changes() != 1) return 0;
    std::memcpy(setup.block.docParams, &d, sizeof d);
    return 1;
  }
}
