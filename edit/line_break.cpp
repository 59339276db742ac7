// The automatic break at the last blank, and the two line shapings it uses.
#include <cstring>
#include <vector>

#include "edit/display.h"
#include "edit/editor.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"
#include "edit/typing.h"

namespace {
struct Span {
  int offset, count;
};

// Removes spans given left to right, the rightmost first so offsets hold.
void removeSpans(const std::vector<Span>& spans) {
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) lineDelete(it->offset, it->count);
}
}  // namespace

void compressLine() {
  if (atTextEnd()) return;
  const char* l = textWindow.lineStart;
  int len = lineLength();
  int k = 0;
  while (k < len && l[k] == ' ') ++k;
  std::vector<Span> spans;
  while (k < len) {
    if (static_cast<uint8_t>(l[k]) == hyphenSign) {
      int j = k + 1;
      while (j < len && l[j] == ' ') ++j;
      if (j > k + 1) {
        if (j == len)
          spans.push_back({k + 1, j - k - 1});  // the hyphen sign at the end stays
        else
          spans.push_back({k, j - k});  // the divided word joins again
      }
      k = j;
      continue;
    }
    if (l[k] == ' ') {
      int j = k;
      while (j < len && l[j] == ' ') ++j;
      if (j == len)
        spans.push_back({k, j - k});
      else if (j - k > 1)
        spans.push_back({k + 1, j - k - 1});
      k = j;
      continue;
    }
    ++k;
  }
  removeSpans(spans);
}

void justifyLine() {
  if (atTextEnd()) return;
  int width = rightBorder() - leftBorder() + 1;
  const char* l = textWindow.lineStart;
  int len = lineLength();
  if (len >= width) return;
  int k = 0;
  while (k < len && l[k] == ' ') ++k;
  std::vector<int> gapStarts;
  while (k < len) {
    if (l[k] == ' ') {
      int j = k;
      while (j < len && l[j] == ' ') ++j;
      if (j < len) gapStarts.push_back(k);
      k = j;
    } else {
      ++k;
    }
  }
  int gaps = static_cast<int>(gapStarts.size());
  if (gaps == 0) return;
  int extra = width - len;
  int each = extra / gaps, more = extra % gaps;
  bool rightSide = display.justifyToggle == 0;
  char blanks[imageWidth];
  std::memset(blanks, ' ', sizeof blanks);
  for (int g = gaps - 1; g >= 0; --g) {
    int add = each + ((rightSide ? g >= gaps - more : g < more) ? 1 : 0);
    if (add > 0) lineInsert(gapStarts[g], blanks, add);
  }
  display.justifyToggle ^= 1;
}

void breakLine(int pos) {
  int left = leftBorder();
  int len = lineLength();
  int from = rightBorder() + 1 - left;
  if (from > len - 1) from = len - 1;
  char* l = textWindow.lineStart;
  int cut = -1;
  for (int k = from; k >= 1; --k)
    if (l[k] == ' ') {
      cut = k;
      break;
    }
  if (cut < 0) {
    ++editor.cursorCol;  // no blank: the line simply grows
    return;
  }
  int newStart;
  if (l[cut - 1] == '(') {
    l[cut - 1] = 0;
    l[cut] = '(';
    newStart = cut;
  } else {
    l[cut] = 0;
    newStart = cut + 1;
  }
  int cursor = pos + 1 - newStart;
  if (editor.editFlags & flagJustify) {
    compressLine();
    justifyLine();
  }
  drawLine(textWindow.lineStart, editor.cursorRow, left - 1);
  moveToNewRow();
  editor.cursorCol = leftBorder() + cursor;
}

void moveToNewRow() {
  int row = openRowBelow();
  editor.cursorRow = row;
  if (formatHidden() && currentIsFormatLine()) {
    // The first part is a format line typed in hidden mode: it is obeyed and
    // hidden as passing does, and the new line takes its number.
    passDown();
    display.redrawWanted = 1;
  } else {
    lineDown(1);
    ++editor.lineNumber;
  }
  drawLine(atTextEnd() ? "" : textWindow.lineStart, row, leftBorder() - 1);
}
