// What the screen must show, read from the text store itself: every line of
// the text in order (hidden ones included), which of them is current, and
// the heading counters a pass from the top would give at the cursor.
#pragma once
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "edit/display.h"
#include "edit/document.h"
#include "edit/editor.h"
#include "edit/text_window.h"
#include "tests/support/harness.h"

struct TextLines {
  std::vector<std::string> lines;  // the whole text, hidden lines included
  long current;                    // index of the current line (lines.size() at the end)
};

// Walks the store to its top and back by bare line moves: nothing is obeyed,
// nothing is drawn.
inline TextLines allLines() {
  TextLines t;
  t.current = LONG_MAX / 2 - lineUp(LONG_MAX / 2);
  while (!atTextEnd()) {
    t.lines.emplace_back(textWindow.lineStart);
    lineDown(1);
  }
  lineUp(static_cast<long>(t.lines.size()) - t.current);
  return t;
}

inline bool hiddenLine(const std::string& line) {
  return (editor.editFlags & flagDocument) && !(editor.editFlags & flagShowFormat) && !line.empty() &&
         line[0] == '.';
}

// Every text row shows the line that belongs there, the cursor stands on the
// current line, and lineNumber counts the visible lines down to it (hidden
// mode, or a plain text). A format line being typed is visible while current.
inline void expectRowsShowTheText(const std::string& when) {
  TextLines t = allLines();
  std::vector<std::string> visible;
  long currentVisible = -1;
  for (long i = 0; i < static_cast<long>(t.lines.size()); ++i) {
    if (i == t.current) currentVisible = static_cast<long>(visible.size());
    if (!hiddenLine(t.lines[i]) || i == t.current) visible.push_back(t.lines[i]);
  }
  if (currentVisible < 0) currentVisible = static_cast<long>(visible.size());  // the empty line at the end
  ASSERT_EQ(display.hScroll, 0) << when;
  std::string indent(leftBorder() - 1, ' ');
  for (int row = editor.firstRow; row <= editor.lastRow; ++row) {
    long k = currentVisible + (row - editor.cursorRow);
    std::string want = k >= 0 && k < static_cast<long>(visible.size()) ? indent + visible[k] : std::string();
    want.resize(80, ' ');
    EXPECT_EQ(screen_row(row), utf8(want.substr(0, 80))) << when << ", row " << row;
  }
  EXPECT_EQ(editor.lineNumber, currentVisible + 1) << when;
}

// The counters of levels 1–5 that a pass from the top gives at the cursor:
// each heading line .35 above it restarts the level below its own and counts
// its own one up.
inline std::vector<int> countersFromTheTop() {
  TextLines t = allLines();
  std::vector<int> c(6, 0);
  for (long i = 0; i < t.current; ++i) {
    const std::string& l = t.lines[i];
    if (l.size() < 4 || l.compare(0, 3, ".35") != 0) continue;
    int level = std::atoi(l.c_str() + 3);
    if (level < 1 || level > 5) continue;
    c[level] = 0;
    ++c[level - 1];
  }
  c.resize(5);
  return c;
}

inline std::vector<int> countersAtTheCursor() {
  return std::vector<int>(display.headingCounters, display.headingCounters + 5);
}
