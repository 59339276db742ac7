// The block marks, copying, moving and deleting a block, and the dispatch of
// the block commands.
#include "edit/block_commands.h"

#include "edit/block_files.h"
#include "edit/block_text.h"
#include "edit/command_table.h"
#include "edit/display.h"
#include "edit/editor.h"
#include "edit/table_insert.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"

namespace {
TextWindow& w = textWindow;

int offsetHere() { return atTextEnd() ? 0 : cursorOffset(); }

void cursorToOffset(int offset) {
  editor.cursorCol = leftBorder() + (offset < 0 ? 0 : offset);
  if (editor.cursorCol > imageWidth) editor.cursorCol = imageWidth;
}

// In hidden mode the cursor never rests on a format line.
void passHidden() {
  if (!formatHidden()) return;
  display.rulerStale = 1;
  passDown();
  display.rulerStale = 0;
}

// The block copied to the cursor; the marks then enclose the copy and the
// cursor's line is the line of its start, with the same line number.
bool copyToCursor() {
  if (!blockValid() || cursorInsideBlock()) return false;
  int offset = offsetHere();
  holdCursor();
  BlockStage stage;
  if (stageBlock(&stage) != 0) diskFull();
  textGoToMark(markHold);
  static const int starts[] = {markBlockBegin, markHold};
  static const int ends[] = {markBlockEnd};
  insertText(offset, stageRead, &stage, formInternal, false, InsertBounds{starts, 2, ends, 1});
  stageClose(&stage);
  cursorToOffset(textGoToMark(markHold));
  return true;
}

void copyBlock() {
  if (copyToCursor()) passHidden();
  redrawAfterBlock();
}

void moveBlock() {
  if (!blockValid() || cursorInsideBlock()) {
    redrawAfterBlock();
    return;
  }
  // The old text keeps its own bounds: after the copy the block marks
  // enclose the copy.
  const char* here = atTextEnd() ? w.bufEnd : w.lineStart + offsetHere();
  bool endAtCursor = markComparePos(markBlockEnd, here) == 0;
  w.marks[markOldBegin] = w.marks[markBlockBegin];
  w.marks[markOldEnd] = w.marks[markBlockEnd];
  copyToCursor();
  // The copy went in before the character the old end designated.
  if (endAtCursor) w.marks[markOldEnd] = w.marks[markBlockBegin];
  cursorToMark(markOldBegin);
  removeBetween(markOldBegin, markOldEnd);
  cursorToOffset(cursorToMark(markBlockBegin));
  passHidden();
  redrawAfterBlock();
}

void deleteBlock() {
  if (!blockValid()) {
    redrawAfterBlock();
    return;
  }
  cursorToMark(markBlockBegin);
  cursorToOffset(removeBetween(markBlockBegin, markBlockEnd));
  passHidden();
  redrawAfterBlock();
}
}  // namespace

void blockCommand(int code) {
  switch (code) {
    case cmdBlockBegin:
    case cmdBlockEnd:
      markSetHere(code == cmdBlockBegin ? markBlockBegin : markBlockEnd, offsetHere());
      redrawAfterBlock();
      break;
    case cmdBlockCopy:
      copyBlock();
      break;
    case cmdBlockMove:
      moveBlock();
      break;
    case cmdBlockDelete:
      deleteBlock();
      break;
    case cmdBlockWrite:
      writeBlockToFile();
      break;
    case cmdBlockRead:
      readFileIntoText();
      break;
    case cmdTableInsert:
      insertTable();
      break;
  }
}
