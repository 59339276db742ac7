// formatMenu with its number, fraction and title text items, and command
// 0x33 that writes the changed values above the cursor.
#include "edit/format_menu.h"

#include <cstdio>
#include <cstring>

#include "edit/command_table.h"
#include "edit/dialog_field.h"
#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/document.h"
#include "edit/editor.h"
#include "edit/format_commands.h"
#include "edit/text_moves.h"
#include "lib/text.h"

// Index of the title character shown in column 0. It moves in steps of titleStep, and
// titleTextField sets it to 0 on entry and leaves it at 0.
int titleScroll = 0;

namespace {
// A seven-cell fraction field starting at column 73 ends exactly in column 79, the last of the
// row.
constexpr int valueColumnMax = 73;
constexpr int intervalMax = 32767;
// One byte of the title buffer is kept for the terminator.
constexpr int titleLimit = titleTextSize - 1;
constexpr int titleWindow = 80, titleStep = 32;
constexpr int titleLabelWidth = 20;

// The index is at once the screen row and the item number used by editItem, so a new label in the
// middle shifts both.
const char* const valueLabels[8] = {
    "число строк на странице:"_t, "Верхнее поле:"_t, "Нижнее поле:"_t, "Левая граница строки:"_t,
    "Правая граница строки:"_t, "Позиция красной строки:"_t, "Интервал между титульными строками:"_t,
    "Интервал между строками текста:"_t,
};
constexpr int valueCells[8] = {2, 1, 1, 3, 3, 3, 7, 7};

int valueColumn = 0;  // computed at the first use

int len(const char* s) { return static_cast<int>(std::strlen(s)); }

int columnOfValues() {
  if (valueColumn) return valueColumn;
  int sum = 0;
  for (const char* t : valueLabels) sum += len(t);
  // Halfway between the average label length and the rightmost allowed column: an average of 27
  // gives (27 + 73) / 2 = 50. Labels are drawn to end just before this column.
  valueColumn = (sum / 8 + valueColumnMax) / 2;
  if (valueColumn > valueColumnMax) valueColumn = valueColumnMax;
  return valueColumn;
}

const char* numberingLabel() { return "Вывод титульных строк:"_t; }
// The extra column holds the fixed minus sign; the field itself is only the digit after it.
int numberingColumn() { return len(numberingLabel()) + 1; }
int modeColumn() { return titleLabelWidth + 5 + len("Вывод:"_t) + 1; }
int placeColumn() { return modeColumn() + 4 + len("В строке:"_t); }
int alignColumn() { return placeColumn() + 5 + len("Положение в строке:"_t); }

// `out` needs at least 12 bytes. With blankZero a zero is shown as an empty field, which
// readNumberText reads back as 0.
void numberText(long v, bool blankZero, char* out) {
  if (v == 0 && blankZero)
    out[0] = 0;
  else
    std::snprintf(out, 12, "%ld", v);
}

// Into the 7 cells of the item (out of 8 bytes); an interval written longer
// by hand elsewhere is cut there.
void fractionText(int n, int d, char* out) {
  char text[16];
  if (d == 1)
    std::snprintf(text, sizeof text, "%d", n);
  else
    std::snprintf(text, sizeof text, "%d/%d", n, d);
  std::memcpy(out, text, 7);
  out[7] = 0;
}

void showField(const char* text, int cells, int row, int col) {
  // Blanking the whole field first removes the tail of a longer value shown before.
  for (int i = 0; i < cells; ++i) putCell(' ', row, col + i, editor.attrField);
  showText(text, row, col, editor.attrField);
}

// Draws at most 80 characters from `scroll` on and clears the rest of the row: a text of 100 with
// scroll 32 fills columns 0 to 67.
void drawTitleText(int row, const char* text, int scroll) {
  int n = len(text) - scroll;
  if (n < 0) n = 0;
  if (n > titleWindow) n = titleWindow;
  for (int i = 0; i < n; ++i) putCell(static_cast<uint8_t>(text[scroll + i]), row, i, editor.attrField);
  clearRow(row, n);
}

void drawMenu() {
  clearScreen();
  const DocFormat& f = docFormat;
  int c = columnOfValues();
  char text[16];
  for (int i = 0; i < 8; ++i) showText(valueLabels[i], i, c - len(valueLabels[i]), editor.attrText);
  const int16_t values[6] = {f.linesPerPage, f.topField, f.bottomField, f.leftBorder, f.rightBorder, f.redLine};
  for (int i = 0; i < 6; ++i) {
    // Only the two page fields, rows 1 and 2, show zero as blank, matching the blankZero arguments
    // in editItem.
    numberText(values[i], i == 1 || i == 2, text);
    showField(text, valueCells[i], i, c);
  }
  fractionText(f.titleIntervalN, f.titleIntervalD, text);
  showField(text, 7, 6, c);
  fractionText(f.textIntervalN, f.textIntervalD, text);
  showField(text, 7, 7, c);

  const char* title = "Т И Т У Л Ь Н Ы Е   С Т Р О К И"_t;
  showText(title, 9, (80 - len(title)) / 2, editor.attrText);
  showText(numberingLabel(), 11, 0, editor.attrText);
  putCell('-', 11, numberingColumn() - 1, editor.attrField);
  // Modes are stored negative, so '0' - (-2) gives the digit '2' after the fixed minus sign.
  putCell(static_cast<uint8_t>('0' - f.numberingMode), 11, numberingColumn(), editor.attrField);
  showText("-1 - да, -2 - нет, -3 - после текущей страницы"_t, 12, 5, editor.attrText);
  showText("Положение в строке:"_t, 13, 0, editor.attrText);
  showText(" 0 - в центре, 1 - слева, -1 - справа,"_t, 14, 5, editor.attrText);
  showText(" 2 - на нечетных страницах слева,"_t, 15, 5, editor.attrText);
  showText("-2 - на нечетных страницах справа"_t, 16, 5, editor.attrText);
  for (int i = 0; i < 4; ++i) {
    // Each title takes two rows, settings and then text: the settings stand in rows 17, 19, 21 and
    // 23. editItem and placeItem use the same formula.
    int row = 17 + 2 * i;
    char label[32];
    if (i == 0) {
      std::snprintf(label, sizeof label, "%s", "Строка с нумерацией:"_t);
    } else {
      std::snprintf(label, sizeof label, "%s", "Титульная строка N :"_t);
      *std::strchr(label, 'N') = static_cast<char>('0' + i);
    }
    showText(label, row, titleLabelWidth - len(label), editor.attrText);
    showText("Вывод:"_t, row, titleLabelWidth + 5, editor.attrText);
    putCell('-', row, modeColumn() - 1, editor.attrField);
    putCell(static_cast<uint8_t>('0' - f.titleMode[i]), row, modeColumn(), editor.attrField);
    showText("В строке:"_t, row, modeColumn() + 4, editor.attrText);
    numberText(f.titlePlace[i], true, text);
    showField(text, 2, row, placeColumn());
    showText("Положение в строке:"_t, row, placeColumn() + 5, editor.attrText);
    numberText(f.titleAlign[i], false, text);
    showField(text, 2, row, alignColumn());
    drawTitleText(row + 1, f.titleText[i], 0);
  }
}

bool placeExists() { return docFormat.topField > 0 || docFormat.bottomField > 0; }

// Positive places lie in the top field, negative ones in the bottom field, and 0 is no place. With
// a top field of 3 and a bottom field of 2, the valid places are -2, -1, 1, 2 and 3.
bool placeValid(int place) { return place != 0 && place >= -docFormat.bottomField && place <= docFormat.topField; }

// The title whose place lies outside the fields while it is output, or -1.
int misplacedTitle() {
  // With no fields at all, or with numbering mode -2, no place is demanded of any title.
  if (!placeExists() || docFormat.numberingMode == -2) return -1;
  for (int i = 0; i < 4; ++i)
    if (docFormat.titleMode[i] != -2 && !placeValid(docFormat.titlePlace[i])) return i;
  return -1;
}

// Keeps the user in the field until the number is in range, then returns the key that left it. The
// value is stored at once, so the limits of later items follow it. `changes` gains the bit only
// when the value differs, and no bit is ever cleared here.
int numberItemOf(int row, int col, int width, int16_t& value, int min, int max, uint16_t bit,
                 uint16_t& changes, bool blankZero) {
  char text[12];
  numberText(value, blankZero, text);
  for (;;) {
    int exit = dialogField(text, width, row, col);
    long v = 0;
    // A blank field reads as 0, so it is accepted only where the range includes 0.
    if (readNumberText(text, v) && v >= min && v <= max) {
      if (v != value) {
        value = static_cast<int16_t>(v);
        changes |= bit;
      }
      return exit;
    }
    beepError();
  }
}

// A mode is stored negative and edited as its digit.
int modeItem(int row, int col, int16_t& mode, uint16_t bit, uint16_t& changes) {
  int16_t digit = static_cast<int16_t>(-mode);
  // The edit works on a positive copy with its own change mask, so the stored mode is written only
  // when the digit changed, with its sign restored: 3 is stored as -3.
  uint16_t mine = 0;
  int exit = numberItemOf(row, col, 1, digit, 1, 3, bit, mine, false);
  if (mine) {
    mode = static_cast<int16_t>(-digit);
    changes |= bit;
  }
  return exit;
}

int placeItem(int i, uint16_t& changes) {
  int row = 17 + 2 * i;
  uint16_t bit = static_cast<uint16_t>(formatTitle0 << i);
  if (!placeExists()) {
    // No place is valid: the item can be left, the stored place kept.
    char text[12];
    numberText(docFormat.titlePlace[i], true, text);
    int exit = dialogField(text, 2, row, placeColumn());
    // Whatever was typed is dropped, and the field shows the stored place again.
    numberText(docFormat.titlePlace[i], true, text);
    showField(text, 2, row, placeColumn());
    return exit;
  }
  for (;;) {
    int exit = numberItemOf(row, placeColumn(), 2, docFormat.titlePlace[i], -docFormat.bottomField,
                            docFormat.topField, bit, changes, true);
    // The range runs from the bottom field to the top field and so includes 0, which must be
    // refused separately. By then 0 is already stored, and the next turn opens a blank field.
    if (docFormat.titlePlace[i] != 0) return exit;
    beepError();
  }
}

int editItem(int item, uint16_t& changes) {
  DocFormat& f = docFormat;
  int c = columnOfValues();
  switch (item) {
    // The limits depend on each other so that at least one line is left between the fields: with
    // fields of 3 and 2 the page needs 6 lines or more. The cell width can be the tighter limit,
    // as one cell holds no field above 9.
    case 0: return numberItemOf(0, c, 2, f.linesPerPage, f.topField + f.bottomField + 1, 99, formatLinesPerPage, changes, false);
    case 1: return numberItemOf(1, c, 1, f.topField, 0, f.linesPerPage - f.bottomField - 1, formatTopField, changes, true);
    case 2: return numberItemOf(2, c, 1, f.bottomField, 0, f.linesPerPage - f.topField - 1, formatBottomField, changes, true);
    // The left border stays at least two columns short of the right one, the same bound
    // borderMoveCommand keeps: a right border of 70 allows 68.
    case 3: return numberItemOf(3, c, 3, f.leftBorder, 1, f.rightBorder - 2, formatLeftBorder, changes, false);
    case 4: return numberItemOf(4, c, 3, f.rightBorder, f.leftBorder + 2, maxLineColumn, formatRightBorder, changes, false);
    case 5: return numberItemOf(5, c, 2, f.redLine, 0, f.rightBorder - 2, formatRedLine, changes, false);
    case 6: return fractionItem(6, c, formatTitleInterval, changes, f.titleIntervalN, f.titleIntervalD);
    case 7: return fractionItem(7, c, formatTextInterval, changes, f.textIntervalN, f.textIntervalD);
    case 8: return modeItem(11, numberingColumn(), f.numberingMode, formatNumbering, changes);
    default: break;
  }
  // Items from 9 on come in fours: mode, place, alignment, text. Item 18 gives title (18 - 9) / 4
  // = 2 and remainder 1, the place on row 21.
  int i = (item - 9) / 4;
  int row = 17 + 2 * i;
  uint16_t bit = static_cast<uint16_t>(formatTitle0 << i);
  switch ((item - 9) % 4) {
    case 0: return modeItem(row, modeColumn(), f.titleMode[i], bit, changes);
    case 1: return placeItem(i, changes);
    case 2: return numberItemOf(row, alignColumn(), 2, f.titleAlign[i], -2, 2, bit, changes, false);
    default: return titleTextField(row + 1, f.titleText[i], bit, changes);
  }
}

// Returns -1 when there is nothing further down. A title with mode -2 has its other three items
// skipped, so 9 leads to 13; the last title is tested earlier, since 21 + 4 would pass the final
// item 24.
int itemDown(int item) {
  const DocFormat& f = docFormat;
  if (item == 8 && f.numberingMode == -2) return -1;
  if (item == 21 && f.titleMode[3] == -2) return -1;
  if (item == 24) return -1;
  if (item >= 9 && (item - 9) % 4 == 0 && f.titleMode[(item - 9) / 4] == -2) return item + 4;
  return item + 1;
}

int itemUp(int item) {
  if (item == 0) return -1;
  // Mirrors the skip in itemDown: from 17, with title 1 at mode -2, the step goes back to its mode
  // item 13.
  if ((item == 13 || item == 17 || item == 21) && docFormat.titleMode[(item - 9) / 4 - 1] == -2) return item - 4;
  return item - 1;
}
}  // namespace

// Text without digits is accepted as 0, unlike in answerValue. On false `value` is left untouched.
bool readNumberText(const char* text, long& value) {
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = *p == '-';
  if (negative) ++p;
  long v = 0;
  int digits = 0;
  // Digits past the sixth are counted but not added, so long input cannot overflow before it is
  // refused.
  for (; *p >= '0' && *p <= '9'; ++p)
    if (++digits <= 6) v = v * 10 + (*p - '0');
  while (*p == ' ') ++p;
  if (*p || digits > 6) return false;
  value = negative ? -v : v;
  return true;
}

// Both parts must lie within 0 to 32767 to fit their 16-bit fields, and a missing denominator
// means 1. `n` and `d` may be altered even when the result is false.
bool readFractionText(const char* text, long& n, long& d) {
  const char* p = text;
  while (*p == ' ') ++p;
  auto digitsAt = [&](long& out) {
    int count = 0;
    out = 0;
    // Adding stops once the limit is passed, so the number never grows beyond 327679, yet the
    // remaining digits are still consumed.
    for (; *p >= '0' && *p <= '9'; ++p, ++count)
      if (out <= intervalMax) out = out * 10 + (*p - '0');
    return count > 0 && out <= intervalMax;
  };
  if (!digitsAt(n)) return false;
  d = 1;
  if (*p == '/') {
    ++p;
    if (!digitsAt(d) || d == 0) return false;
    while (*p == ' ') ++p;
  }
  return *p == 0;
}

int numberItem(int row, int col, int width, int16_t& value, int min, int max, uint16_t bit, uint16_t& changes) {
  return numberItemOf(row, col, width, value, min, max, bit, changes, false);
}

int fractionItem(int row, int col, uint16_t bit, uint16_t& changes, int16_t& n, int16_t& d) {
  char text[8];
  fractionText(n, d, text);
  for (;;) {
    int exit = dialogField(text, 7, row, col);
    long vn = 0, vd = 1;
    if (readFractionText(text, vn, vd)) {
      // The parts are compared as typed, without reducing: 2/4 in place of 1/2 counts as a change.
      if (vn != n || vd != d) {
        n = static_cast<int16_t>(vn);
        d = static_cast<int16_t>(vd);
        changes |= bit;
      }
      return exit;
    }
    beepError();
  }
}

namespace {
// The drawing callbacks get only the field and a number from fieldStep, so the row reaches them
// through this variable.
int titleRow;

void redrawTitle(const FieldEdit& f, int) { drawTitleText(titleRow, f.text, titleScroll); }
void clearTitle(const FieldEdit& f, int) { drawTitleText(titleRow, f.text, titleScroll); }
}  // namespace

// Editing works on a copy, and `text` is written only on leaving and only if it differs. It must
// point to titleTextSize bytes.
int titleTextField(int row, char* text, uint16_t bit, uint16_t& changes) {
  char copy[titleTextSize];
  size_t n = strnlen(text, titleLimit);
  std::memcpy(copy, text, n);
  copy[n] = 0;
  FieldEdit f{copy, titleLimit, 0, 0};
  titleRow = row;
  titleScroll = 0;
  cursorShape(0);
  int exit = 0;
  while (!exit) {
    // Keeps the cursor inside the 80 columns: position 80 with scroll 0 moves the scroll to 32 and
    // the cursor to column 48; going back to position 31 returns the scroll to 0. The row is
    // redrawn only if the scroll changed.
    int scroll = titleScroll;
    while (f.p - titleScroll >= titleWindow) titleScroll += titleStep;
    while (titleScroll > f.p) titleScroll -= titleStep;
    if (scroll != titleScroll) drawTitleText(row, copy, titleScroll);
    setCursor(row, f.p - titleScroll);
    int c = readCommand(0);
    exit = fieldStep(f, c, editor.isCommand, redrawTitle, clearTitle);
  }
  // A title not being edited is shown from its first character, as drawMenu draws it.
  if (titleScroll != 0) {
    titleScroll = 0;
    drawTitleText(row, copy, 0);
  }
  if (std::strcmp(copy, text) != 0) {
    std::memcpy(text, copy, std::strlen(copy) + 1);
    changes |= bit;
  }
  return exit;
}

// Runs the items until a key other than up, down or help leaves one. The items write straight into
// docFormat, so the returned bits only tell which values changed.
uint16_t formatMenu() {
  uint16_t changes = 0;
  int item = 0;
  drawMenu();
  for (;;) {
    int exit = editItem(item, changes);
    if (exit == fieldDown || exit == fieldUp) {
      int next = exit == fieldDown ? itemDown(item) : itemUp(item);
      if (next < 0)
        beepError();
      else
        item = next;
    } else if (exit == cmdHelpIndex) {
      fieldHelp();
      drawMenu();
    } else {
      // A place that was valid can fall outside when a field shrinks later: place 3 after the top
      // field goes from 4 to 2. Hence the check on leaving the menu.
      int i = misplacedTitle();
      if (i >= 0) {
        // A title that is printed needs a place inside its fields.
        beepError();
        // 10 + 4 * i is the place item of title i, so the user lands on the value to correct.
        item = 10 + 4 * i;
        continue;
      }
      cursorShape(0);
      return changes;
    }
  }
}

void formatMenuCommand() {
  // The cursor is remembered as an offset into the line, because the left border may be different
  // after the menu.
  int offset = cursorOffset();
  int row = editor.cursorRow;
  // The old borders must be saved before formatMenu, which overwrites the current ones.
  docFormat.oldLeft = docFormat.leftBorder;
  docFormat.oldRight = docFormat.rightBorder;
  docFormat.oldRedLine = docFormat.redLine;
  uint16_t changes = formatMenu();
  writeFormatLines(changes);
  // Walks up to the line for the first text row, or as far as the text allows. From row 10 with
  // first row 2, eight moves are tried; if only five succeed, the cursor row becomes 7.
  int up = row - editor.firstRow, done = 0;
  while (done < up && moveUp()) ++done;
  editor.cursorRow = editor.firstRow + done;
  editor.cursorCol = leftBorder() + offset;
  clearScreen();
  displayClearImages();
  redrawAll(1);
}
