// The three windows of the dialogue: where, how and what to print.
#include <cstdio>
#include <cstring>

#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "print/dialogue.h"
#include "print/print_config.h"
#include "print/run_control.h"

static uint8_t normalAttr() { return printColour(COLOUR_NORMAL); }

// A text into a buffer of `size` bytes, cut to fit.
static void copyText(char* out, int size, const char* text) {
  // One byte is reserved for the NUL, so size must be at least 1.
  size_t n = strnlen(text, static_cast<size_t>(size - 1));
  std::memcpy(out, text, n);
  out[n] = 0;
}
static uint8_t highlightAttr() { return printColour(COLOUR_MARKED); }

// Draws a column of items with the current one highlighted.
static void drawItems(DialogueWindow* w, const char* const* items, int count, int current) {
  for (int i = 0; i < count; ++i) {
    windowClear(w, i, 0, i, w->cols);
    windowWrite(w, i, 1, items[i], i == current ? highlightAttr() : normalAttr());
  }
}

// Wraps at both ends: with three items, Up from 0 gives (0 + 3 - 1) % 3 = 2 and Down from 2 gives
// 0. Any key but Up counts as Down, so callers test the key first.
static int moved(uint16_t k, int item, int count) {
  return k == KEY_UP ? (item + count - 1) % count : (item + 1) % count;
}

// A key on one of the three choices without its field: Up and Down move, a
// leaving key ends the window (true), any other gives the tone.
static bool leavesChoice(uint16_t k, int* item) {
  if (k == KEY_UP || k == KEY_DOWN) {
    *item = moved(k, *item, 3);
    return false;
  }
  if (isLeavingKey(k)) return true;
  printTone();
  return false;
}

// ---- "Куда выводить" ------------------------------------------------------------------

enum : int { OUTPUT_NAME_WIDTH = 26 };
static const char* const whereItems[] = {"На принтер"_t, "На терминал"_t, "В файл:"_t};
// Parallel to whereItems: the chosen row indexes both arrays, and whereItem turns a kind back into
// its row. The windows also test for row 2 by number, so a reordering has to change all of these.
static const char outputKinds[] = {OUTPUT_PRINTER, OUTPUT_TERMINAL, OUTPUT_FILE};

static int whereItem() {
  return printJob.outputKind == OUTPUT_TERMINAL ? 1 : printJob.outputKind == OUTPUT_FILE ? 2 : 0;
}

void drawWhereWindow() {
  DialogueWindow* w = &dialogue.where;
  int item = whereItem();
  drawItems(w, whereItems, 3, item);
  // The name row is cleared whatever the choice, so a file name doesn't stay on the screen after a
  // change to the printer or terminal.
  windowClear(w, 3, 0, 3, w->cols);
  if (item == 2)
    showField(windowScreenRow(w, 3), windowScreenCol(w, 1), OUTPUT_NAME_WIDTH, printJob.outputFile, normalAttr());
}

// Choice and name are edited in local copies; printJob is written only after the loop, and the
// window is then redrawn from it. The returned key tells the caller what to do next.
uint16_t whereWindow() {
  DialogueWindow* w = &dialogue.where;
  int item = whereItem();
  char name[OUTPUT_NAME_WIDTH + 1];
  int kept = static_cast<int>(std::strlen(printJob.outputFile));
  if (kept > OUTPUT_NAME_WIDTH) kept = OUTPUT_NAME_WIDTH;
  std::memcpy(name, printJob.outputFile, static_cast<size_t>(kept));
  name[kept] = 0;
  uint16_t k;
  for (;;) {
    drawItems(w, whereItems, 3, item);
    if (item == 2) {
      k = editField(windowScreenRow(w, 3), windowScreenCol(w, 1), OUTPUT_NAME_WIDTH, FIELD_FILE_NAME, name);
      // F10 leaves at once, ahead of the checks that Enter and F1 to F7 have to pass.
      if (k == KEY_F10) break;
      if (k == KEY_UP || k == KEY_DOWN) {
        // Moving off the file row drops the typed name, so coming back to it starts with an empty
        // field.
        name[0] = 0;
        windowClear(w, 3, 0, 3, w->cols);
        item = moved(k, item, 3);
        continue;
      }
      // The output may never be a file the run reads: printing would truncate it.
      if (name[0] && validFileName(name) && !outputIsInput(name)) break;
      printTone();
      continue;
    }
    k = dialogueKey();
    if (leavesChoice(k, &item)) break;
  }
  // A printer or terminal choice also empties the stored file name, so a name never stands beside
  // another output kind after this window.
  printJob.outputKind = outputKinds[item];
  std::snprintf(printJob.outputFile, sizeof printJob.outputFile, "%s", item == 2 ? name : "");
  drawWhereWindow();
  return k;
}

// ---- "Как выводить" ---------------------------------------------------------------------

enum : int { COLUMN_FIELD = 9, COLUMN_WIDTH = 3, COLUMN_MAX = 126 };
static const char* const howItems[] = {"Нормально"_t, "Нечетные/четные страницы"_t, "Вторая колонна с"_t};

// Any manner other than the two constants is itself the start column of the second column, hence
// the fallback to row 2.
static int howItem() {
  return printJob.manner == PRINT_MANNER_NORMAL ? 0 : printJob.manner == PRINT_MANNER_EVEN_ODD ? 1 : 2;
}

static void drawColumnRow(DialogueWindow* w, bool shown, const char* digits) {
  windowClear(w, 3, 0, 3, w->cols);
  if (!shown) return;
  windowWrite(w, 3, 1, "позиции"_t, normalAttr());
  showField(windowScreenRow(w, 3), windowScreenCol(w, COLUMN_FIELD), COLUMN_WIDTH, digits, normalAttr());
}

void drawHowWindow() {
  DialogueWindow* w = &dialogue.how;
  int item = howItem();
  drawItems(w, howItems, 3, item);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%d", printJob.manner);
  drawColumnRow(w, item == 2, digits);
}

// The column lives in two places: printJob.manner while two columns are chosen, and
// dialogue.secondColumn, which remembers it when the user switches to another manner and back,
// even between visits to this window.
uint16_t howWindow() {
  DialogueWindow* w = &dialogue.how;
  int item = howItem();
  if (item == 2) dialogue.secondColumn = printJob.manner;
  char digits[COLUMN_WIDTH + 1] = "";
  // Without a remembered column the field starts empty. The limit of 126 keeps the number within
  // three digits and the NUL.
  if (dialogue.secondColumn > 0 && dialogue.secondColumn <= COLUMN_MAX)
    std::snprintf(digits, sizeof digits, "%d", dialogue.secondColumn);
  uint16_t k;
  for (;;) {
    drawItems(w, howItems, 3, item);
    drawColumnRow(w, item == 2, digits);
    if (item == 2) {
      k = editField(windowScreenRow(w, 3), windowScreenCol(w, COLUMN_FIELD), COLUMN_WIDTH, FIELD_DIGITS, digits);
      // The manner is one byte in which 127 means odd/even pages: only 1–126 are columns.
      long v = fieldNumber(digits, COLUMN_MAX);
      // Stored before the key is looked at, so a valid number survives Up, Down and F10 too. An
      // invalid one leaves the earlier column in place.
      if (v >= 1) dialogue.secondColumn = static_cast<int>(v);
      if (k == KEY_F10) break;
      if (k == KEY_UP || k == KEY_DOWN) {
        item = moved(k, item, 3);
        continue;
      }
      // "64" ends the window; "0" gives 0 and "127" gives -1, and both get the tone and another
      // edit.
      if (v >= 1) break;
      printTone();
      continue;
    }
    k = dialogueKey();
    if (leavesChoice(k, &item)) break;
  }
  // If two columns were chosen but no valid column is known, as after F10 on an empty field, none
  // of the branches applies. The manner stays as it was and the redraw shows that one.
  if (item == 0) printJob.manner = PRINT_MANNER_NORMAL;
  else if (item == 1) printJob.manner = PRINT_MANNER_EVEN_ODD;
  else if (dialogue.secondColumn >= 1) printJob.manner = static_cast<uint8_t>(dialogue.secondColumn);
  drawHowWindow();
  return k;
}

// ---- "Что выводить" -----------------------------------------------------------------------

enum : int {
  // The first eleven values, 0 to 10, are at once the inner row of a field and its index in
  // whatFields, so enum, table and window rows must change together. WHAT_EXTRA_LABEL is a row
  // without a value.
  WHAT_COPIES, WHAT_FIRST_PAGE, WHAT_LAST_PAGE, WHAT_FIRST_NUMBER, WHAT_PARAGRAPH, WHAT_DOCUMENT,
  WHAT_EXTRA_LABEL, WHAT_EXTRA_FIRST, WHAT_EXTRA_LAST = WHAT_EXTRA_FIRST + 3,
  NUMBER_COLUMN = 28, DOCUMENT_COLUMN = 7,
  PAGE_MAX = 32767,  // page numbers are 16-bit signed
  COPIES_MAX = 99,
};

// Width 0 marks a row that is only a label; an empty label marks a row that is only a field. The
// drawing functions go by these two instead of by row numbers.
struct WhatField {
  const char* label;
  int col, width;
  FieldKind kind;
};
static const WhatField whatFields[] = {
    {"Число копий:"_t, NUMBER_COLUMN, 2, FIELD_DIGITS},
    {"Начальная страница:"_t, NUMBER_COLUMN, 9, FIELD_DIGITS},
    {"Последняя страница:"_t, NUMBER_COLUMN, 9, FIELD_DIGITS},
    {"Номер первой страницы:"_t, NUMBER_COLUMN, 9, FIELD_DIGITS},
    {"Начальный номер параграфа:"_t, NUMBER_COLUMN, 10, FIELD_TEXT},
    {"Файл:"_t, DOCUMENT_COLUMN, 12, FIELD_FILE_NAME},
    {"Дополнительные файлы:"_t, 0, 0, FIELD_TEXT},
    {"", 1, 38, FIELD_FILE_NAME},
    {"", 1, 38, FIELD_FILE_NAME},
    {"", 1, 38, FIELD_FILE_NAME},
    {"", 1, 38, FIELD_FILE_NAME},
};

// The value of a field as text.
static void fieldValue(int f, char* out, int size) {
  // The additional files take the default branch: row 7 reads extraFiles[0] and row 10
  // extraFiles[3].
  const PrintJob& j = printJob;
  switch (f) {
    case WHAT_COPIES: std::snprintf(out, size, "%d", j.copies); break;
    case WHAT_FIRST_PAGE: std::snprintf(out, size, "%d", j.firstPage); break;
    case WHAT_LAST_PAGE: std::snprintf(out, size, "%d", j.lastPage); break;
    case WHAT_FIRST_NUMBER: std::snprintf(out, size, "%d", j.firstNumber); break;
    case WHAT_PARAGRAPH: copyText(out, size, j.paragraphNumber); break;
    case WHAT_DOCUMENT: copyText(out, size, j.documentName); break;
    case WHAT_EXTRA_LABEL: out[0] = 0; break;
    default: copyText(out, size, j.extraFiles[f - WHAT_EXTRA_FIRST]); break;
  }
}

static void showWhatField(int f, uint8_t attr) {
  const WhatField& d = whatFields[f];
  if (d.width == 0) return;
  char value[96];
  fieldValue(f, value, sizeof value);
  DialogueWindow* w = &dialogue.what;
  showField(windowScreenRow(w, f), windowScreenCol(w, d.col), d.width, value, attr);
}

void drawWhatWindow() {
  DialogueWindow* w = &dialogue.what;
  for (int f = 0; f <= WHAT_EXTRA_LAST; ++f) {
    if (whatFields[f].label[0]) windowWrite(w, f, 1, whatFields[f].label, normalAttr());
    showWhatField(f, normalAttr());
  }
}

// Checks a field's new text and stores it: false when refused (the tone or the
// message already given).
static bool acceptWhatField(int f, const char* text, const char* shown) {
  PrintJob& j = printJob;
  long v = -1;
  switch (f) {
    case WHAT_COPIES:
      v = fieldNumber(text, COPIES_MAX);
      if (v < 1) break;
      j.copies = static_cast<int>(v);
      return true;
    case WHAT_FIRST_PAGE:
      v = fieldNumber(text, PAGE_MAX);
      if (v < 0) break;
      j.firstPage = static_cast<int>(v);
      // With number 3 and pages 5 to 10, typing 12 moves the last page to 12, and typing 2 moves
      // the first number down to 2.
      if (j.firstPage > j.lastPage) j.lastPage = j.firstPage;
      if (j.firstPage < j.firstNumber) j.firstNumber = j.firstPage;
      return true;
    case WHAT_LAST_PAGE:
      v = fieldNumber(text, PAGE_MAX);
      if (v < j.firstPage) break;
      j.lastPage = static_cast<int>(v);
      return true;
    case WHAT_FIRST_NUMBER:
      v = fieldNumber(text, PAGE_MAX);
      if (v < 0) break;
      j.firstNumber = static_cast<int>(v);
      // With number 1 and pages 1 to 4, typing 8 moves both pages to 8.
      if (j.firstNumber > j.firstPage) j.firstPage = j.firstNumber;
      if (j.firstNumber > j.lastPage) j.lastPage = j.firstNumber;
      return true;
    case WHAT_PARAGRAPH:
      if (!validParagraphNumber(text)) break;
      std::snprintf(j.paragraphNumber, sizeof j.paragraphNumber, "%s", text);
      return true;
    case WHAT_DOCUMENT:
    default: {
      bool document = f == WHAT_DOCUMENT;
      char* value = document ? j.documentName : j.extraFiles[f - WHAT_EXTRA_FIRST];
      // A name longer than the field, passed over unchanged, stays whole.
      const char* name = std::strcmp(text, shown) == 0 ? value : text;
      // The document has to be named and readable; an additional file may be left empty, which
      // frees its slot.
      if ((document || name[0]) && !opensForReading(name)) {
        printMessage(MESSAGE_CANNOT_OPEN);
        return false;
      }
      // An unchanged name is still in place and is not copied onto itself. The size of
      // documentName is the limit for the additional names as well, so their arrays must be no
      // smaller.
      if (name != value) copyText(value, sizeof j.documentName, name);
      return true;
    }
  }
  printTone();
  return false;
}

// Unlike the other two windows, this one stores each field as soon as it is left, so fields
// already passed keep their new values when F10 ends the window.
uint16_t whatWindow() {
  DialogueWindow* w = &dialogue.what;
  int f = WHAT_COPIES;
  for (;;) {
    const WhatField& d = whatFields[f];
    char shown[48], text[48];
    fieldValue(f, text, sizeof text);
    if (static_cast<int>(std::strlen(text)) > d.width) text[d.width] = 0;
    // Keeps the text as offered for editing, already cut to the field; acceptWhatField compares
    // against it to see whether the user changed anything.
    std::memcpy(shown, text, sizeof shown);
    uint16_t k = editField(windowScreenRow(w, f), windowScreenCol(w, d.col), d.width, d.kind, text);
    // The text typed in the current field is dropped: nothing is stored, and the field is redrawn
    // from printJob.
    if (k == KEY_F10) {
      showWhatField(f, normalAttr());
      return k;
    }
    // A refused field is edited again from its stored value, since the loop reloads the text; what
    // was typed is gone.
    if (!acceptWhatField(f, text, shown)) continue;
    // Storing one page number may have changed the others, so all rows from the copies to the
    // document are shown again.
    for (int g = WHAT_COPIES; g <= WHAT_DOCUMENT; ++g) showWhatField(g, normalAttr());
    if (isEnterKey(k) || k == KEY_DOWN) {
      // Down goes from row 5 to row 7, past the label row, and from row 10 back to row 0; Up takes
      // the same way in reverse.
      f = f == WHAT_DOCUMENT ? WHAT_EXTRA_FIRST : f == WHAT_EXTRA_LAST ? WHAT_COPIES : f + 1;
    } else if (k == KEY_UP) {
      f = f == WHAT_EXTRA_FIRST ? WHAT_DOCUMENT : f == WHAT_COPIES ? WHAT_EXTRA_LAST : f - 1;
    } else {
      // F1 to F7 get here only after the field was accepted, so the caller can act on stored
      // values.
      return k;
    }
  }
}
