/*
 * Carries out the dot commands of a text: a line of '.', two digits and parameters changes the
 * shared layout or moves the output on. executeFormatLine picks the command and passes the rest of
 * the line, as a pointer and an end, to a helper that checks bounds before it reads. Most commands
 * only set values for later lines, so their order in the text matters; 34, 36 and 50 can produce
 * output at once and return its result. While run.measuring is set, titles, ranges, index terms
 * and the placing of the contents are left alone, but margins, intervals, heading levels and page
 * breaks still take effect.
 */
#include <cstring>

#include "print/page_engine.h"
#include "print/print_layout.h"
#include "print/description_load.h"

static bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The heading level never passes the deepest numbered level.
static void raiseHeadingLevel() {
  // A level of -1, as commands 36 and 50 leave it, rises to 0 here.
  if (layout.headingLevel < HEADING_LEVELS) ++layout.headingLevel;
}

// Command 28 and 31–33: '-', kind digit, signed line digit, signed alignment
// digit, optionally ',' and the text.
static void defineTitle(TitleLine& t, const char* p, const char* end) {
  if (p >= end || *p != '-') return;
  ++p;
  if (p >= end || !isDigit(*p)) return;
  t.kind = static_cast<int8_t>(-(*p++ - '0'));
  for (int field = 0; field < 2; ++field) {
    bool negative = p < end && *p == '-';
    // The sign is only looked past, not consumed, until a digit is known to follow.
    const char* d = negative ? p + 1 : p;
    if (d >= end || !isDigit(*d)) return;
    int v = *d - '0';
    if (negative) v = -v;
    if (field == 0) t.line = static_cast<int16_t>(v);
    else t.align = static_cast<int8_t>(v);
    p = d + 1;
  }
  // A comma with nothing after it keeps the old text and its ranges.
  if (p < end && *p == ',' && p + 1 < end) {
    ++p;
    int n = static_cast<int>(end - p);
    if (n > TITLE_TEXT_MAX) n = TITLE_TEXT_MAX;
    std::memcpy(t.text, p, static_cast<size_t>(n));
    t.text[n] = 0;
    t.textLength = n;
    // The ranges belonged to the old text. Commands 39 and 40 for a title therefore have to come
    // after the command that sets its text.
    t.rangeCount = 0;
  }
}

// Commands 37–40: a digit n, then "-1" / "-2" (running switches, only for the
// text line) or three digits of the first and three of the last column.
static void defineRange(const char* p, const char* end, bool widths, AttrRange* list, int* count,
                        bool forTitle) {
  if (p >= end || !isDigit(*p) || *p == '0') return;
  int n = *p++ - '0';
  if (p < end && *p == '-') {
    if (forTitle || p + 1 >= end) return;
    // "3-1" adds bit 3 to the mask and leaves the others set; "-2" clears the whole mask,
    // whichever digit stands before it.
    uint16_t& mask = widths ? layout.runningWidths : layout.runningAttrs;
    if (p[1] == '1') mask = static_cast<uint16_t>(mask | (1u << n));
    else if (p[1] == '2') mask = 0;
    return;
  }
  if (end - p < 6) return;
  for (int i = 0; i < 6; ++i)
    if (!isDigit(p[i])) return;
  // "2005012" means n 2 for columns 5 to 12. Columns count from 1; a reversed range, or one more
  // than the list holds, is ignored.
  int first = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
  int last = (p[3] - '0') * 100 + (p[4] - '0') * 10 + (p[5] - '0');
  if (first < 1 || last < first || *count >= MAX_RANGES) return;
  // The sign tells the two uses apart in one list: a negative value is a width, a positive one an
  // attribute.
  list[(*count)++] = {static_cast<int8_t>(widths ? -n : n), static_cast<int16_t>(first), static_cast<int16_t>(last)};
}

// Command 34 (and 50 when it does not place the contents).
static int newPage(const char* p, const char* end) {
  // The number is how many lines must still fit. With 5 lines at interval 10 and a usable height
  // of 100, position 40 needs 90 and stays on the page, while position 60 needs 110 and breaks.
  // Without a number the page always breaks.
  if (p < end && isDigit(*p)) {
    long long n = readNumber(p, end);
    if (n * layout.textInterval + layout.pagePosition <= layout.usableHeight) return 0;
  }
  return pageBreak(false);
}

static int blankLines(int n) {
  layout.headingLevel = -1;
  layout.inHeading = false;
  // Blank lines use the printer's standard height instead of the text's interval. The old interval
  // is put back even when printing stops early with an error.
  int saved = layout.textInterval;
  layout.textInterval = printer.stdLineHeight;
  int result = 0;
  for (int i = 0; i < n && result == 0; ++i) result = printTextLine(" ", 1);
  layout.textInterval = saved;
  return result;
}

int executeFormatLine(const char* line, int len) {
  // Ordinary text returns 0, the same as a command that succeeded, so the result doesn't tell
  // whether the line was a command.
  if (len < 3 || line[0] != '.' || !isDigit(line[1]) || !isDigit(line[2])) return 0;
  int command = (line[1] - '0') * 10 + (line[2] - '0');
  const char* p = line + 3;
  const char* end = line + len;
  bool measuring = run.measuring;
  switch (command) {
    case 21:
      layout.pageLines = readNumber(p, end);
      recomputeUsableHeight();
      break;
    case 22:
      layout.fieldInterval = readFraction(p, end);
      recomputeUsableHeight();
      break;
    case 23: layout.topLines = readNumber(p, end); break;
    case 24:
      layout.bottomLines = readNumber(p, end);
      recomputeUsableHeight();
      break;
    case 25:
      layout.rightMargin = readNumber(p, end);
      // Only the first right margin sets the title width; once it is nonzero, later margins leave
      // it alone.
      if (layout.titleWidth == 0) layout.titleWidth = layout.rightMargin;
      break;
    case 26: layout.leftMargin = readNumber(p, end); break;
    case 27: layout.redLine = readNumber(p, end); break;
    case 28: case 31: case 32: case 33:
      // Command 28 sets titles[0], and 31 to 33 set titles[1] to titles[3].
      if (!measuring) defineTitle(layout.titles[command == 28 ? 0 : command - 30], p, end);
      break;
    case 29:
      if (end - p >= 2 && p[0] == '-' && p[1] >= '1' && p[1] <= '3')
        for (TitleLine& t : layout.titles) t.kind = static_cast<int8_t>(-(p[1] - '0'));
      break;
    case 30: layout.textInterval = readFraction(p, end); break;
    case 34: return newPage(p, end);
    case 35:
      if (p < end && *p >= '1' && *p <= '5') {
        int level = *p - '0';
        ++layout.levelCounters[level];
        // Only the next deeper counter restarts: a level 2 heading adds one to counter 2 and sets
        // counter 3 to 0.
        layout.levelCounters[level + 1] = 0;
        layout.headingLevel = static_cast<int8_t>(level);
      } else {
        raiseHeadingLevel();
      }
      layout.inHeading = false;
      break;
    case 36: return blankLines(readNumber(p, end));
    case 37: case 38:
      if (!measuring) defineRange(p, end, command == 38, layout.lineRanges, &layout.lineRangeCount, false);
      break;
    case 39: case 40:
      // The first digit picks the title; the range itself starts after it, in the form commands 37
      // and 38 use.
      if (!measuring && p < end && *p >= '0' && *p <= '3') {
        TitleLine& t = layout.titles[*p - '0'];
        defineRange(p + 1, end, command == 40, t.ranges, &t.rangeCount, true);
      }
      break;
    case 42:
      if (!measuring) {
        int n = static_cast<int>(end - p);
        // The strict comparison leaves room for the closing NUL. An entry that doesn't fit is
        // dropped whole.
        if (n > 0 && INDEX_TERMS_SIZE - layout.indexTermsLength > n) {
          std::memcpy(layout.indexTerms + layout.indexTermsLength, p, static_cast<size_t>(n));
          layout.indexTermsLength += n;
          layout.indexTerms[layout.indexTermsLength++] = 0;
        }
      }
      break;
    case 50:
      layout.headingLevel = -1;
      layout.inHeading = false;
      if (printHooks.placeContents && !measuring) {
        // The hook is asked first; only its answer CONTENTS_NOT_HERE lets the command go on as a
        // page break like 34. Any other result is returned as it is.
        int r = printHooks.placeContents();
        if (r != CONTENTS_NOT_HERE) return r;
      }
      return newPage(p, end);
    case 51:
      raiseHeadingLevel();
      layout.inHeading = false;
      break;
    default: break;  // 41, 43–49 accepted; every other number skipped
  }
  return 0;
}
