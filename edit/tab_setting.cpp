// "Установка табуляций": a cursor on the ruler sets and removes tab stops.
#include "edit/tab_setting.h"

#include "edit/command_table.h"
#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/document.h"
#include "edit/editor.h"
#include "edit/format_commands.h"

namespace {
constexpr uint8_t rulerStop = 0x92;  // Т

// The list ends at the first zero or at tabStopMax, so column 0 can never be a stop.
int stopCount() {
  int n = 0;
  while (n < tabStopMax && tabStops[n]) ++n;
  return n;
}

void showRulerCell(int column, uint8_t c) {
  // Columns count from 1, the ruler's cells from 0.
  display.ruler[column - 1] = c;
  showRuler();
}

// Relies on ascending order: the first stop beyond the column is the nearest. With none, the
// column comes back unchanged and the cursor stays put.
int nextStop(int column) {
  for (int k = 0; k < tabStopMax && tabStops[k]; ++k)
    if (tabStops[k] > column) return tabStops[k];
  return column;
}

int previousStop(int column) {
  int found = column;
  for (int k = 0; k < tabStopMax && tabStops[k]; ++k)
    if (tabStops[k] < column) found = tabStops[k];
  return found;
}
}  // namespace

bool tabStopSet(int column) {
  int n = stopCount();
  int k = 0;
  while (k < n && tabStops[k] < column) ++k;
  // Tested before the limit, so a stop already there succeeds even in a full list.
  if (k < n && tabStops[k] == column) return true;
  if (n == tabStopMax) return false;
  // Shifts from the end so no stop is overwritten. Adding 9 to 5, 17 gives n = 2, k = 1: 17 moves
  // to index 2, 9 takes index 1, the zero goes to index 3. The last stop allowed puts that zero at
  // index tabStopMax.
  for (int i = n; i > k; --i) tabStops[i] = tabStops[i - 1];
  tabStops[k] = static_cast<int16_t>(column);
  tabStops[n + 1] = 0;
  return true;
}

bool tabStopRemove(int column) {
  int n = stopCount();
  for (int k = 0; k < n; ++k) {
    if (tabStops[k] != column) continue;
    for (int i = k; i < n; ++i) tabStops[i] = tabStops[i + 1];
    tabStops[n - 1] = 0;
    return true;
  }
  return false;
}

// Works on its own column, held between the borders; editor.cursorCol is not changed. Edits go
// straight into tabStops, and cmdNewLine is the only way out, so nothing is undone.
void tabSettingCommand() {
  int left = leftBorder(), right = rightBorder();
  int col = editor.cursorCol < left ? left : editor.cursorCol > right ? right : editor.cursorCol;
  for (;;) {
    placeCursor(1, col - 1);
    int c = readCommand(0);
    if (!editor.isCommand) {
      beepError();
      continue;
    }
    int count = editor.repeatCount < 1 ? 1 : editor.repeatCount;
    switch (c) {
      case cmdCharLeft: col = col - count < left ? left : col - count; break;
      case cmdCharRight: col = col + count > right ? right : col + count; break;
      case cmdLineStart: col = left; break;
      case cmdLineEnd: col = right; break;
      case cmdTab:
        for (int i = 0; i < count; ++i) col = nextStop(col);
        break;
      case cmdBackTab:
        for (int i = 0; i < count; ++i) col = previousStop(col);
        break;
      case cmdInsertToggle:
        if (!tabStopSet(col)) {
          beepError();
          break;
        }
        showRulerCell(col, rulerStop);
        if (col < right) ++col;
        break;
      case cmdDeleteChar:
        if (!tabStopRemove(col)) {
          beepError();
          break;
        }
        showRulerCell(col, '.');
        if (col < right) ++col;
        break;
      case cmdDeleteLine:
        // A zero in front empties the whole list, since each scan stops there.
        tabStops[0] = 0;
        buildRuler();
        showRuler();
        break;
      case cmdNewLine:
        buildRuler();
        showRuler();
        placeTextCursor();
        return;
      default: beepError(); break;
    }
  }
}
