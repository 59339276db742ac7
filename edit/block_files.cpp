// "Запись в файл" and "Чтение из файла".
#include "edit/block_files.h"

#include "edit/block_text.h"
#include "edit/work_files.h"
#include "edit/commands.h"
#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/editor.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"
#include "lib/dos.h"
#include "lib/dos_durable.h"
#include "lib/text.h"

namespace {
const char* const writeError = "Ошибка при записи! Нажмите клавишу>"_t;
const char* const noSuchFile = "Нет такого файла! Нажмите клавишу>"_t;
const char* const readError = "Ошибка при чтении! Нажмите клавишу>"_t;

// The question and a file-name field on row 0; false when it is cancelled
// or left empty (the cursor and the status line are then as before).
bool askFileName(const char* question, char* name) {
  saveCursor();
  clearRow(0, 0);
  int col = showText(question, 0, 0, editor.attrStatus);
  int n = inputFileName(name, 0, col + 1);
  if (inputCancelled || n == 0) {
    showStatus(1, 15);
    restoreCursor();
    return false;
  }
  return true;
}

// The block's bytes on their way to the file: each line end as CR LF.
struct BlockOutput {
  DosReplace replace;
  char buffer[swapBlockSize];
  int used;
};

int flushOutput(BlockOutput& out) {
  if (out.used == 0) return 0;
  if (dos_write(out.replace.handle, out.buffer, out.used) != out.used) return DOS_EWRITE;
  out.used = 0;
  return 0;
}

int putOutput(BlockOutput& out, char c) {
  int r;
  if (out.used == swapBlockSize && (r = flushOutput(out)) != 0) return r;
  out.buffer[out.used++] = c;
  return 0;
}

int writePiece(void* context, const char* bytes, int n) {
  BlockOutput& out = *static_cast<BlockOutput*>(context);
  int r;
  for (int i = 0; i < n; ++i) {
    if (bytes[i] == 0) {
      if ((r = putOutput(out, '\r')) != 0 || (r = putOutput(out, '\n')) != 0) return r;
    } else if ((r = putOutput(out, bytes[i])) != 0) {
      return r;
    }
  }
  return 0;
}

BlockOutput output;

// The whole block into the replacement of the file; the current line is then
// the block's first.
int writeBlock() {
  int begin = cursorToMark(markBlockBegin);
  markSetHere(markHold, 0);
  output.used = 0;
  int r = textStreamTo(begin < 0 ? 0 : begin, markBlockEnd, writePiece, &output);
  if (r == 0) r = flushOutput(output);
  textGoToMark(markHold);
  return r;
}

int readPiece(void* context, char* buffer, int n) {
  int got = dos_read(*static_cast<int*>(context), buffer, n);
  return got < 0 ? DOS_EREAD : got;
}
}  // namespace

void writeBlockToFile() {
  if (!blockValid()) {
    redrawAfterBlock();
    return;
  }
  char name[16];
  if (!askFileName("Имя выходного файла:"_t, name)) return;
  // A swap file holds part of the text: writing there would destroy it.
  if (isWorkFileName(name)) {
    blockMessage(writeError);
    redrawAfterBlock();
    return;
  }
  if (dos_get_attr(name) >= 0) {
    clearRow(0, 0);
    int col = showText("Такой файл уже существует! Будете перезаписывать ? < Д/Н : Д >:"_t, 0, 0,
                       editor.attrStatus);
    setCursor(0, col);
    if (foldAnswer(readKey() & 0xFF) == 'N') {
      showStatus(1, 15);
      restoreCursor();
      return;
    }
  }
  // The old file stays until the new one is complete on the disk.
  if (dos_replace_begin(name, &output.replace) != 0) {
    blockMessage(writeError);
    redrawAfterBlock();
    return;
  }
  int r = writeBlock();
  if (r == 0) r = dos_replace_commit(&output.replace);
  else dos_replace_abort(&output.replace);
  editor.cursorCol = leftBorder();
  if (r != 0) blockMessage(writeError);
  redrawAfterBlock();
}

void readFileIntoText() {
  char name[16];
  if (!askFileName("Имя Входного файла:"_t, name)) return;
  // A swap file read into the text would grow as it is read.
  int handle = isWorkFileName(name) ? -1 : dos_open(name, DOS_READ);
  if (handle < 0) {
    blockMessage(noSuchFile);
    redrawAfterBlock();
    return;
  }
  int offset = atTextEnd() ? 0 : cursorOffset();
  holdCursor();
  static const int starts[] = {markBlockBegin, markHold};
  static const int ends[] = {markBlockEnd};
  int r = insertText(offset, readPiece, &handle, formFile, true, InsertBounds{starts, 2, ends, 1});
  dos_close(handle);
  textGoToMark(markHold);
  editor.cursorCol = leftBorder();
  if (formatHidden()) {
    display.rulerStale = 1;
    passDown();
    display.rulerStale = 0;
  }
  if (r != 0) blockMessage(readError);
  redrawAfterBlock();
}
