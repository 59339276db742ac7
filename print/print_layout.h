// The layout state of a printed copy and the format command language that
// changes it.
#pragma once
#include <cstdint>

enum : int {
  MAX_RANGES = 20,
  TITLE_TEXT_MAX = 252,
  INDEX_TERMS_SIZE = 256,
  HEADING_LEVELS = 5,
};

// +n text attribute n, −n width attribute n (n = 1–9); columns inclusive,
// counted from 1 on the printed line.
struct AttrRange {
  int8_t attr;
  int16_t first, last;
};

// Title line kinds.
enum : int8_t { TITLE_PRINTED = -1, TITLE_OFF = -2, TITLE_FROM_NEXT_PAGE = -3 };

struct TitleLine {
  int8_t kind;
  int16_t line;   // > 0 top field line, < 0 bottom field line counted from the bottom
  int8_t align;   // 0 centred, −1 right, −2 right on odd pages, 2 right on even pages
  char text[TITLE_TEXT_MAX + 1];
  int textLength;
  AttrRange ranges[MAX_RANGES];
  int rangeCount;
};

struct PrintLayout {
  int pageLines;
  int fieldInterval;
  int topLines, bottomLines;
  int rightMargin, titleWidth, leftMargin, redLine;
  int textInterval;
  int usableHeight;
  int pagePosition;  // −1: no page open
  int8_t headingLevel;
  bool inHeading;    // a heading's first line is printed, its following lines run
  int levelCounters[HEADING_LEVELS + 2];
  TitleLine titles[4];
  AttrRange lineRanges[MAX_RANGES];
  int lineRangeCount;
  uint16_t runningAttrs, runningWidths;
  char indexTerms[INDEX_TERMS_SIZE];
  int indexTermsLength;
};

extern PrintLayout layout;

// Start values from the block and the printer description; the running masks stay.
void resetLayout();
void recomputeUsableHeight();
// `levelCounters` from a starting heading number ("1", "2.3"): the next heading
// of the deepest level given gets that number.
void parseParagraphNumber(const char* text);

// One '.' line of the document (len bytes, no line end): 0 to go on, or the
// page engine's result for a command that prints (−1 error or interruption,
// 1 the last page of the range was reached).
int executeFormatLine(const char* line, int len);

// Number rules, exposed for the tests and the other printing parts.
int readNumber(const char* p, const char* end);
int readFraction(const char* p, const char* end);
// A 16-bit value from a wider computation, saturated.
int clamp16(long long v);
