// Cursor movement through the text and across the swap files.
#include "edit/cursor_moves.h"

#include <climits>

#include "edit/commands.h"
#include "edit/display.h"
#include "edit/editor.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"
#include "lib/chars.h"

namespace {
int currentLength() { return atTextEnd() ? 0 : lineLength(); }

void setOffset(int offset) {
  int len = currentLength();
  if (offset > len) offset = len;
  if (offset < 0) offset = 0;
  editor.cursorCol = leftBorder() + offset;
  if (editor.cursorCol > imageWidth) editor.cursorCol = imageWidth;
}

uint8_t at(int offset) { return static_cast<uint8_t>(textWindow.lineStart[offset]); }

// The line below the cursor on lastRow, drawn by stepping over to it and back.
// The ruler keeps showing the borders at the cursor, not those of that line.
void drawLineBelow() {
  int stale = display.rulerStale;
  display.rulerStale = 0;
  if (moveDown()) {
    drawLine(textWindow.lineStart, editor.lastRow, leftBorder() - 1);
    moveUp();
  } else {
    drawLine("", editor.lastRow, 0);
  }
  display.rulerStale = stale;
}

bool lineUpOnce() {
  int offset = cursorOffset();
  if (!moveUp()) return false;
  if (editor.cursorRow > editor.firstRow) {
    --editor.cursorRow;
  } else {
    scrollDown(editor.firstRow);
    drawLine(textWindow.lineStart, editor.firstRow, leftBorder() - 1);
  }
  setOffset(offset);
  return true;
}

// Mirrors "Экран вниз": the line on the first row becomes the last row's
// line and the cursor keeps its row; near the top the view stops at line 1.
void pageUp() {
  int page = editor.lastRow - editor.firstRow;
  if (editor.repeatCount == 1 && editor.lineNumber <= page) return;
  long lines = static_cast<long>(editor.repeatCount) * page + (editor.cursorRow - editor.firstRow);
  int offset = cursorOffset();
  while (lines-- > 0 && moveUp()) {
  }
  editor.cursorCol = leftBorder() + offset;
  redrawAll(0);
}

void pageDown() {
  int page = editor.lastRow - editor.firstRow;
  long lines = static_cast<long>(editor.repeatCount - 1) * page + (editor.lastRow - editor.cursorRow);
  int offset = cursorOffset();
  while (lines-- > 0 && moveDown()) {
  }
  editor.cursorCol = leftBorder() + offset;
  redrawAll(0);
}

void textStart() {
  if (editor.lineNumber == 1 && cursorOffset() == 0) return;
  if (editor.editFlags & flagDocument) {
    while (stepUp() == 0) {
    }
    // The numbering starts afresh from the headings among the leading lines.
    for (int& c : display.headingCounters) c = 0;
    display.pendingHeading = 0;
    if (formatHidden())
      passLeadingLines();
    else
      passDown();
  } else {
    lineUp(LONG_MAX);
  }
  editor.lineNumber = 1;
  editor.cursorRow = editor.firstRow;
  editor.cursorCol = leftBorder();
  redrawAll(0);
}

void textEnd() {
  if (editor.editFlags & flagDocument) {
    while (moveDown()) {
    }
  } else {
    long left = lineDown(LONG_MAX);
    editor.lineNumber += LONG_MAX - left;
  }
  int back = 0;
  while (back < editor.lastRow - editor.firstRow - 1 && moveUp()) ++back;
  editor.cursorRow = editor.firstRow + back;
  editor.cursorCol = leftBorder();
  redrawAll(0);
}

void goToMark() {
  long startLine = editor.lineNumber;
  // Out of a swap file first, then to the line that holds the mark.
  int direction = 0;
  while (markInCurrentLine(markPosition) < 0) {
    int d = markComparePos(markPosition, textWindow.lineStart) < 0 ? -1 : 1;
    if (direction != 0 && d != direction) break;  // the mark sits on a hidden line
    direction = d;
    if (!(d < 0 ? moveUp() : moveDown())) break;
  }
  int offset = markInCurrentLine(markPosition);
  long moved = editor.lineNumber - startLine;
  if ((moved > 0 && moved < editor.lastRow - editor.cursorRow) ||
      (moved <= 0 && -moved <= editor.cursorRow - editor.firstRow)) {
    editor.cursorRow += static_cast<int>(moved);
    drawLine(atTextEnd() ? "" : textWindow.lineStart, editor.cursorRow, leftBorder() - 1);
    setOffset(offset < 0 ? 0 : offset);
    buildRuler();
    showRuler();
    return;
  }
  editor.cursorRow = editor.firstRow;
  setOffset(offset < 0 ? 0 : offset);
  redrawAll(0);
}
}  // namespace

bool cursorLineDown() {
  int offset = cursorOffset();
  if (!moveDown()) return false;
  if (editor.cursorRow + 1 >= editor.lastRow) {
    scrollUp(editor.firstRow, 1);
    editor.cursorRow = editor.lastRow - 1;
    drawLineBelow();
  } else {
    ++editor.cursorRow;
  }
  // Passing may have renumbered the line: the row shows it as it now is.
  drawLine(atTextEnd() ? "" : textWindow.lineStart, editor.cursorRow, leftBorder() - 1);
  setOffset(offset);
  return true;
}

void cursorCommand(int code) {
  long startLine = editor.lineNumber;
  int count = editor.repeatCount;
  display.rulerStale = 1;
  switch (code) {
    case cmdCharLeft:
      setOffset(cursorOffset() - count);
      break;
    case cmdCharRight: {
      int off = cursorOffset() + count;
      setOffset(off);
      break;
    }
    case cmdLineDown:
      for (int i = 0; i < count && cursorLineDown(); ++i) {
      }
      break;
    case cmdLineUp:
      for (int i = 0; i < count && lineUpOnce(); ++i) {
      }
      break;
    case cmdWordRight:
      for (int i = 0; i < count; ++i) {
        int off = cursorOffset(), len = currentLength();
        while (off < len && is_letter(at(off))) ++off;
        while (off < len && !is_letter(at(off))) ++off;
        setOffset(off);
      }
      break;
    case cmdWordLeft:
      for (int i = 0; i < count; ++i) {
        int off = cursorOffset();
        while (off > 0 && !is_letter(at(off - 1))) --off;
        while (off > 0 && is_letter(at(off - 1))) --off;
        setOffset(off);
      }
      break;
    case cmdPageUp:
      pageUp();
      break;
    case cmdPageDown:
      pageDown();
      break;
    case cmdTextStart:
      textStart();
      break;
    case cmdTextEnd:
      textEnd();
      break;
    case cmdLineStart:
      setOffset(0);
      break;
    case cmdLineEnd:
      setOffset(currentLength());
      break;
    case cmdSetMark:
      markSetHere(markPosition, cursorOffset());
      break;
    case cmdGoMark:
      goToMark();
      break;
  }
  display.rulerStale = 0;
  showStatus(1, editor.lineNumber != startLine ? 3 : 2);
  placeTextCursor();
}
