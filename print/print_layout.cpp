/*
 * Holds the layout state of the copy being printed and gives it its start values. resetLayout
 * takes them from the configuration block and the printer description, so both must be loaded
 * before it runs. The number readers work on bounded text without a terminating zero, compute in
 * 64 bits and saturate to 16 bits through clamp16.
 */
#include "print/print_layout.h"

#include <cstring>

#include "print/print_config.h"
#include "print/description_load.h"

PrintLayout layout;

int clamp16(long long v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int>(v);
}

static bool isBlank(char c) { return c == ' ' || c == '\t'; }

int readNumber(const char* p, const char* end) {
  while (p < end && isBlank(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  long long v = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    // Up to seven significant digits count; later ones are skipped but still consumed, so a long
    // number saturates in clamp16 instead of overflowing.
    if (v < 1000000) v = v * 10 + (*p - '0');
    ++p;
  }
  return clamp16(negative ? -v : v);
}

// An interval that comes out as 0 or less would never fill a page.
static int positiveInterval(long long v) { return v > 0 ? clamp16(v) : printer.stdLineHeight; }

// With a standard line height of 36, "3/2" gives 3 * 36 / 2 = 54 units and "2" gives 72. "1/100"
// truncates to 0 and becomes 1 unit, while a negative value falls back to 36.
int readFraction(const char* p, const char* end) {
  long long n = readNumber(p, end);
  long long m = 1;
  const char* slash = static_cast<const char*>(std::memchr(p, '/', static_cast<size_t>(end - p)));
  if (slash) m = readNumber(slash + 1, end);
  if (m < 1) m = 1;
  long long v = n * printer.stdLineHeight / m;
  if (v == 0) v = 1;
  return positiveInterval(v);
}

void recomputeUsableHeight() {
  layout.usableHeight = clamp16(static_cast<long long>(layout.pageLines) * printer.stdLineHeight -
                                static_cast<long long>(layout.bottomLines) * layout.fieldInterval);
}

void parseParagraphNumber(const char* text) {
  for (int& c : layout.levelCounters) c = 0;
  int level = 0;
  const char* p = text;
  while (*p && level < HEADING_LEVELS) {
    if (*p < '0' || *p > '9') break;
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
      if (v < 100000) v = v * 10 + (*p - '0');
      ++p;
    }
    layout.levelCounters[++level] = clamp16(v);
    if (*p == '.') ++p;
  }
  // "2.3" leaves the counters at 2 and 2, because the next heading counts the last one up to 3.
  // Without any digits no counter is lowered.
  if (level > 0) --layout.levelCounters[level];
}

void resetLayout() {
  // The memset would wipe the running masks, which must outlast a reset; openOutput clears them
  // itself before it calls this.
  uint16_t attrs = layout.runningAttrs, widths = layout.runningWidths;
  std::memset(&layout, 0, sizeof layout);
  layout.runningAttrs = attrs;
  layout.runningWidths = widths;
  layout.pageLines = doc_param(printConfig, DOC_LINES_PER_PAGE);
  layout.fieldInterval = printer.stdLineHeight;
  layout.topLines = doc_param(printConfig, DOC_TOP_MARGIN);
  layout.bottomLines = doc_param(printConfig, DOC_BOTTOM_MARGIN);
  layout.leftMargin = doc_param(printConfig, DOC_LEFT_BORDER);
  layout.rightMargin = doc_param(printConfig, DOC_RIGHT_BORDER);
  layout.titleWidth = 0;
  layout.redLine = doc_param(printConfig, DOC_INDENT);
  long long m = doc_param(printConfig, DOC_SPACING_DEN);
  if (m < 1) m = 1;
  layout.textInterval = positiveInterval(doc_param(printConfig, DOC_SPACING_NUM) * static_cast<long long>(printer.stdLineHeight) / m);
  recomputeUsableHeight();
  layout.pagePosition = -1;
  layout.headingLevel = -1;
  parseParagraphNumber(printJob.paragraphNumber);
  TitleLine& t0 = layout.titles[0];
  t0.kind = static_cast<int8_t>(doc_param(printConfig, DOC_TITLE_MODE));
  t0.line = static_cast<int16_t>(doc_param(printConfig, DOC_NUMBERED_LINE_PLACE));
  t0.align = static_cast<int8_t>(doc_param(printConfig, DOC_NUMBERED_LINE_MANNER));
  t0.textLength = config_text(printConfig.numberedTitleLine, CONFIG_TITLE_LINE_SIZE, t0.text, TITLE_TEXT_MAX + 1);
  for (int t = 1; t < 4; ++t) layout.titles[t].kind = TITLE_OFF;
}
