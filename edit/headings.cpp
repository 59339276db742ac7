// "Раздел/Пункт/Подпункт" and the column ranges of "Атрибуты" and
// "Изменение ширины символов".
#include "edit/headings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "edit/command_table.h"
#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/editor.h"
#include "edit/format_commands.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"
#include "lib/text.h"

namespace {
constexpr int headingLevelMax = 5;

// Asks the first and the last column; false (after the bell for a wrong
// value) when the command ends.
bool askRange(int& first, int& last) {
  char answer[4];
  const char* firstText = "Первая колонка:"_t;
  int n = askQuestion(firstText, answer, 3);
  if (n <= 0) return false;
  long v = answerValue(answer);
  if (v < leftBorder() || v > rightBorder()) {
    beepError();
    return false;
  }
  first = static_cast<int>(v);
  // The second question stands beside the first, four columns after its text.
  int col = static_cast<int>(std::strlen(firstText)) + 4;
  col += showText("Последняя колонка"_t, 0, col, editor.attrStatus);
  n = inputText(answer, 3, 0, col);
  if (inputCancelled || n == 0) return false;
  v = answerValue(answer);
  if (v < first || v > rightBorder()) {
    beepError();
    return false;
  }
  last = static_cast<int>(v);
  return true;
}

// A digit answer; a non-digit beeps and the question is asked again.
int askDigit(const char* question) {
  for (;;) {
    char answer[2];
    int n = askQuestion(question, answer, 1);
    if (n <= 0) return -1;
    if (answer[0] >= '0' && answer[0] <= '9') return answer[0] - '0';
    beepError();
  }
}
}  // namespace

void rangeLineText(const char* head, int digit, int first, int last, char* out) {
  std::snprintf(out, 12, "%.3s%d%03d%03d", head, digit, first, last);
}

void headingCommand() {
  editor.cursorCol = leftBorder();
  placeTextCursor();
  char answer[2];
  int n = askQuestion("Уровень раздела ( 1 - раздел, 2 - подраздел, 3 - пункт, 4 - подпункт, 5 ):"_t, answer, 1);
  endQuestion();
  if (n <= 0) return;
  int level = answer[0] - '0';
  if (level < 1 || level > headingLevelMax) {
    beepError();
    return;
  }
  // A heading on the empty line after the end gets a line of its own to number.
  if (atTextEnd()) {
    insertLine("");
    lineUp(1);
  }
  char line[8];
  insertLine(".343");
  std::snprintf(line, sizeof line, ".35%d", level);
  insertLine(line);
  // Back onto the two new lines and over them, so the heading is counted once.
  lineUp(2);
  passDown();
  drawLine(textWindow.lineStart, editor.cursorRow, leftBorder() - 1);
  const char* l = textWindow.lineStart;
  const char* dot = std::strchr(l, '.');
  int offset = 0;
  if (dot) {
    const char* blank = std::strchr(dot, ' ');
    if (blank) offset = static_cast<int>(blank - l) + 1;
  }
  editor.cursorCol = leftBorder() + offset;
}

void attributeCommand(int code) {
  bool index = code == cmdAttributes;
  int digit = askDigit(index ? "Номер атрибута или '0' - слово для индекса:"_t : "Номер атрибута:"_t);
  if (digit < 0) {
    endQuestion();
    return;
  }
  int first = 0, last = 0;
  bool ok = askRange(first, last);
  endQuestion();
  if (!ok) return;
  if (!index || digit != 0) {
    char line[12];
    rangeLineText(index ? ".37" : ".38", digit, first, last, line);
    insertFormatLine(line);
    return;
  }
  // Only the characters the line has: it may end before either column.
  int len = atTextEnd() ? 0 : lineLength();
  int from = first - leftBorder();
  int to = last - leftBorder() + 1;
  if (to > len) to = len;
  if (from >= to) {
    beepError();
    return;
  }
  std::string line = ".42";
  line.append(textWindow.lineStart + from, static_cast<size_t>(to - from));
  insertFormatLine(line.c_str());
}
