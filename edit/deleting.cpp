// Deleting inside the current line, and whole lines. A line never joins the next.
#include "edit/commands.h"
#include "edit/document_header.h"
#include "edit/display.h"
#include "edit/editor.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"
#include "edit/typing.h"
#include "lib/chars.h"

namespace {
int currentLength() { return atTextEnd() ? 0 : lineLength(); }

// In hidden mode a heading goes as a whole: the last .35 line among the hidden
// lines right above the current line is its number, and is taken out with it
// (its count undone first, so the numbers below stay true).
void takeHeadingAbove() {
  long up = 0;
  while (lineUp(1) == 0) {
    ++up;
    if (!currentIsFormatLine()) break;
    if (formatLineNumber(textWindow.lineStart) == 35) {
      undoFormatLine();
      takeLine(nullptr);
      lineDown(up - 1);
      return;
    }
  }
  lineDown(up);
}

// Counts visible lines: in hidden mode the hidden lines between them stay in
// the text, passed (and obeyed) above the cursor.
void deleteLines(int count) {
  bool hidden = formatHidden();
  int removed = 0;
  display.rulerStale = 1;
  while (removed < count && !atTextEnd()) {
    if (hidden) takeHeadingAbove();
    takeLine(nullptr);
    ++removed;
    // A hidden format line must not become the current line.
    if (hidden) passDown();
  }
  display.rulerStale = 0;
  redrawBelow(removed);
}
}  // namespace

void deleteCommand(int code) {
  if (code == cmdDeleteLine) {
    deleteLines(editor.repeatCount);
    return;
  }
  if (atTextEnd()) return;
  int pos = cursorOffset();
  int len = currentLength();
  switch (code) {
    case cmdDeleteChar: {
      int n = editor.repeatCount < len - pos ? editor.repeatCount : len - pos;
      if (n > 0) lineDelete(pos, n);
      break;
    }
    case cmdDeletePrevious: {
      int n = editor.repeatCount < pos ? editor.repeatCount : pos;
      if (n > 0) {
        lineDelete(pos - n, n);
        editor.cursorCol -= n;
      }
      break;
    }
    case cmdDeleteWord:
      for (int i = 0; i < editor.repeatCount; ++i) {
        const char* l = textWindow.lineStart;
        int end = pos, n = currentLength();
        while (end < n && is_letter(static_cast<uint8_t>(l[end]))) ++end;
        while (end < n && !is_letter(static_cast<uint8_t>(l[end]))) ++end;
        if (end == pos) break;
        lineDelete(pos, end - pos);
      }
      break;
    case cmdDeleteToEnd:
      if (len > pos) lineDelete(pos, len - pos);
      break;
    default:
      return;
  }
  drawCurrentFrom(editor.cursorCol);
}
