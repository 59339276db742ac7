// The text window: moving lines across the cursor, the swap files as stacks
// of 1024-byte blocks, the marks, and reading the input on demand.
#include "edit/text_window.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "edit/byte_lanes.h"
#include "edit/editor.h"
#include "edit/work_files.h"
#include "lib/dos.h"

TextWindow textWindow = {nullptr, nullptr, nullptr, nullptr, 0, 0, {}, -1, 0, 0, 0, 0, false, -1, -1};

namespace {

TextWindow& w = textWindow;

// When the window runs dry at one end, nearly all of the other end goes to
// its swap file and the freed room is filled at once: a 100 MB text is then
// crossed in a few thousand moves, each moving little inside the buffer. This
// much text stays on the far side, for moving back a little.
constexpr long keepBlocks = 4;
constexpr long spillUnit = 16;

// Line ends are counted a stretch at a time, without a branch per chunk;
// only the stretch that holds the wanted one is looked at byte by byte.
constexpr int stretch = 256;

int lineEndsIn(const char* p) {
  Bytes16 sum = {};
  for (int i = 0; i < stretch; i += 16) sum -= reinterpret_cast<Bytes16>(load16(p + i) == 0);
  uint64_t half[2];
  std::memcpy(half, &sum, sizeof half);
  constexpr uint64_t pairs = 0x00FF00FF00FF00FF;
  uint64_t t = (half[0] & pairs) + ((half[0] >> 8) & pairs) + (half[1] & pairs) + ((half[1] >> 8) & pairs);
  return static_cast<int>((t * 0x0001000100010001) >> 48);
}

// After up to n line ends (0 bytes) of [from, end): the byte after the last
// of them, or nullptr when there is none; *count says how many were passed.
char* afterLineEnds(char* from, char* end, long n, long* count) {
  long seen = 0;
  char* p = from;
  char* lastWithEnds = nullptr;  // the last whole stretch passed that held some
  while (end - p >= stretch) {
    int c = lineEndsIn(p);
    if (seen + c >= n) break;
    if (c > 0) lastWithEnds = p;
    seen += c;
    p += stretch;
  }
  char* after = nullptr;
  for (; p < end && seen < n; ++p)
    if (*p == 0) {
      ++seen;
      after = p + 1;
    }
  if (!after && lastWithEnds)
    after = static_cast<char*>(memrchr(lastWithEnds, 0, stretch)) + 1;
  *count = seen;
  return after;
}

// Start of the n-th line that ends before `end` (end[-1] is the 0 of the
// nearest), counted back from `end` and never before `begin`; nullptr when
// no line starts in [begin, end) after a 0. *count says how many were found
// behind 0 bytes; a line starting at `begin` itself is the caller's to count.
char* linesBack(char* begin, char* end, long n, long* count) {
  long seen = 0;
  char* p = end - 1;  // the nearest line's own 0 is not a boundary
  char* lastWithEnds = nullptr;
  while (p - begin >= stretch) {
    int c = lineEndsIn(p - stretch);
    if (seen + c >= n) break;
    if (c > 0) lastWithEnds = p - stretch;
    seen += c;
    p -= stretch;
  }
  char* start = nullptr;
  while (p > begin && seen < n) {
    --p;
    if (*p == 0) {
      ++seen;
      start = p + 1;
    }
  }
  if (!start && lastWithEnds)
    start = static_cast<char*>(std::memchr(lastWithEnds, 0, stretch)) + 1;
  *count = seen;
  return start;
}

// Scratch for text handed in from inside the window, which a spill may move.
char lineScratch[textLineMax + 1];

long gap() { return w.lineStart - w.gapStart; }

// End of the current line, its 0 byte included.
char* currentLineEnd() {
  if (w.lineStart == w.bufEnd) return w.bufEnd;
  return w.lineStart + std::strlen(w.lineStart) + 1;
}

bool nothingBelow() { return w.upBlocks == 0 && w.input < 0; }

bool inWindow(const char* p) { return w.bufStart && p >= w.bufStart && p <= w.bufEnd; }

void swapBlocks(char* area, long count) {
  for (long i = 0, j = count - 1; i < j; ++i, --j)
    std::swap_ranges(area + i * swapBlockSize, area + (i + 1) * swapBlockSize,
                     area + j * swapBlockSize);
}

int readFully(int handle, char* dst, long count) {
  long done = 0;
  while (done < count) {
    int got = dos_read(handle, dst + done, static_cast<int>(std::min<long>(count - done, 1 << 30)));
    if (got <= 0) return -1;
    done += got;
  }
  return 0;
}

int swapRead(int handle, long block, char* dst, long blocks) {
  if (dos_seek(handle, block * swapBlockSize, DOS_SEEK_SET) < 0) return -1;
  return readFully(handle, dst, blocks * swapBlockSize);
}

// The file position stays behind the last valid block, as a stack's top.
void swapTop(int handle, long blocks) {
  if (handle >= 0) dos_seek(handle, blocks * swapBlockSize, DOS_SEEK_SET);
}

int swapWrite(int& handle, int slot, long block, const char* src, long blocks) {
  if (handle < 0) {
    handle = workCreate(slot, true);
    if (handle < 0) return -1;
  }
  if (dos_seek(handle, block * swapBlockSize, DOS_SEEK_SET) < 0) return -1;
  long count = blocks * swapBlockSize;
  return dos_write(handle, src, static_cast<int>(count)) == count ? 0 : -1;
}

void spillTopBlocks(long k) {
  long bytes = k * swapBlockSize;
  if (swapWrite(w.down, workDown, w.downBlocks, w.bufStart, k) < 0) diskFull();
  for (TextMark& m : w.marks) {
    if (m.where == markInWindow && m.pos >= w.bufStart && m.pos < w.bufStart + bytes) {
      long at = m.pos - w.bufStart;
      m.where = markInDown;
      m.block = w.downBlocks + at / swapBlockSize;
      m.offset = static_cast<int>(at % swapBlockSize);
    }
  }
  long rest = (w.gapStart - w.bufStart) - bytes;
  std::memmove(w.bufStart, w.bufStart + bytes, rest);
  marksMove(w.bufStart + bytes, w.gapStart, -bytes);
  w.gapStart -= bytes;
  w.downBlocks += k;
}

void spillBottomBlocks(long k) {
  long bytes = k * swapBlockSize;
  char* from = w.bufEnd - bytes;
  // In the file the block nearest the window comes last.
  swapBlocks(from, k);
  if (swapWrite(w.up, workUp, w.upBlocks, from, k) < 0) {
    swapBlocks(from, k);
    diskFull();
  }
  for (TextMark& m : w.marks) {
    if (m.where == markInWindow && m.pos >= from && m.pos <= w.bufEnd && m.pos >= w.lineStart) {
      long fromEnd = w.bufEnd - m.pos;  // 0 for the end of the text
      long j = fromEnd == 0 ? 0 : (fromEnd - 1) / swapBlockSize;
      m.where = markInUp;
      m.block = w.upBlocks + j;
      m.offset = static_cast<int>(m.pos - (w.bufEnd - (j + 1) * swapBlockSize));
    }
  }
  std::memmove(w.lineStart + bytes, w.lineStart, from - w.lineStart);
  marksMove(w.lineStart, from, bytes);
  w.lineStart += bytes;
  w.upBlocks += k;
}

// Whole blocks that can leave below without taking the current line along.
long spillableBelow() {
  if (w.lineStart == w.bufEnd) return 0;
  return (w.bufEnd - currentLineEnd()) / swapBlockSize;
}

long spillableAbove() { return (w.gapStart - w.bufStart) / swapBlockSize; }

// A spill of k blocks onto a stack of `top` blocks, cut so that it ends at a
// multiple of spillUnit in the file when that still frees what is needed:
// aligned writes are cheaper for the page cache.
long alignedSpill(long k, long needed, long top) {
  long cut = k - (top + k) % spillUnit;
  return cut >= needed && cut > 0 ? cut : k;
}

long blocksFor(long bytes) { return (bytes + swapBlockSize - 1) / swapBlockSize; }

// Brings text in until the current line is complete or nothing is left.
void completeCurrentLine() {
  for (;;) {
    if (w.lineStart != w.bufEnd && w.lineStart + std::strlen(w.lineStart) < w.bufEnd) return;
    if (nothingBelow()) return;
    if (fillBelow() != 0) return;
  }
}

}  // namespace

// ---------------------------------------------------------------- input

int textInputOpen(const char* name) {
  int h = dos_open(name, DOS_READ);
  if (h < 0) return -1;
  long size = dos_seek(h, 0, DOS_SEEK_END);
  if (size < 0 || dos_seek(h, 0, DOS_SEEK_SET) < 0) {
    dos_close(h);
    return -1;
  }
  w.input = h;
  w.inputSize = size;
  w.inputPos = 0;
  w.inputRun = 0;
  w.inputLast = 0;
  w.inputFailed = false;
  editor.editFlags |= flagInputOpen;
  return 0;
}

bool textInputIsOpen() { return w.input >= 0; }

void textInputClose() {
  if (w.input >= 0) dos_close(w.input);
  w.input = -1;
  editor.editFlags &= ~flagInputOpen;
}

char* readInput(char* dst, int n) {
  if (w.input < 0 || n <= 0) return dst + n;
  // Room for the line ends added by dividing long lines and for a final one,
  // so that the forward conversion never overtakes what it reads, and for
  // storing sixteen bytes at a time.
  int slack = n / textLineMax + 3 + 16;
  if (n <= slack) return dst + n;
  long want = std::min<long>(n - slack, w.inputSize - w.inputPos);
  char* s = dst + slack;
  long got = 0;
  while (got < want) {
    int r = dos_read(w.input, s + got, static_cast<int>(want - got));
    if (r < 0) w.inputFailed = true;  // not its end: what follows is unknown
    if (r <= 0) break;
    got += r;
  }
  w.inputPos += got;
  // The end is judged by the length of the whole input, never by a short piece.
  bool last = w.inputPos >= w.inputSize || got < want;
  char* e = s + got;
  if (!last && got > 0 && e[-1] == '\r') {
    // A CR LF pair is never split: the CR comes again with the next piece.
    dos_seek(w.input, -1, DOS_SEEK_CUR);
    w.inputPos--;
    --e;
  }
  bool addLineEnd = false;
  if (last) {
    long before = w.inputPos - got;  // bytes taken with earlier pieces
    if (e > s && static_cast<uint8_t>(e[-1]) == 0x1A) --e;
    uint8_t final = e > s ? static_cast<uint8_t>(e[-1]) : w.inputLast;
    addLineEnd = (e > s || before > 0) && final != '\n' && final != '\r' && final != 0;
  }
  if (e > s) w.inputLast = static_cast<uint8_t>(e[-1]);

  // Forward, in place: the output never passes the byte being read; lines
  // longer than textLineMax get a line end of their own. A CR before an LF
  // is the only byte that goes; LF, a lone CR and 0 each become the 0.
  char* out = dst;
  long lineAt = -w.inputRun;  // output offset (from dst) where the current line began
  for (char* r = s; r < e;) {
    while (e - r > 16 && out + 16 <= r && (out - dst) + 16 - lineAt <= textLineMax) {
      Bytes16 v = load16(r);
      unsigned ends = laneBits((v == '\r') | (v == '\n') | (v == 0));
      std::memcpy(out, &v, sizeof v);  // clear of unread bytes: the output lags by 16
      if (ends == 0) {
        out += 16;
        r += 16;
        continue;
      }
      int i = std::countr_zero(ends);
      out += i;
      r += i;
      if (*r == '\r' && r[1] == '\n') ++r;  // r + 1 < e: seventeen were there
      *out++ = 0;
      lineAt = out - dst;
      ++r;
    }
    if (r >= e) break;
    if (*r != '\r' && *r != '\n' && *r != 0) {
      if ((out - dst) - lineAt == textLineMax) {
        *out++ = 0;
        lineAt = out - dst;
      }
      *out++ = *r++;
      continue;
    }
    if (*r == '\r' && r + 1 < e && r[1] == '\n') ++r;
    *out++ = 0;
    lineAt = out - dst;
    ++r;
  }
  if (addLineEnd) *out++ = 0;
  w.inputRun = static_cast<int>((out - dst) - lineAt);
  if (last) textInputClose();
  long len = out - dst;
  std::memmove(dst + n - len, dst, len);
  return dst + n - len;
}

// ---------------------------------------------------------------- opening

void textOpen() {
  if (!w.bufStart) {
    w.bufStart = new char[windowSize + 1];
    w.bufEnd = w.bufStart + windowSize;
  }
  w.downBlocks = w.upBlocks = 0;
  swapTop(w.down, 0);
  swapTop(w.up, 0);
  w.gapStart = w.bufStart;
  *w.bufEnd = 0;
  w.lineStart = w.input >= 0 ? readInput(w.bufStart + (windowSize - firstPieceSize), firstPieceSize)
                             : w.bufEnd;
  for (TextMark& m : w.marks) m = TextMark{markInWindow, w.lineStart, 0, 0};
  completeCurrentLine();
}

// ---------------------------------------------------------------- filling

int fillBelow() {
  if (nothingBelow()) return 1;
  long needed = gap() < swapBlockSize ? 1 : 0;
  long k = std::min(std::max(spillableAbove() - keepBlocks, needed), spillableAbove());
  k = alignedSpill(k, needed, w.downBlocks);
  if (k > 0) spillTopBlocks(k);
  long bring = gap() / swapBlockSize * swapBlockSize;
  if (w.upBlocks > 0) bring = std::min(bring, w.upBlocks * swapBlockSize);
  if (bring == 0) return 1;  // the window is all current line: cannot happen below textLineMax

  std::memmove(w.lineStart - bring, w.lineStart, w.bufEnd - w.lineStart);
  marksMove(w.lineStart, w.bufEnd + 1, -bring);
  w.lineStart -= bring;
  char* area = w.bufEnd - bring;

  if (w.upBlocks > 0) {
    long m = bring / swapBlockSize;
    long first = w.upBlocks - m;
    if (swapRead(w.up, first, area, m) < 0) diskFull();
    swapBlocks(area, m);  // nearest block first
    for (TextMark& mk : w.marks) {
      if (mk.where == markInUp && mk.block >= first) {
        mk.where = markInWindow;
        mk.pos = area + (w.upBlocks - 1 - mk.block) * swapBlockSize + mk.offset;
      }
    }
    w.upBlocks = first;
    swapTop(w.up, w.upBlocks);
    return 0;
  }

  char* got = readInput(area, static_cast<int>(bring));
  long hole = got - area;
  if (hole > 0) {
    std::memmove(w.lineStart + hole, w.lineStart, area - w.lineStart);
    // A mark at `area` stood at the window's end: it goes on to the new text.
    marksMove(w.lineStart, area + 1, hole);
    w.lineStart += hole;
  }
  return 0;
}

int fillAbove() {
  if (w.downBlocks == 0) return 1;
  long needed = gap() < swapBlockSize ? 1 : 0;
  long k = std::min(std::max(spillableBelow() - keepBlocks, needed), spillableBelow());
  k = alignedSpill(k, needed, w.upBlocks);
  if (k > 0) spillBottomBlocks(k);
  long m = std::min(w.downBlocks, gap() / swapBlockSize);
  if (m == 0) return 1;  // cannot happen with lines below textLineMax
  long bytes = m * swapBlockSize;
  std::memmove(w.bufStart + bytes, w.bufStart, w.gapStart - w.bufStart);
  marksMove(w.bufStart, w.gapStart, bytes);
  w.gapStart += bytes;
  long first = w.downBlocks - m;
  if (swapRead(w.down, first, w.bufStart, m) < 0) diskFull();
  for (TextMark& mk : w.marks) {
    if (mk.where == markInDown && mk.block >= first) {
      mk.where = markInWindow;
      mk.pos = w.bufStart + (mk.block - first) * swapBlockSize + mk.offset;
    }
  }
  w.downBlocks = first;
  swapTop(w.down, w.downBlocks);
  return 0;
}

void spillTop() {
  if (spillableAbove() > 0) spillTopBlocks(1);
}

void spillBottom() {
  if (spillableBelow() > 0) spillBottomBlocks(1);
}

// ---------------------------------------------------------------- moving

// Both moves take every complete line in the window at once: the same bytes
// end in the same places as line by line, with one copy instead of many.
long lineDown(long n) {
  completeCurrentLine();
  while (n > 0 && w.lineStart != w.bufEnd) {
    long count;
    char* to = afterLineEnds(w.lineStart, w.bufEnd, n, &count);
    if (!to) break;  // cannot happen: the current line is complete
    long len = to - w.lineStart;
    if (w.gapStart != w.lineStart) {
      std::memmove(w.gapStart, w.lineStart, len);
      marksMove(w.lineStart, to, w.gapStart - w.lineStart);
    }
    w.gapStart += len;
    w.lineStart += len;
    n -= count;
    completeCurrentLine();
  }
  return n;
}

long lineUp(long n) {
  while (n > 0) {
    if (w.gapStart == w.bufStart) {
      if (fillAbove() != 0) break;
      continue;
    }
    long count;
    char* p = linesBack(w.bufStart, w.gapStart, n, &count);
    if (count < n && w.downBlocks == 0) {
      p = w.bufStart;  // the first line of the text
      ++count;
    }
    if (!p) {
      if (fillAbove() != 0) break;
      continue;
    }
    long len = w.gapStart - p;
    char* to = w.lineStart - len;
    if (to != p) {
      std::memmove(to, p, len);
      marksMove(p, w.gapStart, to - p);
    }
    w.lineStart = to;
    w.gapStart = p;
    n -= count;
  }
  return n;
}

int makeGap(int n) {
  while (gap() < n) {
    long k = blocksFor(n - gap());
    long below = spillableBelow(), above = spillableAbove();
    bool bottomFirst = w.gapStart - w.bufStart < spillBottomBelow;
    if (bottomFirst && below > 0) spillBottomBlocks(std::min(k, below));
    else if (above > 0) spillTopBlocks(std::min(k, above));
    else if (below > 0) spillBottomBlocks(std::min(k, below));
    else return -1;
  }
  return 0;
}

void insertLineBytes(const char* line, int length) {
  length = std::clamp(length, 0, textLineMax);
  if (inWindow(line)) {
    std::memcpy(lineScratch, line, length);
    line = lineScratch;
  }
  if (makeGap(length + 1) < 0) return;
  std::memcpy(w.gapStart, line, length);
  w.gapStart[length] = 0;
  w.gapStart += length + 1;
}

void insertLine(const char* line) {
  insertLineBytes(line, static_cast<int>(strnlen(line, textLineMax)));
}

int takeLine(char* dst) {
  completeCurrentLine();
  if (w.lineStart == w.bufEnd) return -1;
  long len = static_cast<long>(std::strlen(w.lineStart));
  if (dst) std::memcpy(dst, w.lineStart, len + 1);
  char* next = w.lineStart + len + 1;
  for (TextMark& m : w.marks)
    if (m.where == markInWindow && m.pos >= w.lineStart && m.pos < next) m.pos = next;
  w.lineStart = next;
  completeCurrentLine();
  return 0;
}

bool atTextEnd() { return w.lineStart == w.bufEnd; }

int lineLength() {
  return w.lineStart == w.bufEnd ? 0 : static_cast<int>(std::strlen(w.lineStart));
}

long bytesAbove() { return w.gapStart - w.bufStart; }

// ---------------------------------------------------------------- the current line

int lineInsert(int offset, const char* bytes, int n) {
  if (n <= 0) return 0;
  int len = lineLength();
  offset = std::clamp(offset, 0, len);
  if (len + n > textLineMax) return -1;
  if (inWindow(bytes)) {
    std::memcpy(lineScratch, bytes, n);
    bytes = lineScratch;
  }
  bool endLine = w.lineStart == w.bufEnd;
  if (makeGap(n + (endLine ? 1 : 0)) < 0) return -1;
  if (endLine) {
    // Typing on the empty line after the end makes it a line of the text.
    --w.lineStart;
    *w.lineStart = 0;
    for (TextMark& m : w.marks)
      if (m.where == markInWindow && m.pos == w.bufEnd) m.pos = w.lineStart;
  }
  std::memmove(w.lineStart - n, w.lineStart, offset);
  marksMove(w.lineStart, w.lineStart + offset, -n);
  w.lineStart -= n;
  std::memcpy(w.lineStart + offset, bytes, n);
  return 0;
}

void lineDelete(int offset, int n) {
  int len = lineLength();
  if (offset < 0 || offset >= len) return;
  n = std::min(n, len - offset);
  if (n <= 0) return;
  char* cut = w.lineStart + offset;
  for (TextMark& m : w.marks)
    if (m.where == markInWindow && m.pos >= cut && m.pos < cut + n) m.pos = cut + n;
  std::memmove(w.lineStart + n, w.lineStart, offset);
  marksMove(w.lineStart, cut, n);
  w.lineStart += n;
}

// ---------------------------------------------------------------- marks

void marksMove(const char* from, const char* to, long delta) {
  for (TextMark& m : w.marks)
    if (m.where == markInWindow && m.pos >= from && m.pos < to) m.pos += delta;
}

void markSetHere(int mark, int offset) {
  offset = std::clamp(offset, 0, lineLength());
  w.marks[mark] = TextMark{markInWindow, w.lineStart + offset, 0, 0};
}

int markInCurrentLine(int mark) {
  const TextMark& m = w.marks[mark];
  if (m.where != markInWindow) return -1;
  if (m.pos < w.lineStart || m.pos > w.lineStart + lineLength()) return -1;
  if (w.lineStart == w.bufEnd && m.pos != w.bufEnd) return -1;
  return static_cast<int>(m.pos - w.lineStart);
}

namespace {

// A key that orders marks in the text: part (down, window, up), then place.
struct MarkKey {
  int part;
  long major;
  long minor;
};

MarkKey keyOf(const TextMark& m) {
  if (m.where == markInDown) return {0, m.block, m.offset};
  if (m.where == markInUp) return {2, -m.block, m.offset};
  return {1, m.pos - w.bufStart, 0};
}

int compareKeys(const MarkKey& a, const MarkKey& b) {
  if (a.part != b.part) return a.part < b.part ? -1 : 1;
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  return 0;
}

}  // namespace

int markCompare(int a, int b) { return compareKeys(keyOf(w.marks[a]), keyOf(w.marks[b])); }

int markComparePos(int mark, const char* p) {
  return compareKeys(keyOf(w.marks[mark]), MarkKey{1, p - w.bufStart, 0});
}

void markSetAbove(int mark, int offset) {
  if (w.gapStart == w.bufStart) return;
  char* end = w.gapStart - 1;  // the 0 of the line above
  char* before = static_cast<char*>(memrchr(w.bufStart, 0, end - w.bufStart));
  char* start = before ? before + 1 : w.bufStart;
  w.marks[mark] = TextMark{markInWindow, start + std::clamp<long>(offset, 0, end - start), 0, 0};
}

// ---------------------------------------------------------------- streaming

int textGoToMark(int mark) {
  for (;;) {
    int off = markInCurrentLine(mark);
    if (off >= 0) return off;
    const TextMark& m = w.marks[mark];
    long n;
    bool down = true;
    if (m.where == markInWindow && m.pos >= w.lineStart) {
      n = std::count(w.lineStart, m.pos, '\0');
    } else if (m.where == markInUp) {
      n = std::count(w.lineStart, w.bufEnd, '\0');
    } else if (m.where == markInWindow) {
      n = std::count(m.pos, w.gapStart, '\0');
      down = false;
    } else {
      // One more than the window holds, so the move reads from "down.$$$".
      n = std::count(w.bufStart, w.gapStart, '\0') + 1;
      down = false;
    }
    if (n == 0) return -1;
    if ((down ? lineDown(n) : lineUp(n)) == n) return -1;
  }
}

int textStreamTo(int offset, int mark, TextSink sink, void* context) {
  completeCurrentLine();
  long skip = std::clamp(offset, 0, lineLength());
  for (;;) {
    char* p = w.lineStart + skip;
    const TextMark& m = w.marks[mark];
    bool ahead = m.where == markInWindow && m.pos >= w.lineStart;
    char* stop = ahead ? m.pos : w.bufEnd;
    // The window may move under the sink's feet only through this loop.
    for (char* q = p; q < stop;) {
      int n = static_cast<int>(std::min<long>(stop - q, swapBlockSize));
      int r = sink(context, q, n);
      if (r != 0) return r;
      q += n;
    }
    if (ahead) {
      long lines = std::count(w.lineStart, stop, '\0');
      if (lines > 0) lineDown(lines);
      return 0;
    }
    if (w.lineStart == w.bufEnd) return 0;
    // Everything in the window is handed over: past its complete lines, the
    // rest of the last one is already out.
    char* last = static_cast<char*>(memrchr(w.lineStart, 0, w.bufEnd - w.lineStart));
    long lines = std::count(w.lineStart, last + 1, '\0');
    skip = w.bufEnd - (last + 1);
    if (lineDown(lines) == lines) return 0;
  }
}
