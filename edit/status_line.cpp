// Row 0: line, column, insert or replace, the output name.
#include <cstdio>
#include <cstring>

#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/editor.h"
#include "lib/screen.h"
#include "lib/text.h"

namespace {
// The line number fills columns 26–33 (four at least, right-aligned); longer
// numbers reach back to column 25 so they never touch "Колонка".
void showLineNumber() {
  uint8_t a = editor.attrStatus;
  char digits[24];
  int n = std::snprintf(digits, sizeof digits, "%ld", editor.lineNumber);
  for (int c = 25; c < 34; ++c) putCell(' ', 0, c, a);
  int start = n <= 4 ? 26 + 4 - n : n <= 8 ? 26 : 34 - n;
  if (start < 25) {
    start = 25;
    n = 9;
  }
  for (int i = 0; i < n; ++i) putCell(static_cast<uint8_t>(digits[i]), 0, start + i, a);
}

void showColumn() {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%3d", editor.cursorCol);
  for (int c = 41; c < 49; ++c) putCell(' ', 0, c, editor.attrStatus);
  showText(digits, 0, 42, editor.attrStatus);
}

void showMode() {
  showText((editor.editFlags & flagReplace) ? "Замена "_t : "Вставка"_t, 0, 49, editor.attrStatus);
}

void showFixed() {
  uint8_t a = editor.attrStatus;
  for (int c = 0; c < screen_cols; ++c) putCell(' ', 0, c, a);
  showText("Строка"_t, 0, 19, a);
  showText("Колонка"_t, 0, 34, a);
  // The name is cut at the screen's edge.
  char name[screen_cols - 65 + 1] = {};
  std::memcpy(name, editor.outputName, strnlen(editor.outputName, sizeof name - 1));
  showText(name, 0, 65, a);
}
}  // namespace

void showStatus(int what, int parts) {
  bool document = editor.editFlags & flagDocument;
  if (what == 0) what = document ? 3 : 1;
  if ((what & 2) && document) showRuler();
  if (!(what & 1)) return;
  if (parts & 8) {
    showFixed();
    parts |= 7;
  }
  if (parts & 1) showLineNumber();
  if (parts & 2) showColumn();
  if (parts & 4) showMode();
}
