// The dispatch of the format commands and the simple ones: the two switches,
// contents lines, new page, blank lines and showing the format lines.
#include "edit/format_commands.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "edit/command_table.h"
#include "edit/dialog_field.h"
#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/document.h"
#include "edit/editor.h"
#include "edit/format_menu.h"
#include "edit/header_dialog.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"
#include "lib/screen.h"
#include "lib/text.h"

namespace {
constexpr int newPageLimit = 65;
constexpr int skipLinesLimit = 65;

// The question is ended before the answer is tested, so every way out has the status line and
// cursor back. An empty answer writes a bare ".34"; a typed 12 writes ".3412"; Escape writes
// nothing.
void newPageCommand() {
  char answer[3];
  int n = askQuestion("Задать число строк для проверки или \x0d:"_t, answer, 2);
  endQuestion();
  if (n < 0) return;
  if (n == 0) {
    insertFormatLine(".34");
    return;
  }
  // A malformed answer comes back as -1 and falls under the lower bound.
  long v = answerValue(answer);
  if (v < 1 || v > newPageLimit) return;
  char line[16];
  std::snprintf(line, sizeof line, ".34%d", static_cast<int>(v));
  insertFormatLine(line);
}

// Counts of 1 to 3 become real empty lines in the text, 4 to 65 become one format line: 5 gives
// ".365". An empty answer is treated like Escape.
void skipLinesCommand() {
  char answer[3];
  int n = askQuestion("число строк:"_t, answer, 2);
  endQuestion();
  if (n <= 0) return;
  long v = answerValue(answer);
  if (v >= 1 && v <= 3) {
    for (long i = 0; i < v; ++i) insertLine("");
    // The new lines went in above the cursor's line, so going up by their count puts the cursor on
    // the first of them, in the same screen row.
    lineUp(v);
    editor.cursorCol = leftBorder();
    redrawFromCursor();
    return;
  }
  if (v < 4 || v > skipLinesLimit) return;
  char line[16];
  std::snprintf(line, sizeof line, ".36%d", static_cast<int>(v));
  insertFormatLine(line);
}

// Past the leading lines as opening leaves them: ".01", the header lines and
// the date line, then the format block (and unknown lines among it).
void skipLeadingLines() {
  if (!atTextEnd() && std::strncmp(textWindow.lineStart, documentMark, documentMarkSize) == 0) lineDown(1);
  while (!atTextEnd()) {
    int n = formatLineNumber(textWindow.lineStart);
    if (n < headerFirstLine || n > headerDateLine) break;
    lineDown(1);
  }
  while (!atTextEnd() && formatLineNumber(textWindow.lineStart) >= 21) lineDown(1);
}

void showFormatCommand() {
  // Back to the top in the present mode first, so the borders and heading
  // numbers are those of the text's start again.
  while (stepUp() == 0) {
  }
  // The flag flips between the two walks: the way up had to undo lines under the old mode, the way
  // down must obey them under the new one.
  editor.editFlags ^= flagShowFormat;
  // stepUp refuses to go above the first text line while format lines are hidden; the plain move
  // also crosses the leading lines.
  lineUp(LONG_MAX);
  for (int& c : display.headingCounters) c = 0;
  display.pendingHeading = 0;
  if (formatHidden()) {
    // passLeadingLines walks back over what was just skipped to count its heading lines, so the
    // counters must be zero by now.
    skipLeadingLines();
    passLeadingLines();
  } else {
    passDown();
  }
  editor.lineNumber = 1;
  editor.cursorRow = editor.firstRow;
  editor.cursorCol = leftBorder();
  redrawAll(1);
}
}  // namespace

int askQuestion(const char* question, char* answer, int length) {
  saveCursor();
  clearRow(0, 0);
  int col = 0;
  for (const char* p = question; *p; ++p) {
    if (*p == 0x0D) {
      col += showMessage("\x0d", 0, col, editor.attrStatus);
    } else {
      putCell(static_cast<uint8_t>(*p), 0, col++, editor.attrStatus);
    }
  }
  int n = inputText(answer, length, 0, col);
  // An empty answer returns 0, so Escape needs its own value.
  return inputCancelled ? -1 : n;
}

void endQuestion() {
  showStatus(1, 15);
  restoreCursor();
}

// "12 " gives 12, but "1 2" stops at the second digit and gives -1. Leading zeros count towards
// the six digits allowed.
long answerValue(const char* answer) {
  const char* p = answer;
  while (*p == ' ') ++p;
  long v = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) v = v * 10 + (*p - '0');
  while (*p == ' ') ++p;
  return digits == 0 || digits > 6 || *p ? -1 : v;
}

// Going down with moveDown obeys the border lines on the way, so each row is drawn with the border
// in force there. The same number of moveUp calls then undoes both position and borders.
void redrawFromCursor() {
  long moved = 0;
  bool end = false;
  for (int row = editor.cursorRow; row <= editor.lastRow; ++row) {
    if (row > editor.cursorRow) {
      if (!end && moveDown())
        ++moved;
      else
        end = true;
    }
    if (!end && atTextEnd()) end = true;
    drawLine(end ? "" : textWindow.lineStart, row, end ? 0 : leftBorder() - 1);
  }
  while (moved-- > 0) moveUp();
}

void insertFormatLine(const char* line) { insertLine(line); }

void formatCommand(int code) {
  switch (code) {
    case cmdJustifyToggle:
      editor.editFlags ^= flagJustify;
      // This beep follows a change that was made; it does not mean a refusal.
      beepError();
      break;
    case cmdWrapToggle:
      editor.editFlags ^= flagWordWrap;
      beepError();
      break;
    case cmdContentsLine:
      insertFormatLine(".51");
      beepError();
      break;
    case cmdContentsPlace:
      insertFormatLine(".50");
      beepError();
      break;
    case cmdNewPage: newPageCommand(); break;
    case cmdSkipLines: skipLinesCommand(); break;
    case cmdShowFormat: showFormatCommand(); break;
    case cmdHeading: headingCommand(); break;
    case cmdAttributes:
    case cmdCharWidth: attributeCommand(code); break;
    case cmdCentre: centreCommand(); break;
    case cmdLeftBorderLeft:
    case cmdLeftBorderRight: borderMoveCommand(code); break;
    case cmdTabSetting: tabSettingCommand(); break;
    case cmdParagraph: paragraphCommand(); break;
    case cmdFormatMenu: formatMenuCommand(); break;
    // An unknown code leaves at once, without the status and cursor update below.
    default: beepError(); return;
  }
  showStatus(1, 3);
  placeTextCursor();
}

// editorStart calls this before openText runs, so the hooks are in place when the document is
// opened.
void installFormatDialogues() {
  dialogInsert = 0;
  headerDialogHook = headerDialog;
  formatMenuHook = formatMenu;
}
