// "Центрирование текста" and the two moves of the left border.
#include <cstdio>
#include <cstring>

#include "edit/command_table.h"
#include "edit/display.h"
#include "edit/document.h"
#include "edit/editor.h"
#include "edit/format_commands.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"

void centreCommand() {
  if (atTextEnd()) return;
  int left = leftBorder();
  int width = editor.repeatCount != 1 ? editor.repeatCount : rightBorder() - left + 1;
  // No line passes column 239, whatever count was given.
  int room = maxLineColumn - left + 1;
  if (width > room) width = room;
  int len = lineLength();
  int end = len;
  while (end > 0 && textWindow.lineStart[end - 1] == ' ') --end;
  if (end < len) lineDelete(end, len - end);
  int start = 0;
  while (start < end && textWindow.lineStart[start] == ' ') ++start;
  if (start > 0) lineDelete(0, start);
  len = end - start;
  int blanks = len < width ? (width - len) / 2 : 0;
  if (blanks > 0) {
    char spaces[imageWidth];
    std::memset(spaces, ' ', sizeof spaces);
    lineInsert(0, spaces, blanks);
  }
  drawLine(textWindow.lineStart, editor.cursorRow, left - 1);
  editor.cursorCol = left + lineLength();
}

void borderMoveCommand(int code) {
  int old = docFormat.leftBorder;
  int step = docFormat.redLine + 2;
  int moved = code == cmdLeftBorderRight ? old + step : old - step;
  // The bound the next opening checks: two columns at least to the right border.
  if (moved < 1 || moved > docFormat.rightBorder - 2) return;
  int offset = cursorOffset();
  char line[24];
  std::snprintf(line, sizeof line, ".26%d/%d", moved, old);
  insertFormatLine(line);
  docFormat.leftBorder = static_cast<int16_t>(moved);
  redrawFromCursor();
  editor.cursorCol = leftBorder() + offset;
  buildRuler();
  showRuler();
}
