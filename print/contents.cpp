// Headings (numbers, styles, capitals) and the table of contents: entries
// collected in "CONTENS.$$$", placed at command 50 after a measuring pass over
// the rest of the document, or printed after the last text line.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "lib/chars.h"
#include "print/contents_index.h"
#include "print/document_reader.h"
#include "print/page_engine.h"
#include "print/print_config.h"
#include "print/print_layout.h"
#include "print/print_output.h"
#include "print/run_control.h"
#include "print/work_file.h"

const char* const contentsFileName = "CONTENS.$$$";

namespace {

enum : int {
  lineMax = 255,  // every line built here fits the engine's line
  bufferSize = 4096,
};
enum : uint8_t { recordEntry = 'E', recordMarker = 'M' };

PrintWorkFile file = {-1, -1};
// Bytes already written to the file, without those still waiting in out; the reader takes it as
// the end of the data.
long fileSize = 0;
bool entryOpen = false;       // the last entry's text has no ending 0 yet
bool placed = false;
long entries = 0;             // entries written in this copy
// Levels count from 1, and advancing the deepest one also clears the counter behind it, hence two
// elements more than HEADING_LEVELS.
int counters[HEADING_LEVELS + 2];
// Width of the widest entry number with one blank after it. It grows as entries are written and
// sets the number column for all of them.
int numberWidth = 0;
int contentsPages = 0;
// The column where a heading's text begins on its first line, used to indent the heading's
// following lines.
int hangIndent = 0;

// Appends go through a buffer, written out before the file is read.
char out[bufferSize];
int outLength = 0;

// The buffer counts as empty afterwards even when the write failed, so a caller has to act on the
// result.
int flushOut() {
  if (outLength == 0) return 0;
  int r = workFileWrite(file, fileSize, out, outLength);
  if (r == 0) fileSize += outLength;
  outLength = 0;
  return r;
}

int append(const void* data, int count) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    if (outLength == bufferSize && flushOut() != 0) return -1;
    int n = bufferSize - outLength < count ? bufferSize - outLength : count;
    std::memcpy(out + outLength, p, static_cast<size_t>(n));
    outLength += n;
    p += n;
    count -= n;
  }
  return 0;
}

// The text of an entry never holds a 0: that byte ends it.
int appendText(const char* text, int len) {
  for (int i = 0; i < len; ++i) {
    char c = text[i] == 0 ? ' ' : text[i];
    if (append(&c, 1) != 0) return -1;
  }
  return 0;
}

int closeEntry() {
  if (!entryOpen) return 0;
  entryOpen = false;
  char zero = 0;
  return append(&zero, 1);
}

int workFileFault() {
  printMessage(MESSAGE_WORK_FILE);
  return -1;
}

int digits(int v) {
  int n = 1;
  for (long long x = v < 0 ? -static_cast<long long>(v) : v; x >= 10; x /= 10) ++n;
  return v < 0 ? n + 1 : n;
}

// After 1.2 a step at level 1 gives 2.0, so the next heading of level 2 becomes 2.1.
void advanceCounters(int* c, int level) {
  ++c[level];
  c[level + 1] = 0;
}

// "1.2." for level 2; returns the length.
int formatNumber(const int* c, int level, char* buffer, int size) {
  int n = 0;
  for (int k = 1; k <= level && n < size; ++k) {
    int w = std::snprintf(buffer + n, static_cast<size_t>(size - n), "%d.", c[k]);
    // snprintf returns the length it wanted, not the length it wrote, so a cut number is reported
    // as filling the buffer.
    n = w < size - n ? n + w : size;
  }
  return n;
}

// parseParagraphNumber leaves its result in layout.levelCounters, which belongs to the headings
// being printed. The contents keep their own counters, so the layout's are saved and put back
// around the call.
void countersFromParagraphNumber() {
  int saved[HEADING_LEVELS + 2];
  std::memcpy(saved, layout.levelCounters, sizeof saved);
  parseParagraphNumber(printJob.paragraphNumber);
  std::memcpy(counters, layout.levelCounters, sizeof counters);
  std::memcpy(layout.levelCounters, saved, sizeof saved);
}

bool isBlank(char c) { return c == ' '; }

// ---- Headings -----------------------------------------------------------------------

int writeEntry(const char* line, int len, int level) {
  int skip = 0;
  while (skip < len && (isBlank(line[skip]) || (level >= 1 && (line[skip] == '.' || (line[skip] >= '0' && line[skip] <= '9')))))
    ++skip;
  if (entryOpen) {
    if (skip == len) return 0;
    if (append(" ", 1) != 0) return -1;
    return appendText(line + skip, len - skip);
  }
  if (closeEntry() != 0) return -1;
  // The heading line is not on the page yet. At position 95 with interval 6 and usable height 100
  // it would end at 101, so the entry gets the next page's number.
  bool nextPage = layout.pagePosition == -1 ||
                  static_cast<long long>(layout.pagePosition) + layout.textInterval > layout.usableHeight;
  int32_t page = run.pageNumber + (nextPage ? 1 : 0);
  // readHead expects exactly this layout: kind, four bytes of page number, level.
  uint8_t head[6] = {recordEntry, 0, 0, 0, 0, static_cast<uint8_t>(level)};
  std::memcpy(head + 1, &page, 4);
  if (append(head, 6) != 0) return -1;
  entryOpen = true;
  ++entries;
  if (level >= 1) {
    advanceCounters(counters, level);
    // Each level takes its digits and a dot, plus one blank at the end: 1 and 12 give 1 + 2 + 3 =
    // 6 for "1.12. ".
    int width = 1;
    for (int k = 1; k <= level; ++k) width += digits(counters[k]) + 1;
    if (width > numberWidth) numberWidth = width;
  }
  return appendText(line + skip, len - skip);
}

// With margins 1 and 60 a text of 20 characters gets (60 - 1 + 1 - 20) / 2 = 20 blanks; a text
// wider than the margins gets none.
int centredShift(int len) {
  long long s = (static_cast<long long>(layout.rightMargin) - layout.leftMargin + 1 - len) / 2;
  return s < 0 ? 0 : s > lineMax ? lineMax : static_cast<int>(s);
}

// Puts `shift` blanks in front of the line, within the limit.
void shiftRight(char* line, int* len, int shift, int limit) {
  if (shift < 0) shift = 0;
  // A shift that would push text past the limit is shortened, so no character is lost.
  if (shift + *len > limit) shift = limit - *len > 0 ? limit - *len : 0;
  if (shift == 0) return;
  std::memmove(line + shift, line, static_cast<size_t>(*len));
  std::memset(line, ' ', static_cast<size_t>(shift));
  *len += shift;
}

void capitals(char* line, int len) {
  for (int i = 0; i < len; ++i) line[i] = static_cast<char>(to_upper(static_cast<uint8_t>(line[i])));
}

}  // namespace

bool contentsFileOpen() { return workFileOpen(file); }

// The first line of a heading sets inHeading, and later lines belong to it until one is empty or
// starts with a blank. That line ends the heading and passes unchanged.
int applyHeading(char* line, int* len, int capacity) {
  int level = layout.headingLevel;
  if (level < 0) return 0;
  if (level > HEADING_LEVELS) level = HEADING_LEVELS;
  if (layout.inHeading && (*len == 0 || line[0] == ' ')) {
    layout.headingLevel = -1;
    layout.inHeading = false;
    return 0;
  }
  int limit = capacity < lineMax ? capacity : lineMax;
  if (*len > limit) *len = limit;
  // The entry is written before capitals, number and shift are applied, so the contents get the
  // text as it stood in the document. After the contents are placed nothing more is recorded.
  if (workFileOpen(file) && !placed && level <= printConfig.printParams.contentsDepth) {
    // A new heading must close the previous entry, or writeEntry would append to it.
    if (!layout.inHeading && closeEntry() != 0) return workFileFault();
    if (writeEntry(line, *len, level) != 0) return workFileFault();
  }
  const uint8_t* firstStyle = printConfig.printParams.firstLineStyle;
  const uint8_t* nextStyle = printConfig.printParams.nextLineStyle;
  if (layout.inHeading) {
    uint8_t s = nextStyle[level];
    if (s & 4) capitals(line, *len);
    // On following lines the hanging indent (bit 2) wins over centring (bit 1); on the first line
    // centring wins, and bit 2 suppresses the red line.
    int shift = (s & 2) ? hangIndent : (s & 1) ? centredShift(*len) : 0;
    shiftRight(line, len, shift, limit);
    return 0;
  }
  uint8_t s = firstStyle[level];
  if (s & 4) capitals(line, *len);
  if (level >= 1) {
    int skip = 0;
    while (skip < *len && (line[skip] == ' ' || line[skip] == '.' || (line[skip] >= '0' && line[skip] <= '9'))) ++skip;
    char number[96];
    // One byte of the buffer is held back for the blank put after the number.
    int n = formatNumber(layout.levelCounters, level, number, static_cast<int>(sizeof number) - 1);
    number[n++] = ' ';
    int rest = *len - skip;
    if (n + rest > limit) rest = limit - n;
    // The text is moved before the number is copied in, because the number may be longer than what
    // it replaces.
    std::memmove(line + n, line + skip, static_cast<size_t>(rest));
    std::memcpy(line, number, static_cast<size_t>(n));
    *len = n + rest;
    hangIndent = n;
  } else {
    hangIndent = 0;
    while (hangIndent < *len && line[hangIndent] == ' ') ++hangIndent;
  }
  int shift = (s & 1) ? centredShift(*len) : (s & 2) ? 0 : layout.redLine;
  int before = *len;
  shiftRight(line, len, shift, limit);
  // Adds the shift really made, which shiftRight may have shortened: "1.2. " with 3 blanks in
  // front gives 5 + 3 = 8.
  hangIndent += *len - before;
  layout.inHeading = true;
  return 0;
}

// ---- Printing the contents ---------------------------------------------------------------

namespace {

// The entries read back in pieces: a text has no length limit.
struct EntryReader {
  long at;
  char buffer[bufferSize];
  int length, pos;
};
EntryReader reader;

void readerStart() { reader.at = 0, reader.length = reader.pos = 0; }

// The next byte, −1 at the end of the file, −2 after a read fault.
int readByte() {
  if (reader.pos == reader.length) {
    long left = fileSize - reader.at;
    if (left <= 0) return -1;
    int n = left < bufferSize ? static_cast<int>(left) : bufferSize;
    if (workFileRead(file, reader.at, reader.buffer, n) != 0) return -2;
    reader.at += n;
    reader.length = n;
    reader.pos = 0;
  }
  // The cast keeps a byte of 255 apart from the -1 and -2 results.
  return static_cast<uint8_t>(reader.buffer[reader.pos++]);
}

struct Geometry {
  int prefix;  // margin blanks and the number column
  int room;    // text characters on one line
  int right;   // the column of a page number's last digit
};

// With margins 1 and 65 and numberWidth 6 the prefix is 6 and the room 65 - 1 - 6 - 4 = 54. Text
// then ends by column 60, leaving five columns for the blank, dots and page number. Less than 10
// characters of room is refused.
bool geometry(Geometry* g) {
  long long right = layout.rightMargin > lineMax - 8 ? lineMax - 8 : layout.rightMargin;
  // a margin below 1 shifts nothing, and gives no more room either
  long long left = layout.leftMargin > 1 ? layout.leftMargin : 1;
  long long w = right - left - numberWidth - 4;
  if (w < 10) return false;
  g->room = static_cast<int>(w);
  g->prefix = static_cast<int>(left - 1) + numberWidth;
  g->right = static_cast<int>(right);
  return true;
}

// The lines of one entry's text after its prefix (already in `line`): every
// full line goes to `full`, the last stays in line/len. Counting and printing
// both break here, so they agree. 0, or the first failure.
template <class Full>
int entryLines(const Geometry& g, char* line, int* len, Full&& full) {
  int n = *len;
  for (;;) {
    int c = readByte();
    if (c == -2) return workFileFault();
    if (c <= 0) break;
    // A line breaks only when one more character arrives, so a text exactly as long as the room
    // stays whole. With room 10, "table of contents" is full at "table of c": "table of" goes out
    // and "c" is carried over. Without a blank to break at, the line gets a hyphen one column
    // beyond the room.
    if (n - g.prefix == g.room) {
      int blank = -1;
      for (int i = n - 1; i > g.prefix; --i)
        if (line[i] == ' ') {
          blank = i;
          break;
        }
      char carry[lineMax + 1];
      int carried = 0;
      int end = n;
      if (blank > 0) {
        carried = n - blank - 1;
        std::memcpy(carry, line + blank + 1, static_cast<size_t>(carried));
        end = blank;
      } else {
        line[end++] = '-';
      }
      if (int r = full(line, end); r != 0) return r;
      // The prefix is blanked for the next line, so the entry's number stands only on its first
      // line.
      std::memset(line, ' ', static_cast<size_t>(g.prefix));
      std::memcpy(line + g.prefix, carry, static_cast<size_t>(carried));
      n = g.prefix + carried;
    }
    line[n++] = static_cast<char>(c);
  }
  *len = n;
  return 0;
}

// The head of the next record: 1 an entry (page, level), 2 the marker, 0 the end.
int readHead(int32_t* page, int* level) {
  int kind = readByte();
  if (kind == -1) return 0;
  if (kind == recordMarker) return 2;
  if (kind != recordEntry) return workFileFault();
  uint8_t b[5];
  for (uint8_t& x : b) {
    int c = readByte();
    if (c < 0) return workFileFault();
    x = static_cast<uint8_t>(c);
  }
  std::memcpy(page, b, 4);
  *level = b[4];
  // The level later indexes the counters, so one out of range must stop here.
  if (*level > HEADING_LEVELS) return workFileFault();
  return 1;
}

char lineBuffer[lineMax + 16];

int countLines(const Geometry& g, long long* lines) {
  readerStart();
  *lines = 0;
  for (;;) {
    int32_t page;
    int level;
    int k = readHead(&page, &level);
    if (k <= 0) return k;
    if (k == 2) continue;
    int len = g.prefix;
    std::memset(lineBuffer, ' ', static_cast<size_t>(len));
    int r = entryLines(g, lineBuffer, &len, [&](const char*, int) {
      ++*lines;
      return 0;
    });
    if (r != 0) return r;
    // The callback counted the full lines; this adds the last one, which entryLines leaves in the
    // buffer.
    ++*lines;
  }
}

// Counts the pages the contents need beyond the current one. With 100 lines, 20 free here and 50
// to a page, 80 remain and (80 + 49) / 50 = 2.
int pagesNeeded(const Geometry& g) {
  long long lines;
  if (int r = countLines(g, &lines); r != 0) return r;
  long long interval = layout.textInterval > 0 ? layout.textInterval : 1;
  long long free;
  long long perPage = (static_cast<long long>(layout.usableHeight) - static_cast<long long>(layout.fieldInterval) * layout.topLines) / interval;
  if (perPage < 1) perPage = 1;
  if (layout.pagePosition == -1) free = perPage;
  else free = (static_cast<long long>(layout.usableHeight) - layout.pagePosition) / interval;
  if (free < 0) free = 0;
  long long rest = lines - free;
  contentsPages = rest <= 0 ? 0 : clamp16((rest + perPage - 1) / perPage);
  return 0;
}

int printContents(bool countPages) {
  // The ending 0 goes through the buffer too, so it needs a flush of its own before reading
  // starts.
  if (flushOut() != 0 || closeEntry() != 0 || flushOut() != 0) return workFileFault();
  // Contents without an entry print nothing, whatever the width.
  if (entries == 0) return 0;
  Geometry g;
  if (!geometry(&g)) return -1;
  if (countPages) {
    if (int r = pagesNeeded(g); r != 0) return r;
  } else {
    contentsPages = 0;
  }
  // Counting starts again from the same number as when the entries were written, so every number
  // comes out the same and fits numberWidth.
  countersFromParagraphNumber();
  readerStart();
  int offset = 0;
  int marginBlanks = layout.leftMargin > 1 ? layout.leftMargin - 1 : 0;
  for (;;) {
    if (int r = pollRunControl(); r != 0) return r;
    int32_t page;
    int level;
    int k = readHead(&page, &level);
    if (k < 0) return k;
    if (k == 0) break;
    if (k == 2) {
      // Entries behind the marker were measured as if the contents took no extra pages: with two
      // such pages, a heading measured on page 5 is listed on page 7.
      offset = contentsPages;
      continue;
    }
    std::memset(lineBuffer, ' ', static_cast<size_t>(g.prefix));
    if (level >= 1) {
      advanceCounters(counters, level);
      formatNumber(counters, level, lineBuffer + marginBlanks, numberWidth);
      // snprintf's ending 0 may stand inside the number column
      for (int i = marginBlanks; i < g.prefix; ++i)
        if (lineBuffer[i] == 0) lineBuffer[i] = ' ';
    }
    int len = g.prefix;
    int r = entryLines(g, lineBuffer, &len, [](const char* l, int n) { return printTextLine(l, n); });
    if (r != 0) return r;
    char number[16];
    int nd = std::snprintf(number, sizeof number, "%d", clamp16(static_cast<long long>(page) + offset));
    lineBuffer[len++] = ' ';
    // Dots go only into odd positions of the line, so they stand under each other from entry to
    // entry. The number then ends at column g.right.
    for (int p = len; p < g.right - nd; ++p) lineBuffer[len++] = (p & 1) ? '.' : ' ';
    std::memcpy(lineBuffer + len, number, static_cast<size_t>(nd));
    len += nd;
    if ((r = printTextLine(lineBuffer, len)) != 0) return r;
  }
  return 0;
}

}  // namespace

// Without contents in the print job the file stays closed, and that alone keeps applyHeading,
// placeContents and contentsEndCopy from doing anything with it.
int contentsStartCopy() {
  contentsAbortCopy();
  if (!printJob.contents) return 0;
  if (workFileCreate(&file, contentsFileName) != 0) return workFileFault();
  fileSize = 0;
  outLength = 0;
  entryOpen = false;
  placed = false;
  entries = 0;
  numberWidth = 0;
  contentsPages = 0;
  hangIndent = 0;
  countersFromParagraphNumber();
  return 0;
}

void contentsAbortCopy() {
  workFileDelete(&file);
  outLength = 0;
  entryOpen = false;
}

// The file is deleted even when printing the contents failed; the result is kept for the caller.
int contentsEndCopy() {
  int r = 0;
  if (workFileOpen(file) && !placed) r = printContents(false);
  contentsAbortCopy();
  return r;
}

// Page numbers of later headings are unknown here, so the rest of the document is run once in
// measuring mode to collect them. Then the position is restored, the contents are printed, and the
// caller goes on with the same lines for real.
int placeContents() {
  if (!workFileOpen(file) || placed) return CONTENTS_NOT_HERE;
  // The open entry must end before the marker, or the marker would be read as part of its text.
  if (closeEntry() != 0) return workFileFault();
  uint8_t marker = recordMarker;
  if (append(&marker, 1) != 0) return workFileFault();
  // Everything the measuring pass changes, so printing goes on as without it.
  static PrintLayout savedLayout;
  savedLayout = layout;
  PrintRun savedRun = run;
  int savedHang = hangIndent;
  InputPosition at = inputTell();
  run.measuring = true;
  // The same page break follows the printed contents, so both passes begin the rest of the
  // document on a new page.
  int r = pageBreak(false);
  static char line[LINE_BUFFER_SIZE + 8];
  while (r == 0) {
    if ((r = pollRunControl()) != 0) break;
    int len;
    int got = nextInputLine(line, &len);
    if (got < 0) {
      printMessage(MESSAGE_CANNOT_OPEN);
      r = -1;
      break;
    }
    if (got == 0) break;
    r = processDocumentLine(line, len, LINE_BUFFER_SIZE);
  }
  if (r != 0) return r < 0 ? r : -1;
  // The entries, numberWidth and the marker are left as the pass made them, since printContents
  // needs them.
  layout = savedLayout;
  run = savedRun;
  hangIndent = savedHang;
  if (inputSeek(at) != 0) {
    printMessage(MESSAGE_CANNOT_OPEN);
    return -1;
  }
  if ((r = printContents(true)) != 0) return r;
  // From here on the headings, met a second time, are not recorded again.
  placed = true;
  return pageBreak(false);
}
