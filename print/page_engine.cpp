/*
 * Lays a document's lines out on numbered pages and sends them to paper, to the terminal or, while
 * recording, to the work file. printDocument feeds input lines to processDocumentLine, and the
 * text goes on to printTextLine, which starts and ends pages as the lines need them.
 * `layout.pagePosition` ties the steps together: it is -1 with no page begun, 0 at the start of a
 * page, and grows with the moves down it. Nonzero results pass straight up to printDocument, where
 * a negative one aborts the copy and a positive one skips its normal ending.
 */
#include "print/page_engine.h"

#include <cstdio>
#include <cstring>

#include "print/print_config.h"
#include "print/print_output.h"
#include "print/description_load.h"
#include "print/run_control.h"
#include "print/two_columns.h"

PrintRun run;
// The hooks are optional: each is tested for null before it is called.
PrintHooks printHooks;

static bool loneSheetOpen = false;  // a lone recorded page was printed without its feed
// A line too tall for an empty page would fit no better on the next one: it
// stays on this page rather than leave it blank (a page of 0 lines, a huge interval).
static bool pageHoldsText = false;

// While this is false, lines still advance the page position, so unprinted pages break just where
// printed ones would.
static bool outputActive() { return !run.beforeFirstPage && !run.oddEvenSkip && !run.measuring; }
static bool toPaper() { return run.outputKind == OUTPUT_PRINTER || run.outputKind == OUTPUT_FILE; }

// Line ends on the terminal for a move of `units` (at least one).
static void terminalMove(int units) {
  // Whole line heights, rounded down: with a height of 12, a move of 30 gives 2 line ends, and a
  // move of 5 gives 1 instead of 0.
  int n = units / printer.stdLineHeight;
  terminalLineEnds(n < 1 ? 1 : n);
}

// The paper moves down; the top-of-page rule and two columns apply. Unless a
// line follows at once, a recorded line met at the new position goes out alone.
static int advanceBy(int units, bool lineFollows) {
  // The position is stored before the record and pair calls, so a line put afterwards is recorded
  // at the place it moved to. With lineFollows set, emitLine is left to that line, which then
  // shares one printed line with whatever the buffer already holds.
  if (units < 0) units = 0;
  int from = layout.pagePosition;
  int to = clamp16(static_cast<long long>(from) + units);
  layout.pagePosition = to;
  if (run.recording) return recordMove(to);
  if (int r = pairAdvance(from, to); r != 0) return r;
  return lineFollows ? 0 : emitLine();
}

int advance(int units) { return advanceBy(units, false); }

// One line of text or a title on paper, or into the work file.
static int putLine(const char* text, int len, const AttrRange* ranges, int count) {
  // The caller has already moved down. While a pair is open, the line starts at the second
  // column's offset.
  if (run.recording) return recordLine(layout.pagePosition, text, len, ranges, count);
  return printLine(text, len, ranges, count, pairOpen());
}

// ---- Field lines ------------------------------------------------------------------------

static bool oddPage() { return (run.pageNumber & 1) != 0; }

// Align 0 centres, -1 sets right, -2 sets right on odd pages and 2 on even ones; other cases stay
// at the left. With titleWidth 60 and a length of 10, centring shifts by 25 and right alignment by
// 50.
static int alignmentShift(const TitleLine& t, int length) {
  long long shift = 0;
  bool right = t.align == -1 || (t.align == -2 && oddPage()) || (t.align == 2 && !oddPage());
  if (t.align == 0) {
    shift = (static_cast<long long>(layout.titleWidth) - length) / 2;
  } else if (right) {
    // Wider characters take more room: the width is scaled by std/wider for each.
    long double scale = 1;
    // Attributes that narrow the text are left out, and each widening one scales the whole title
    // width. One range of double width turns a titleWidth of 60 into 30, so a title of 10 shifts
    // by 20.
    for (int i = 0; i < t.rangeCount; ++i) {
      int a = t.ranges[i].attr;
      if (a > 0 && a <= 9) {
        int w = printer.text[a].width;
        if (printer.text[a].start.length && printer.text[a].start.length != SEQ_SPECIAL && w > printer.stdCharWidth)
          scale = scale * printer.stdCharWidth / w;
      } else if (a < 0 && a >= -9) {
        const WidthAttribute& w = printer.widths[-a];
        if (!w.start.length) continue;
        if (isRelativeWidth(-a)) {
          if (w.multiplier > w.divisor) scale = scale * w.divisor / w.multiplier;
        } else if (w.width > printer.stdCharWidth) {
          scale = scale * printer.stdCharWidth / w.width;
        }
      }
    }
    // The tiny addition keeps a product that rounding left just under a whole number from being
    // cut to the number below.
    shift = static_cast<long long>(layout.titleWidth * scale + 1e-9) - length;
  }
  // A title longer than the width starts at the left edge.
  if (shift < 0) return 0;
  return shift > LINE_BUFFER_SIZE ? static_cast<int>(LINE_BUFFER_SIZE) : static_cast<int>(shift);
}

// The title text for the current page, aligned; returns its length.
static int buildTitle(const TitleLine& t, int index, char* out) {
  // Only the title at index 0 has its sign character replaced by the page number, and a sign of 0
  // turns this off. On page 12 with the sign '#', "- # -" becomes "- 12 -", and the alignment then
  // uses the new length of 6.
  char text[LINE_BUFFER_SIZE];
  int n = 0;
  char sign = static_cast<char>(doc_param(printConfig, DOC_NUMBER_CHAR) & 0xFF);
  char number[8];
  int numberLength = std::snprintf(number, sizeof number, "%d", run.pageNumber);
  for (int i = 0; i < t.textLength && n < LINE_BUFFER_SIZE; ++i) {
    if (index == 0 && sign != 0 && t.text[i] == sign) {
      for (int k = 0; k < numberLength && n < LINE_BUFFER_SIZE; ++k) text[n++] = number[k];
    } else {
      text[n++] = t.text[i];
    }
  }
  int shift = alignmentShift(t, n);
  // The text is at most LINE_BUFFER_SIZE long, so the reduced shift cannot fall below 0.
  if (shift + n > LINE_BUFFER_SIZE) shift = LINE_BUFFER_SIZE - n;
  std::memset(out, ' ', static_cast<size_t>(shift));
  std::memcpy(out + shift, text, static_cast<size_t>(n));
  return shift + n;
}

// Positive i counts lines from the top of the page; negative i is a bottom line, with -1 the last.
// If two printed titles name the same line, the lower index wins.
static int fieldLine(int i) {
  if (!outputActive()) {
    layout.pagePosition = clamp16(static_cast<long long>(layout.pagePosition) + layout.fieldInterval);
    return 0;
  }
  int found = -1;
  for (int t = 0; t < 4 && found < 0; ++t)
    if (layout.titles[t].kind == TITLE_PRINTED && layout.titles[t].line == i) found = t;
  static char title[LINE_BUFFER_SIZE];
  int len = found >= 0 ? buildTitle(layout.titles[found], found, title) : 0;
  if (run.outputKind == OUTPUT_TERMINAL) {
    if (int r = pollRunControl(); r != 0) return r;
    // At position 0 nothing has been shown on the page yet, so its first line needs no line end
    // before it.
    if (layout.pagePosition != 0) terminalMove(layout.fieldInterval);
    layout.pagePosition = clamp16(static_cast<long long>(layout.pagePosition) + layout.fieldInterval);
    if (found >= 0) terminalText(title, len);
    return 0;
  }
  if (found < 0) return advanceBy(layout.fieldInterval, false);
  if (int r = advanceBy(layout.fieldInterval, true); r != 0) return r;
  // Attributes running through the text must not mark the title. They are set aside for the one
  // call and put back before its result is returned, even when it failed.
  uint16_t a = layout.runningAttrs, w = layout.runningWidths;
  layout.runningAttrs = layout.runningWidths = 0;
  const TitleLine& t = layout.titles[found];
  int r = putLine(title, len, t.ranges, t.rangeCount);
  layout.runningAttrs = a;
  layout.runningWidths = w;
  return r;
}

// ---- Pages --------------------------------------------------------------------------------

int startPage() {
  // The number and the skip flags are settled before the top lines, because fieldLine asks
  // outputActive whether to print. In the odd/even manner a firstPage of 3 prints 3, 5 and 7 and
  // passes over 4 and 6.
  run.pageNumber = clamp16(static_cast<long long>(run.pageNumber) + 1);
  if (run.pageNumber > run.lastPage && !run.measuring) {
    run.stopped = true;
    return PRINT_STOP;
  }
  if (run.pageNumber == run.firstPage) run.beforeFirstPage = false;
  if (twoColumnsOn() && !run.beforeFirstPage && !run.measuring && twoColumnPageStart() != 0) return -1;
  layout.pagePosition = 0;
  // Odd/even manner prints the pages whose number has the parity of the first page asked for.
  if (printJob.manner == PRINT_MANNER_EVEN_ODD) run.oddEvenSkip = ((run.pageNumber - run.firstPage) & 1) != 0;
  pageHoldsText = false;
  if (run.outputKind == OUTPUT_TERMINAL && outputActive()) terminalHome();
  for (int i = 1; i <= layout.topLines; ++i)
    if (int r = fieldLine(i); r != 0) return r;
  return 0;
}

// An open pair is finished before the sheet is fed or the wait begins. Single sheets wait only if
// input remains and the last page is not reached.
static int pageFeed() {
  if (run.recording) return recordPageEnd();
  if (twoColumnsOn() && pairFinish() != 0) return -1;
  bool wait = run.outputKind == OUTPUT_TERMINAL ||
              (run.outputKind == OUTPUT_PRINTER && printJob.singleSheets && !inputEnded() &&
               run.pageNumber < run.lastPage);
  if (wait) {
    if (run.outputKind == OUTPUT_PRINTER && sendNewLine() != 0) return -1;
    return waitContinue();
  }
  if (printer.newPage.length) return sendNewPage();
  // With no new-page sequence, endPage has already moved the paper down past the text and bottom
  // lines, so one more field interval completes the page.
  return advance(layout.fieldInterval);
}

static bool bottomTitles() {
  for (const TitleLine& t : layout.titles)
    if (t.kind == TITLE_PRINTED && t.line < 0) return true;
  return false;
}

int endPage() {
  if (outputActive()) {
    bool paper = toPaper();
    // A printer with a new-page sequence and no bottom titles needs no filling: the feed itself
    // leaves the page.
    if (bottomTitles() || (paper && printer.newPage.length == 0)) {
      if (!paper) {
        long long lines = (static_cast<long long>(layout.usableHeight) - layout.pagePosition) / printer.stdLineHeight;
        if (lines < 1) lines = 1;
        if (lines > TERMINAL_ROWS) lines = TERMINAL_ROWS;  // the window shows no more
        for (long long k = 0; k < lines; ++k) {
          if (int r = pollRunControl(); r != 0) return r;
          terminalLineEnds(1);
        }
        layout.pagePosition = layout.usableHeight;
      } else {
        // Whole text intervals first, then the remainder: from position 40 with an interval of 24
        // and a usable height of 100, the moves reach 64, 88 and 100. The bottom lines thus start
        // at the same height on each page that is not overfull.
        while (static_cast<long long>(layout.pagePosition) + layout.textInterval <= layout.usableHeight)
          if (int r = advance(layout.textInterval); r != 0) return r;
        if (layout.pagePosition < layout.usableHeight && advance(layout.usableHeight - layout.pagePosition) != 0)
          return -1;
      }
      for (int i = -layout.bottomLines; i <= -1; ++i)
        if (int r = fieldLine(i); r != 0) return r;
    }
    if (int r = pageFeed(); r != 0) return r;
    if (run.outputKind == OUTPUT_TERMINAL) terminalClear();
  }
  // Titles set for the next page take over only after this page's bottom lines are out, and do so
  // on unprinted pages too.
  for (TitleLine& t : layout.titles)
    if (t.kind == TITLE_FROM_NEXT_PAGE) t.kind = TITLE_PRINTED;
  if (run.pageNumber == run.lastPage && !run.measuring) {
    run.stopped = true;
    return PRINT_STOP;
  }
  return 0;
}

// A break with no page begun starts one first, so it yields a page without text. Without
// startNext, the position -1 leaves the next page to the first line that has text.
int pageBreak(bool startNext) {
  int r;
  if (layout.pagePosition == -1 && (r = startPage()) != 0) return r;
  if ((r = endPage()) != 0) return r;
  if (startNext) return startPage();
  layout.pagePosition = -1;
  return 0;
}

// ---- Text lines ----------------------------------------------------------------------------

int printTextLine(const char* text, int len) {
  int r;
  if (layout.pagePosition == -1) {
    if (len == 0) return 0;
    if ((r = startPage()) != 0) return r;
  }
  // With a usable height of 100 and an interval of 24, a line still fits from position 76 but not
  // from 77. An empty line is dropped here, so blank lines neither open a page nor force a break.
  if (static_cast<long long>(layout.pagePosition) + layout.textInterval > layout.usableHeight) {
    if (len == 0) return 0;
    if (pageHoldsText && (r = pageBreak(true)) != 0) return r;
  }
  pageHoldsText = true;
  if (!outputActive()) {
    layout.pagePosition = clamp16(static_cast<long long>(layout.pagePosition) + layout.textInterval);
    return 0;
  }
  if (run.outputKind == OUTPUT_TERMINAL) {
    if (int r = pollRunControl(); r != 0) return r;
    if (layout.pagePosition != 0) terminalMove(layout.textInterval);
    layout.pagePosition = clamp16(static_cast<long long>(layout.pagePosition) + layout.textInterval);
    terminalText(text, len);
    return 0;
  }
  if (int r = advanceBy(layout.textInterval, true); r != 0) return r;
  return putLine(text, len, layout.lineRanges, layout.lineRangeCount);
}

int processDocumentLine(char* line, int len, int capacity) {
  // A format line returns before the clearing at the end, so pending index terms and ranges stay
  // for the next text line.
  if (len > 0 && line[0] == '.') return executeFormatLine(line, len);
  int r;
  // A substituted value's own bytes 255 and 22 print as every other text's.
  if (printHooks.substituteFields && (r = printHooks.substituteFields(line, &len, capacity)) != 0) return r;
  for (char* p = line; (p = static_cast<char*>(std::memchr(p, 255, static_cast<size_t>(line + len - p)))) != nullptr;)
    *p++ = ' ';
  for (char* p = line; (p = static_cast<char*>(std::memchr(p, 22, static_cast<size_t>(line + len - p)))) != nullptr;)
    *p++ = '-';
  if (printHooks.applyHeading && (r = printHooks.applyHeading(line, &len, capacity)) != 0) return r;
  // The left-margin shift; a margin below 1 shifts nothing.
  int shift = len > 0 && layout.leftMargin > 1 ? layout.leftMargin - 1 : 0;
  // The shift gives way to the text: with a capacity of 100 and a line of 95, a shift of 10 is cut
  // to 5.
  if (shift + len > capacity) shift = capacity - len > 0 ? capacity - len : 0;
  if (shift > 0) {
    std::memmove(line + shift, line, static_cast<size_t>(len));
    std::memset(line, ' ', static_cast<size_t>(shift));
    len += shift;
  }
  r = printTextLine(line, len);
  // Terms are filed after the line is printed, since printing may break the page and change the
  // number. They lie end to end, each closed by a zero byte.
  if (r == 0 && printHooks.addIndexTerm && layout.indexTermsLength > 0) {
    for (int at = 0; at < layout.indexTermsLength && r == 0;) {
      const char* term = layout.indexTerms + at;
      r = printHooks.addIndexTerm(term, run.pageNumber);
      at += static_cast<int>(std::strlen(term)) + 1;
    }
  }
  layout.indexTermsLength = 0;
  layout.lineRangeCount = 0;
  return r;
}

// ---- A copy ---------------------------------------------------------------------------------

int printDocument() {
  // One less than the first number, because startPage counts up before it uses the number.
  run.pageNumber = clamp16(static_cast<long long>(printJob.firstNumber) - 1);
  run.firstPage = printJob.firstPage;
  run.lastPage = printJob.lastPage;
  run.beforeFirstPage = true;
  run.oddEvenSkip = false;
  run.measuring = false;
  run.recording = false;
  run.stopped = false;
  run.outputKind = outputKindOpen() ? outputKindOpen() : printJob.outputKind;
  layout.pagePosition = -1;
  layout.headingLevel = -1;
  twoColumnsReset();
  int r = 0;
  // The sheet of a lone recorded page ends before more output follows on it.
  if (loneSheetOpen && toPaper()) {
    // moveDown is called directly because advance would change the page position, which must stay
    // -1 until a page begins.
    loneSheetOpen = false;
    r = printer.newPage.length ? sendNewPage() : moveDown(layout.fieldInterval);
    if (r != 0) return r;
  }
  loneSheetOpen = false;
  if (printHooks.startCopy && (r = printHooks.startCopy()) != 0) return r < 0 ? -1 : r;
  inputRestart();
  // Room for the longest line, its left shift and a substituted field.
  static char line[LINE_BUFFER_SIZE + 8];
  for (;;) {
    if ((r = pollRunControl()) != 0) break;
    int len;
    int got = nextInputLine(line, &len);
    if (got < 0) {
      printMessage(MESSAGE_CANNOT_OPEN);
      r = -1;
      break;
    }
    if (got == 0) break;
    if ((r = processDocumentLine(line, len, LINE_BUFFER_SIZE)) != 0) break;
  }
  inputClose();
  if (r < 0) {
    if (printHooks.abortCopy) printHooks.abortCopy();
    return r;
  }
  if (r == 0) {
    // The hook runs before the last page is ended, so lines it prints can continue on that page.
    if (printHooks.endCopy && (r = printHooks.endCopy()) < 0) {
      if (printHooks.abortCopy) printHooks.abortCopy();
      return r;
    }
    // A document that ends with its page closed has no trailing page.
    if (r == 0 && layout.pagePosition != -1) r = endPage();
    if (r < 0) return r;
  }
  // Recording still on here means a page was recorded without a partner, so it is printed alone.
  // The flag leaves its sheet to be fed by the next copy to paper.
  if (run.recording) {
    if (int r = printLonePage(); r != 0) return r;
    loneSheetOpen = true;
  }
  return r;
}

// Forgets such a sheet, so the next copy does not begin with a feed for it.
void printEngineReset() { loneSheetOpen = false; }
