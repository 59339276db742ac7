/*
 * Holds one page back in a work file and merges it with the page that follows, so that both come
 * out side by side in one pass of the paper. twoColumnPageStart switches between recording and
 * pairing; while recording, the record functions append moves and lines through a write buffer.
 * While pairing, pairAdvance and pairFinish read the records back in order and fit them in by
 * vertical position. A recorded page left without a partner goes through printLonePage. The state
 * is static, so one recorded page exists at a time.
 */
#include "print/two_columns.h"

#include <cstring>

#include "lib/dos.h"
#include "print/page_engine.h"
#include "print/print_config.h"
#include "print/print_output.h"
#include "print/description_load.h"
#include "print/run_control.h"
#include "print/work_file.h"

static const char workFileName[] = "PAGE.$$$";
// Private like the other work files: made without following a link, locked,
// and deleted on every way out.
static PrintWorkFile pageFile{-1, 0};
// Keeps the message to one showing per work file; it is cleared when twoColumnPageStart creates a
// new file.
static bool workFailed = false;
static bool pairing = false;
static long recordedBytes = 0;  // the recorded page's length in the file

// Writes go through a buffer; reads come from another.
static uint8_t writeBuf[8192];
static int writeCount = 0;
static uint8_t readBuf[8192];
static int readCount = 0, readAt = 0;
static long readTotal = 0;

// In the file a record is little-endian 16-bit words: position and length, then, for a nonzero
// length, attrs, widths and range count, followed by 5 bytes per range and the text. Length 0 is a
// pure move; position −1 ends the page.
struct Record {
  int position;
  int length;
  uint16_t attrs, widths;
  int rangeCount;
  AttrRange ranges[MAX_RANGES];
  char text[LINE_BUFFER_SIZE];
};
// One record of lookahead: a record that lies too far down stays here, with nextLoaded set, until
// a later call reaches it.
static Record next;
static bool nextLoaded = false;
static int paperPosition = 0;

int twoColumnStart() {
  uint8_t m = printJob.manner;
  return m >= 1 && m <= 126 ? m : 0;
}

bool twoColumnsOn() {
  return twoColumnStart() != 0 && (run.outputKind == OUTPUT_PRINTER || run.outputKind == OUTPUT_FILE);
}

bool pairOpen() { return pairing; }

static int workError() {
  if (!workFailed) printMessage(MESSAGE_WORK_FILE);
  workFailed = true;
  return -1;
}

static int flushWrites() {
  if (writeCount == 0) return 0;
  int n = dos_write(pageFile.handle, writeBuf, writeCount);
  writeCount = 0;
  return n < 0 ? workError() : 0;
}

static int put(const void* bytes, int count) {
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    int room = static_cast<int>(sizeof writeBuf) - writeCount;
    int n = count < room ? count : room;
    std::memcpy(writeBuf + writeCount, b, static_cast<size_t>(n));
    writeCount += n;
    // Counted when buffered, not when written, so the total is right even before the last flush.
    recordedBytes += n;
    b += n;
    count -= n;
    if (writeCount == static_cast<int>(sizeof writeBuf) && flushWrites() != 0) return -1;
  }
  return 0;
}

static int putWord(int v) {
  uint8_t w[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)};
  return put(w, 2);
}

// 1 a byte read, 0 the recorded page has ended, −1 an error.
static int get(void* bytes, int count) {
  uint8_t* b = static_cast<uint8_t*>(bytes);
  while (count > 0) {
    if (readAt == readCount) {
      // Rewinding does not shorten the file, so bytes of a longer earlier page may follow this
      // one; reading stops by the count, not by the end of the file.
      long left = recordedBytes - readTotal;
      if (left <= 0) return 0;
      int want = left < static_cast<long>(sizeof readBuf) ? static_cast<int>(left) : static_cast<int>(sizeof readBuf);
      int n = dos_read(pageFile.handle, readBuf, want);
      if (n < 0) return workError();
      if (n == 0) return 0;
      readCount = n;
      readAt = 0;
      readTotal += n;
    }
    int n = readCount - readAt < count ? readCount - readAt : count;
    std::memcpy(b, readBuf + readAt, static_cast<size_t>(n));
    readAt += n;
    b += n;
    count -= n;
  }
  return 1;
}

static int getWord(int* v, bool isSigned) {
  uint8_t w[2];
  int r = get(w, 2);
  if (r <= 0) return r;
  int u = w[0] | (w[1] << 8);
  *v = isSigned ? static_cast<int16_t>(u) : u;
  return 1;
}

// Reads the next record into `next`: 1, 0 at the end of the page, −1 on error.
static int loadNext() {
  if (nextLoaded) return 1;
  // Read as signed, so that the end mark written as 0xFFFF comes back as −1.
  int r = getWord(&next.position, true);
  if (r <= 0 || next.position == -1) return r < 0 ? -1 : 0;
  if ((r = getWord(&next.length, false)) <= 0) return r < 0 ? -1 : 0;
  next.rangeCount = 0;
  if (next.length > 0) {
    int a, w, c;
    // From here on a record that breaks off is an error, no longer a normal end of the page.
    if (getWord(&a, false) <= 0 || getWord(&w, false) <= 0 || getWord(&c, false) <= 0) return workError();
    // Checked before the fixed arrays of `next` are filled.
    if (c > MAX_RANGES || next.length > LINE_BUFFER_SIZE) return workError();
    next.attrs = static_cast<uint16_t>(a);
    next.widths = static_cast<uint16_t>(w);
    next.rangeCount = c;
    for (int i = 0; i < c; ++i) {
      uint8_t e[5];
      if (get(e, 5) <= 0) return workError();
      next.ranges[i] = {static_cast<int8_t>(e[0]), static_cast<int16_t>(e[1] | (e[2] << 8)),
                        static_cast<int16_t>(e[3] | (e[4] << 8))};
    }
    if (get(next.text, next.length) <= 0) return workError();
  }
  nextLoaded = true;
  return 1;
}

static int movePaper(int to) {
  int units = to - paperPosition;
  if (units <= 0) return 0;
  // With a line height of 36, a first move to 36 leaves 0 units and sends nothing; a first move to
  // 72 sends one line.
  if (paperPosition == 0) units -= printer.stdLineHeight;  // the paper stands on the first line
  paperPosition = to;
  return moveDown(units);
}

// Puts the loaded record into the line buffers with its own masks.
static int assembleRecorded(bool emit) {
  // The recorded page may have had other running masks than the page now printing, so they are
  // swapped in for this one line and put back even when printLine fails.
  uint16_t a = layout.runningAttrs, w = layout.runningWidths;
  layout.runningAttrs = next.attrs;
  layout.runningWidths = next.widths;
  int r = printLine(next.text, next.length, next.ranges, next.rangeCount, false, !emit);
  layout.runningAttrs = a;
  layout.runningWidths = w;
  nextLoaded = false;
  return r;
}

// Prints recorded lines that lie above `limit`, each after its own move; with
// `moves` the pure moves are followed too.
static int printAbove(long limit, bool moves) {
  for (;;) {
    int r = loadNext();
    if (r <= 0) return r;
    // The record stays loaded for the next call. This relies on positions never decreasing within
    // a recorded page.
    if (next.position >= limit) return 0;
    if (next.length == 0) {
      nextLoaded = false;
      if (moves && movePaper(next.position) != 0) return -1;
      continue;
    }
    if (int r = movePaper(next.position); r != 0) return r;
    if (int r = assembleRecorded(true); r != 0) return r;
  }
}

// Without a pair this is a plain move. With one, the recorded lines above `to` are printed first,
// then the paper goes to `to`, then the records at exactly `to` are assembled without being
// emitted, to go out with the current page's line.
int pairAdvance(int from, int to) {
  if (!pairing) {
    int units = to - from;
    if (from == 0) units -= printer.stdLineHeight;
    return moveDown(units);
  }
  if (int r = printAbove(to, false); r != 0) return r;
  if (int r = movePaper(to); r != 0) return r;
  for (;;) {
    int r = loadNext();
    if (r < 0) return r;
    if (r == 0 || next.position != to) return 0;
    if (next.length == 0) {
      nextLoaded = false;
      continue;
    }
    if (int r = assembleRecorded(false); r != 0) return r;
  }
}

int pairFinish() {
  if (!pairing) return 0;
  // The limit is above any position a 16-bit word can hold, so all the remaining lines are
  // printed. Trailing pure moves are dropped.
  int r = printAbove(1L << 40, false);
  pairing = false;
  return r;
}

// The flush must come before the seek, or the buffered end of the page would land at the start of
// the file. The read state is reset too, since its buffer holds the earlier page.
static int rewind() {
  if (int r = flushWrites(); r != 0) return r;
  if (dos_seek(pageFile.handle, 0, DOS_SEEK_SET) != 0) return workError();
  readCount = readAt = 0;
  readTotal = 0;
  nextLoaded = false;
  return 0;
}

int twoColumnPageStart() {
  if (pageFile.handle < 0) {
    workFailed = false;
    if (workFileCreate(&pageFile, workFileName) != 0) return workError();
  } else if (rewind() != 0) {
    return -1;
  }
  // Pages alternate: the first call, with recording off, starts a recorded page, the second prints
  // beside it, the third records over it.
  run.recording = !run.recording;
  if (run.recording) {
    pairing = false;
    recordedBytes = 0;
  } else {
    pairing = true;
    paperPosition = 0;
  }
  return 0;
}

int recordMove(int position) {
  if (putWord(position) || putWord(0)) return -1;
  return 0;
}

int recordLine(int position, const char* text, int len, const AttrRange* ranges, int count) {
  if (len <= 0) return recordMove(position);
  // loadNext rejects a longer text as a damaged record.
  if (len > LINE_BUFFER_SIZE) len = LINE_BUFFER_SIZE;
  if (putWord(position) || putWord(len) || putWord(layout.runningAttrs) || putWord(layout.runningWidths) ||
      putWord(count))
    return -1;
  for (int i = 0; i < count; ++i) {
    uint8_t e[5] = {static_cast<uint8_t>(ranges[i].attr), static_cast<uint8_t>(ranges[i].first & 0xFF),
                    static_cast<uint8_t>((ranges[i].first >> 8) & 0xFF), static_cast<uint8_t>(ranges[i].last & 0xFF),
                    static_cast<uint8_t>((ranges[i].last >> 8) & 0xFF)};
    if (put(e, 5)) return -1;
  }
  return put(text, len);
}

int recordPageEnd() { return putWord(-1); }

// With no partner page to move the paper, the recorded pure moves are followed as well. Recording
// ends here, so the next page start records again.
int printLonePage() {
  if (int r = rewind(); r != 0) return r;
  pairing = false;
  paperPosition = 0;
  int r = printAbove(1L << 40, true);
  run.recording = false;
  return r;
}

int closeWorkFile() {
  pairing = false;
  nextLoaded = false;
  // Bytes not yet flushed are dropped, as the file is deleted anyway.
  writeCount = 0;
  if (pageFile.handle < 0) return 0;
  workFileDelete(&pageFile);
  return 0;
}

void twoColumnsReset() {
  pairing = false;
  nextLoaded = false;
}
