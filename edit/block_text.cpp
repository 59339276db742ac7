// Staging, inserting and removing text of any size through the text window.
#include "edit/block_text.h"

#include <algorithm>
#include <cstring>

#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/editor.h"
#include "edit/text_moves.h"
#include "edit/work_files.h"
#include "lib/chars.h"
#include "lib/dos.h"
#include "lib/dos_durable.h"

namespace {
TextWindow& w = textWindow;


char stageBuffer[stageMemory];

// The line being divided and a line being built: never both in the window,
// which the insertion moves.
char dividedLine[textLineMax + 1];
}  // namespace

bool blockValid() { return markCompare(markBlockBegin, markBlockEnd) < 0; }

bool cursorInsideBlock() {
  if (!blockValid()) return false;
  const char* p = atTextEnd() ? w.bufEnd : w.lineStart + cursorOffset();
  return markComparePos(markBlockBegin, p) < 0 && markComparePos(markBlockEnd, p) > 0;
}

void redrawAfterBlock() {
  if (editor.cursorRow < editor.firstRow) editor.cursorRow = editor.firstRow;
  if (editor.cursorRow > editor.lastRow) editor.cursorRow = editor.lastRow;
  redrawScreen(1);
}

void blockMessage(const char* text) {
  clearRow(0, 0);
  int col = showText(text, 0, 0, editor.attrStatus);
  setCursor(0, col);
  readKey();
  showStatus(1, 15);
}


// ---------------------------------------------------------------- the stage

namespace {
int stageWrite(void* context, const char* bytes, int n) {
  BlockStage* s = static_cast<BlockStage*>(context);
  if (s->handle < 0 && s->size + n > stageMemory) {
    s->handle = dos_work_create(blockStageName, true, &s->work);
    if (s->handle < 0) return DOS_EWRITE;
    if (s->size > 0 && dos_write(s->handle, s->memory, static_cast<int>(s->size)) != s->size)
      return DOS_EWRITE;
  }
  if (s->handle >= 0) {
    if (dos_write(s->handle, bytes, n) != n) return DOS_EWRITE;
  } else {
    std::memcpy(s->memory + s->size, bytes, n);
  }
  s->size += n;
  return 0;
}
}  // namespace

int stageBlock(BlockStage* stage) {
  *stage = BlockStage{stageBuffer, 0, -1, -1, 0};
  int r;
  int offset = textGoToMark(markBlockBegin);
  if (offset < 0) return -1;
  if ((r = textStreamTo(offset, markBlockEnd, stageWrite, stage)) != 0) {
    stageClose(stage);
    return r;
  }
  if (stage->handle >= 0 && dos_seek(stage->handle, 0, DOS_SEEK_SET) != 0) {
    stageClose(stage);
    return DOS_EREAD;
  }
  return 0;
}

int stageRead(void* context, char* buffer, int n) {
  BlockStage* s = static_cast<BlockStage*>(context);
  long left = s->size - s->readAt;
  if (left <= 0) return 0;
  int k = static_cast<int>(std::min<long>(left, n));
  if (s->handle >= 0) {
    int got = dos_read(s->handle, buffer, k);
    if (got <= 0) return DOS_EREAD;
    k = got;
  } else {
    std::memcpy(buffer, s->memory + s->readAt, k);
  }
  s->readAt += k;
  return k;
}

void stageClose(BlockStage* stage) {
  if (stage->handle >= 0) {
    dos_close(stage->handle);
    dos_work_delete(stage->work);
  }
  stage->handle = -1;
}

// ---------------------------------------------------------------- inserting

namespace {
// Builds lines from a stream of bytes and puts each above the current line;
// a mark waiting for a place in the stream is set when its line is put.
struct LineBuilder {
  char line[textLineMax + 1];
  int len;
  long lineIndex;  // stream index of line[0]
  long index;      // stream index of the next byte
  struct Waiting {
    int mark;
    long index;
  } waiting[markCount * 2];
  int waitingCount;
};

LineBuilder builder;

void await(int mark, long index) {
  LineBuilder& b = builder;
  for (int i = 0; i < b.waitingCount; ++i)
    if (b.waiting[i].mark == mark) {
      b.waiting[i].index = index;
      return;
    }
  if (b.waitingCount < markCount * 2) b.waiting[b.waitingCount++] = {mark, index};
}

bool named(const int* marks, int count, int mark) {
  for (int i = 0; i < count; ++i)
    if (marks[i] == mark) return true;
  return false;
}

// divided: the line ends because it is full, not by a line end of the stream.
void putLine(bool divided) {
  LineBuilder& b = builder;
  insertLineBytes(b.line, b.len);
  long last = divided ? b.lineIndex + b.len - 1 : b.lineIndex + b.len;
  for (int i = 0; i < b.waitingCount;) {
    if (b.waiting[i].index >= b.lineIndex && b.waiting[i].index <= last) {
      markSetAbove(b.waiting[i].mark, static_cast<int>(b.waiting[i].index - b.lineIndex));
      b.waiting[i] = b.waiting[--b.waitingCount];
    } else {
      ++i;
    }
  }
  b.len = 0;
  b.lineIndex = b.index;
}

void putBytes(const char* bytes, int n) {
  LineBuilder& b = builder;
  while (n > 0) {
    if (b.len == textLineMax) putLine(true);
    int k = std::min(n, textLineMax - b.len);
    std::memcpy(b.line + b.len, bytes, k);
    b.len += k;
    b.index += k;
    bytes += k;
    n -= k;
  }
}

void putLineEnd() {
  ++builder.index;
  putLine(false);
}

// Line-end conversion of a file across pieces.
struct FileForm {
  bool afterCR;  // the last byte was a CR that ended a line
  bool ended;    // 0x1A seen
  uint8_t last;  // the last byte taken, 0 before any
  bool any;
};

void putFilePiece(FileForm& f, const char* bytes, int n) {
  int run = 0;  // start of the bytes waiting to go as they are
  for (int i = 0; i < n; ++i) {
    uint8_t c = static_cast<uint8_t>(bytes[i]);
    if (c != '\r' && c != '\n' && c != 0 && c != 0x1A) {
      f.afterCR = false;
      continue;
    }
    putBytes(bytes + run, i - run);
    run = i + 1;
    if (c == 0x1A) {
      f.ended = true;
      if (i > 0) f.last = static_cast<uint8_t>(bytes[i - 1]);
      return;
    }
    if (c == '\n' && f.afterCR) {
      f.afterCR = false;  // the LF of a CR LF pair: the CR ended the line
      continue;
    }
    f.afterCR = c == '\r';
    putLineEnd();
  }
  putBytes(bytes + run, n - run);
  if (n > 0) f.last = static_cast<uint8_t>(bytes[n - 1]);
}

void putInternalPiece(const char* bytes, int n) {
  while (n > 0) {
    const char* end = static_cast<const char*>(std::memchr(bytes, 0, n));
    int k = end ? static_cast<int>(end - bytes) : n;
    putBytes(bytes, k);
    bytes += k;
    n -= k;
    if (end) {
      putLineEnd();
      ++bytes;
      --n;
    }
  }
}
}  // namespace

int insertText(int offset, TextSource source, void* context, int form, bool addLineEnd,
               const InsertBounds& bounds) {
  LineBuilder& b = builder;
  b.len = 0;
  b.lineIndex = b.index = 0;
  b.waitingCount = 0;

  bool atEnd = atTextEnd();
  int length = atEnd ? 0 : lineLength();
  offset = std::clamp(offset, 0, length);
  int markOffsets[markCount];
  for (int m = 0; m < markCount; ++m) markOffsets[m] = markInCurrentLine(m);
  std::memcpy(dividedLine, atEnd ? "" : w.lineStart, length);
  if (!atEnd) takeLine(nullptr);

  // A mark the caller places is not one to keep on its character.
  for (int m = 0; m < markCount; ++m)
    if (named(bounds.atStart, bounds.startCount, m) || named(bounds.atEnd, bounds.endCount, m))
      markOffsets[m] = -1;
  for (int m = 0; m < markCount; ++m)
    if (markOffsets[m] >= 0 && markOffsets[m] < offset) await(m, markOffsets[m]);
  for (int i = 0; i < bounds.startCount; ++i) await(bounds.atStart[i], offset);
  putBytes(dividedLine, offset);

  char piece[swapBlockSize];
  FileForm f = {false, false, 0, false};
  int result = 0;
  for (;;) {
    int got = source(context, piece, swapBlockSize);
    if (got < 0) result = got;
    if (got <= 0) break;
    if (form == formFile) {
      putFilePiece(f, piece, got);
      if (f.ended) break;
    } else {
      putInternalPiece(piece, got);
    }
  }
  bool inserted = b.index > offset;
  bool endsWithLineEnd = b.len == 0 && inserted;
  if (addLineEnd && inserted && !endsWithLineEnd) putLineEnd();

  long tailStart = b.index;
  for (int i = 0; i < bounds.endCount; ++i) await(bounds.atEnd[i], tailStart);
  for (int m = 0; m < markCount; ++m)
    if (markOffsets[m] >= offset) await(m, tailStart + (markOffsets[m] - offset));
  putBytes(dividedLine + offset, length - offset);
  // At the end of the text the rest is no line unless something is in it.
  if (!atEnd || b.len > 0) putLine(false);
  for (int i = 0; i < b.waitingCount; ++i) markSetHere(b.waiting[i].mark, 0);
  b.waitingCount = 0;
  return result;
}

// ---------------------------------------------------------------- removing

int removeBetween(int begin, int end) {
  int b = markInCurrentLine(begin);
  if (b < 0) return 0;
  int e = markInCurrentLine(end);
  if (e >= b) {
    lineDelete(b, e - b);
    markSetHere(begin, b);
    markSetHere(end, b);
    return b;
  }
  int headMarks[markCount];
  for (int m = 0; m < markCount; ++m) {
    int at = markInCurrentLine(m);
    headMarks[m] = m != begin && m != end && at < b ? at : -1;
  }
  std::memcpy(dividedLine, w.lineStart, b);
  takeLine(nullptr);
  while (markInCurrentLine(end) < 0)
    if (takeLine(nullptr) != 0) break;
  e = std::max(markInCurrentLine(end), 0);
  lineDelete(0, e);
  int tail = atTextEnd() ? 0 : lineLength();
  if (b + tail <= textLineMax) {
    lineInsert(0, dividedLine, b);
  } else {
    // Too long for one line: the first takes what fits, the rest follows.
    int k = textLineMax - b;
    std::memcpy(dividedLine + b, w.lineStart, k);
    lineDelete(0, k);
    insertLineBytes(dividedLine, textLineMax);
    lineUp(1);
  }
  for (int m = 0; m < markCount; ++m)
    if (headMarks[m] >= 0) markSetHere(m, headMarks[m]);
  markSetHere(begin, b);
  markSetHere(end, b);
  return b;
}

// ---------------------------------------------------------------- the cursor

int cursorToMark(int mark) {
  int direction = 0;
  while (markInCurrentLine(mark) < 0) {
    int d = markComparePos(mark, w.lineStart) < 0 ? -1 : 1;
    if (direction != 0 && d != direction) break;  // the mark sits on a hidden line
    direction = d;
    if (!(d < 0 ? moveUp() : moveDown())) break;
  }
  return markInCurrentLine(mark);
}

void holdCursor() { markSetHere(markHold, atTextEnd() ? 0 : cursorOffset()); }
