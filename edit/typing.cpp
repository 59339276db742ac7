// Typing in insert and replace mode, new lines, tabulation and the mode toggle.
#include "edit/typing.h"

#include "edit/commands.h"
#include "edit/cursor_moves.h"
#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/document.h"
#include "edit/editor.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"

namespace {
// Past the last line there is no line to measure. Length 0 makes pos < len false, so replace mode
// types there as insert mode does.
int currentLength() { return atTextEnd() ? 0 : lineLength(); }

// The empty line after the end becomes a real line before anything is typed on it.
void makeRealLine() {
  if (!atTextEnd()) return;
  insertLine("");
  lineUp(1);
}

// typedOver and typedIn are kept apart because typeChar adds the blank after a hyphen sign only to
// one that was inserted.
enum TypeResult { typingStops, typedOver, typedIn };

TypeResult typeOnce(uint8_t c) {
  int pos = cursorOffset();
  int len = currentLength();
  if ((editor.editFlags & flagReplace) && pos < len) {
    textWindow.lineStart[pos] = static_cast<char>(c);
    drawCurrentFrom(editor.cursorCol);
    // On the last column the cursor stays, so the next replaced character lands on the same place.
    if (editor.cursorCol < imageWidth) ++editor.cursorCol;
    return typedOver;
  }
  // len - pos characters stand from the cursor on, so the sum is the column just behind the line's
  // end. The test comes before makeRealLine so that a refused character leaves no new empty line.
  if (editor.cursorCol + (len - pos) >= imageWidth) {
    beepError();
    return typingStops;
  }
  makeRealLine();
  char byte = static_cast<char>(c);
  if (lineInsert(pos, &byte, 1) != 0) {
    beepError();
    return typingStops;
  }
  drawCurrentFrom(editor.cursorCol);
  // cursorCol is still the column of the new character: one standing exactly on the right border
  // stays, and only one beyond it breaks the line. breakLine places the cursor itself, hence no
  // increment on that path.
  if (!(editor.editFlags & flagWordWrap) || editor.cursorCol <= rightBorder()) {
    ++editor.cursorCol;
    return typedIn;
  }
  breakLine(pos);
  return typedIn;
}

// Splits the current line at the cursor; the current line is the first part.
void splitHere() {
  int pos = cursorOffset();
  // The blank only makes room for the terminator: "abcd" split at 2 becomes "ab cd", then "ab", 0,
  // "cd". No character is lost, and "cd" becomes the next line.
  lineInsert(pos, " ", 1);
  textWindow.lineStart[pos] = 0;
}

void newLine() {
  if (editor.editFlags & flagReplace) {
    if (atTextEnd()) return;
    // A movement: passing a border line shows the new borders on the ruler.
    display.rulerStale = 1;
    if (cursorLineDown()) editor.cursorCol = leftBorder();
    display.rulerStale = 0;
    return;
  }
  if (atTextEnd()) {
    insertLine("");
  } else {
    splitHere();
    drawLine(textWindow.lineStart, editor.cursorRow, leftBorder() - 1);
  }
  moveToNewRow();
  editor.cursorCol = leftBorder();
}

void openLine() {
  int pos = cursorOffset();
  if (atTextEnd()) {
    insertLine("");
    lineUp(1);
  } else {
    splitHere();
  }
  drawLine(textWindow.lineStart, editor.cursorRow, leftBorder() - 1);
  int row = openRowBelow();
  // The second part must be current while it is drawn; lineUp then returns to the first part,
  // where the cursor stays.
  lineDown(1);
  drawLine(textWindow.lineStart, row, leftBorder() - 1);
  // A second part that begins with '.' is a hidden line: the screen loses it.
  if (formatHidden() && currentIsFormatLine()) display.redrawWanted = 1;
  lineUp(1);
  editor.cursorRow = row - 1;
  editor.cursorCol = leftBorder() + pos;
}

// With stops 8, 16, 24, cursor 10 and count 2, first is 1 and the target 24; a higher count also
// ends at 24. Behind the last stop the step is one column whatever the count.
void tabulate() {
  int col = editor.cursorCol;
  int count = editor.repeatCount;
  int first = -1, last = -1;
  for (int k = 0; k < tabStopMax && tabStops[k]; ++k) {
    if (tabStops[k] > col && first < 0) first = k;
    last = k;
  }
  int target;
  if (first < 0) {
    target = col + 1;
  } else {
    int k = first + count - 1;
    target = tabStops[k > last ? last : k];
  }
  if (target > imageWidth) target = imageWidth;
  int distance = target - col;
  if (distance <= 0) return;
  int saved = editor.repeatCount;
  // Replace mode moves over existing text and types blanks only behind it: with end 20 and target
  // 24 the cursor goes to 20 and four blanks follow.
  if (editor.editFlags & flagReplace) {
    int end = leftBorder() + currentLength();
    if (target <= end) {
      editor.cursorCol = target;
      return;
    }
    editor.cursorCol = end;
    distance = target - end;
  }
  // typeChar takes its count from editor.repeatCount, so the distance is lent to it and the user's
  // count put back.
  editor.repeatCount = distance;
  typeChar(' ');
  editor.repeatCount = saved;
}

void backTabulate() {
  int col = editor.cursorCol;
  int left = leftBorder();
  // Each round takes the greatest stop between the left border and col. With border 1, stops 8 and
  // 16 and column 20, the rounds give 16, 8, 1. The text is not changed.
  for (int i = 0; i < editor.repeatCount; ++i) {
    int stop = left;
    for (int k = 0; k < tabStopMax && tabStops[k]; ++k)
      if (tabStops[k] < col && tabStops[k] > stop) stop = tabStops[k];
    col = stop;
    if (col <= left) break;
  }
  editor.cursorCol = col < left ? left : col;
}
}  // namespace

void typeChar(uint8_t c) {
  int count = editor.repeatCount;
  for (int i = 0; i < count; ++i) {
    TypeResult r = typeOnce(c);
    if (r == typingStops) break;
    // A hyphen sign is always followed by one blank, and that ends the repetitions.
    if (c == hyphenSign && r == typedIn && (editor.editFlags & flagWordWrap)) {
      typeOnce(' ');
      break;
    }
  }
  settleScreen();
}

void editCommand(int code) {
  long startLine = editor.lineNumber;
  switch (code) {
    case cmdInsertToggle:
      editor.editFlags ^= flagReplace;
      cursorShape(editor.editFlags & flagReplace ? 1 : 0);
      showStatus(1, 4);
      break;
    case cmdNewLine:
      for (int i = 0; i < editor.repeatCount; ++i) newLine();
      break;
    case cmdOpenLine:
      for (int i = 0; i < editor.repeatCount; ++i) openLine();
      break;
    case cmdTab:
      // Both tabulations apply repeatCount themselves; a loop here would count it twice.
      tabulate();
      break;
    case cmdBackTab:
      backTabulate();
      break;
    default:
      deleteCommand(code);
      break;
  }
  showStatus(1, editor.lineNumber != startLine ? 3 : 2);
  placeTextCursor();
}
