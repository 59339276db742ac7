// headerDialog: the header lines .04–.17 taken out of the text, edited on one
// screen and put back, the empty ones left out.
#include "edit/header_dialog.h"

#include <cstring>
#include <string>

#include "edit/dialog_field.h"
#include "edit/dialogue.h"
#include "edit/document.h"
#include "edit/editor.h"
#include "edit/text_window.h"
#include "lib/text.h"

namespace {
// Rows 2 to 5 hold the single fields and rows 7 to 16 the keys, so lastRow must stay firstKeyRow +
// headerKeyCount - 1.
constexpr int firstRow = 2, headingRow = 6, firstKeyRow = 7, lastRow = 16;

// Each array is one byte longer than the width rowField gives for it, which leaves room for the
// closing zero.
struct HeaderFields {
  char name[41], author[21], department[4], position[6];
  char keys[headerKeyCount][11];
};
HeaderFields fields;

// text points into the shared fields, so an edit through a RowField is kept when the dialog moves
// to another row.
struct RowField {
  char* text;
  int width;
  int line;  // the header line it is written to
};

// The field edited on a screen row (2–5 and 7–16).
RowField rowField(int row) {
  switch (row) {
    case 2: return {fields.name, 40, headerNameLine};
    case 3: return {fields.author, 20, headerAuthorLine};
    case 4: return {fields.department, 3, headerDepartmentLine};
    case 5: return {fields.position, 5, headerPositionLine};
    // The heading row would give k = -1 here, so callers must skip it.
    default: {
      int k = row - firstKeyRow;
      return {fields.keys[k], 10, headerFirstKeyLine + k};
    }
  }
}

// Goes through the screen row so that buffers and widths are set in rowField alone; the third key
// line becomes row 9 and thus keys[2].
RowField lineField(int line) {
  switch (line) {
    case headerNameLine: return rowField(2);
    case headerAuthorLine: return rowField(3);
    case headerDepartmentLine: return rowField(4);
    case headerPositionLine: return rowField(5);
    default: return rowField(firstKeyRow + line - headerFirstKeyLine);
  }
}

// The column where input fields start. strlen serves as a width in cells, so the texts must have
// one byte per character; the 23-character heading gives 23 / 2 + 20 = 31.
int promptColumn() {
  const char* texts[] = {"Имя документа:"_t, "Автор документа:"_t, "Классификационные ключи"_t,
                         "Отдел:"_t, "Должность:"_t};
  int longest = 0;
  for (const char* t : texts) {
    int n = static_cast<int>(std::strlen(t));
    if (n > longest) longest = n;
  }
  return longest / 2 + 20;
}

void readHeaderLines() {
  // fields outlives the dialog, so values from an earlier run must be wiped, or they would be
  // written into this text.
  std::memset(&fields, 0, sizeof fields);
  while (!atTextEnd()) {
    int n = formatLineNumber(textWindow.lineStart);
    if (n < headerFirstLine || n > headerLastLine) break;
    RowField f = lineField(n);
    // A longer line (edited with the format lines shown) is cut to its field.
    const char* text = textWindow.lineStart + 3;
    size_t len = strnlen(text, static_cast<size_t>(f.width));
    std::memcpy(f.text, text, len);
    f.text[len] = 0;
    // The line is taken only after its text has been copied, since text points into the window. If
    // a number occurs twice, the later line wins.
    takeLine(nullptr);
  }
}

void drawDialog(int c) {
  clearScreen();
  const char* prompts[] = {"Имя документа:"_t, "Автор документа:"_t, "Отдел:"_t, "Должность:"_t};
  for (int i = 0; i < 4; ++i) {
    int n = static_cast<int>(std::strlen(prompts[i]));
    showText(prompts[i], firstRow + i, c - n, editor.attrText);
  }
  const char* heading = "Классификационные ключи"_t;
  showText(heading, headingRow, c - static_cast<int>(std::strlen(heading)) + 10, editor.attrNote);
  for (int k = 0; k < headerKeyCount; ++k) {
    // Right-aligns the number in two cells: k = 8 gives " 9:" and k = 9 gives "10:". The fixed '1'
    // holds only up to 19.
    char label[4] = {static_cast<char>(k + 1 < 10 ? ' ' : '1'), static_cast<char>('0' + (k + 1) % 10), ':', 0};
    showText(label, firstKeyRow + k, c - 3, editor.attrText);
  }
  for (int row = firstRow; row <= lastRow; ++row) {
    if (row == headingRow) continue;
    RowField f = rowField(row);
    // Blanks in the field colour show the full width, even where the text is shorter or empty.
    for (int i = 0; i < f.width; ++i) putCell(' ', row, c + i, editor.attrField);
    showText(f.text, row, c, editor.attrField);
  }
}

void writeHeaderLines() {
  // The keys go between author and department here, unlike on the screen, where they come last.
  const int order[] = {headerNameLine, headerAuthorLine, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                       headerDepartmentLine, headerPositionLine};
  for (int line : order) {
    RowField f = lineField(line);
    // Clearing a field in the dialog therefore removes its header line from the text.
    if (!f.text[0]) continue;
    std::string text = ".";
    // Two digits are always written, as in ".07", because readHeaderLines skips exactly three
    // characters before the value.
    text += static_cast<char>('0' + line / 10);
    text += static_cast<char>('0' + line % 10);
    text += f.text;
    insertLine(text.c_str());
  }
}
}  // namespace

void headerDialog() {
  // From here the header lines exist only in fields, so every way out of the loop must reach
  // writeHeaderLines.
  readHeaderLines();
  int c = promptColumn();
  drawDialog(c);
  int row = firstRow;
  for (;;) {
    RowField f = rowField(row);
    int exit = dialogField(f.text, f.width, row, c);
    if (exit == fieldDown) {
      // Steps over the heading row, from 5 to 7, and wraps from 16 to 2; the branch for moving up
      // mirrors this.
      row = row == 5 ? firstKeyRow : row == lastRow ? firstRow : row + 1;
    } else if (exit == fieldUp) {
      row = row == firstKeyRow ? 5 : row == firstRow ? lastRow : row - 1;
    } else if (exit == 0x5A) {
      fieldHelp();
      drawDialog(c);
    } else {
      // Any other exit code ends the dialog with the edits kept; there is no way to cancel.
      break;
    }
  }
  writeHeaderLines();
  cursorShape(0);
}
