// Format lines obeyed as the cursor passes them: .25 right border, .26 left
// border, .27 paragraph indent, .35 heading numbers written into the text.
#include <climits>
#include <cstdio>
#include <cstring>

#include "edit/display.h"
#include "edit/document.h"
#include "edit/editor.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"

namespace {
constexpr int headingLevels = 5;

bool currentIsFormat() { return !atTextEnd() && textWindow.lineStart[0] == '.'; }

// A decimal number after blanks and tabs, with an optional sign; false when
// there are no digits or it leaves the 16-bit range.
bool readNumber(const char* s, long& out) {
  while (*s == ' ' || *s == '\t') ++s;
  bool negative = false;
  if (*s == '-' || *s == '+') negative = *s++ == '-';
  if (*s < '0' || *s > '9') return false;
  long v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    if (v > SHRT_MAX) return false;
  }
  out = negative ? -v : v;
  return true;
}

int16_t* borderField(int nn) {
  switch (nn) {
    case 25: return &docFormat.rightBorder;
    case 26: return &docFormat.leftBorder;
    case 27: return &docFormat.redLine;
  }
  return nullptr;
}

int capBorder(int nn, long v) {
  if (nn != 27 && v > maxLineColumn) return maxLineColumn;
  return static_cast<int>(v);
}

void rulerAfterBorderChange() {
  if (!display.rulerStale) return;
  buildRuler();
  showRuler();
  display.rulerStale = 0;
}

// The heading string of level L ("1.2.") before the text of the current line.
void renumberCurrent(int level) {
  char number[64];
  int n = 0;
  for (int k = 0; k < level; ++k)
    n += std::snprintf(number + n, sizeof number - n, "%d.", display.headingCounters[k]);
  const char* line = textWindow.lineStart;
  int len = lineLength();
  int strip = 0;
  while (strip < len && (line[strip] == ' ' || line[strip] == '.' || (line[strip] >= '0' && line[strip] <= '9')))
    ++strip;
  int indent = redLineColumn();
  char prefix[imageWidth + 64];
  if (indent + n + 1 > imageWidth) return;
  std::memset(prefix, ' ', indent);
  std::memcpy(prefix + indent, number, n);
  prefix[indent + n] = ' ';
  int prefixLen = indent + n + 1;
  // Never longer than a line may be.
  if (leftBorder() - 1 + prefixLen + (len - strip) > maxLineColumn) return;
  if (strip == prefixLen && std::memcmp(line, prefix, prefixLen) == 0) return;
  lineDelete(0, strip);
  lineInsert(0, prefix, prefixLen);
}

// A heading line of level n: its level restarts below it and counts one up.
// Levels outside 1–5 are ignored, as the print program does.
void countHeading(long n) {
  if (n < 1 || n > headingLevels) return;
  int level = static_cast<int>(n);
  display.headingCounters[level] = 0;
  ++display.headingCounters[level - 1];
  display.pendingHeading = level;
}
}  // namespace

bool formatHidden() { return (editor.editFlags & flagDocument) && !(editor.editFlags & flagShowFormat); }

int cursorOffset() {
  int off = editor.cursorCol - leftBorder();
  int len = atTextEnd() ? 0 : lineLength();
  return off < 0 ? 0 : off > len ? len : off;
}

void passDown() {
  if (!(editor.editFlags & flagDocument)) return;
  bool hidden = formatHidden();
  bool taken[3] = {false, false, false};
  long value[3] = {0, 0, 0};
  while (currentIsFormat()) {
    const char* line = textWindow.lineStart;
    int nn = formatLineNumber(line);
    long n = 0;
    bool ok = nn >= 0 && readNumber(line + 3, n);
    if (ok && nn >= 25 && nn <= 27) {
      taken[nn - 25] = true;
      value[nn - 25] = n;
      takeLine(nullptr);
      if (!hidden) break;
      continue;
    }
    if (ok && nn == 35) countHeading(n);
    if (!hidden) break;
    lineDown(1);
  }
  for (int k = 0; k < 3; ++k) {
    if (!taken[k]) continue;
    int nn = 25 + k;
    int16_t* field = borderField(nn);
    char text[48];
    std::snprintf(text, sizeof text, ".%d%ld/%d", nn, value[k], *field);
    insertLine(text);
    if (!hidden) lineUp(1);
    *field = static_cast<int16_t>(capBorder(nn, value[k]));
    rulerAfterBorderChange();
  }
  if (display.pendingHeading > 0 && !atTextEnd() && !currentIsFormat()) {
    renumberCurrent(display.pendingHeading);
    display.pendingHeading = 0;
  }
}

void passLeadingLines() {
  long above = 0;
  while (lineUp(1) == 0) ++above;
  for (; above > 0; --above) {
    const char* line = textWindow.lineStart;
    long n;
    if (formatLineNumber(line) == 35 && readNumber(line + 3, n)) countHeading(n);
    lineDown(1);
  }
  passDown();
}

namespace {
// The value the counter of level `level` + 1 had just above the current line:
// a pass from the top resets it at each heading of level `level` and counts
// its own headings since. The text is walked back to find them.
int subheadingsAbove(int level) {
  if (level >= headingLevels) return 0;  // the guard word counts nothing
  long moved = 0;
  int count = 0;
  while (lineUp(1) == 0) {
    ++moved;
    long n;
    if (formatLineNumber(textWindow.lineStart) != 35 || !readNumber(textWindow.lineStart + 3, n)) continue;
    if (n == level) break;
    if (n == level + 1) ++count;
  }
  lineDown(moved);
  return count;
}
}  // namespace

void undoFormatLine() {
  const char* line = textWindow.lineStart;
  int nn = formatLineNumber(line);
  if (nn >= 25 && nn <= 27) {
    const char* slash = std::strchr(line, '/');
    long previous;
    if (slash && readNumber(slash + 1, previous)) {
      *borderField(nn) = static_cast<int16_t>(capBorder(nn, previous));
      rulerAfterBorderChange();
    }
  } else if (nn == 35) {
    long level;
    if (readNumber(line + 3, level) && level >= 1 && level <= headingLevels) {
      int l = static_cast<int>(level);
      display.headingCounters[l] = subheadingsAbove(l);
      if (display.headingCounters[l - 1] > 0) --display.headingCounters[l - 1];
    }
  }
}

int stepUp() {
  if (!(editor.editFlags & flagDocument)) return lineUp(1) ? 1 : 0;
  display.pendingHeading = 0;
  bool hidden = formatHidden();
  // Above the first text line there are only hidden lines (the leading lines):
  // the cursor then stays where it was, with the borders and numbers it had.
  // Passing them down again would rewrite the format block out of its order.
  int16_t left = docFormat.leftBorder, right = docFormat.rightBorder, red = docFormat.redLine;
  int counters[6];
  std::memcpy(counters, display.headingCounters, sizeof counters);
  int stale = display.rulerStale;
  long moved = 0;
  // In hidden mode a current format line was typed, never passed: it has no
  // effect to undo, and as it is on the screen the screen must lose it.
  if (hidden && currentIsFormat()) display.redrawWanted = 1;
  bool passed = !hidden;
  for (;;) {
    if (passed && currentIsFormat()) undoFormatLine();
    passed = true;
    if (lineUp(1) != 0) {
      lineDown(moved);
      docFormat.leftBorder = left;
      docFormat.rightBorder = right;
      docFormat.redLine = red;
      std::memcpy(display.headingCounters, counters, sizeof counters);
      if (stale && !display.rulerStale) {
        buildRuler();
        showRuler();
      }
      display.rulerStale = stale;
      return 1;
    }
    ++moved;
    if (!hidden || !currentIsFormat()) return 0;
  }
}

bool currentIsFormatLine() { return currentIsFormat(); }

bool moveDown() {
  if (atTextEnd()) return false;
  if (formatHidden() && currentIsFormat()) {
    // A typed format line is left: it is obeyed and hidden, and the line
    // after it takes its place and its number.
    passDown();
    display.redrawWanted = 1;
    return true;
  }
  if (lineDown(1) != 0) return false;
  passDown();
  ++editor.lineNumber;
  return true;
}

bool moveUp() {
  if (stepUp()) return false;
  --editor.lineNumber;
  return true;
}
