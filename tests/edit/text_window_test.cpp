// The text store: reading input in pieces, moving through texts far larger
// than the window, the marks, and the bytes that come back when saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "edit/editor.h"
#include "edit/text_window.h"
#include "lib/dos.h"
#include "tests/edit/text_store_fixture.h"
#include "tests/support/harness.h"

namespace {

// Appends CR LF-ended lines of varied length until s has exactly upTo bytes.
void fillLines(std::string& s, size_t upTo, std::mt19937& rng) {
  static const char glyphs[] = "abcdefghijklmnopqrstuvwxyz ABC.,;0123456789\x80\x81\x8F\xA0\xAF\xE0\xEF\x16";
  while (s.size() < upTo) {
    size_t left = upTo - s.size();
    size_t len = left > 100 ? rng() % 91 : left - 2;
    for (size_t i = 0; i < len; ++i) s += glyphs[rng() % (sizeof glyphs - 1)];
    s += "\r\n";
  }
}

// A text of exactly `size` bytes ending CR LF 0x1A; with crAt, a line end
// whose CR is at that byte.
std::string makeText(size_t size, unsigned seed, size_t crAt = 0) {
  std::mt19937 rng(seed);
  std::string s;
  if (crAt) fillLines(s, crAt + 2, rng);
  fillLines(s, size - 1, rng);
  s += '\x1A';
  return s;
}

// Lines of a text that name their own number, for finding marks again.
std::string numberedText(int lines, std::vector<std::string>* out = nullptr) {
  std::string s;
  for (int i = 0; i < lines; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "line %06d %.*s", i, i % 37, "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    if (out) out->push_back(line);
    s += line;
    s += "\r\n";
  }
  return s + '\x1A';
}

struct TextStore : TextStoreTest {
  using TextStoreTest::open;
  void open(const std::string& bytes) { open("IN.TXT", "OUT.TXT", bytes); }
  std::string save() {
    EXPECT_EQ(textSaveToOutput(), 0);
    return read_file(dir + "/OUT.TXT");
  }
};

// Identical bytes for unchanged texts at and around every piece boundary of
// reading (the first 24 000 bytes, then the following pieces), also with a
// CR LF pair straddling a boundary, saved right away and after going to the
// end and back.
TEST_F(TextStore, UnchangedTextsComeBackByteForByte) {
  std::vector<size_t> sizes = {3, 4, 100, 23000, 30000, 30001, 60000, 100000};
  for (size_t n = 23990; n <= 24006; ++n) sizes.push_back(n);
  for (int k = 1; k <= 4; ++k)
    for (int d = -1; d <= 1; ++d) sizes.push_back(24000 + 1024 * k + d);
  for (int k = 1; k <= 3; ++k)
    for (int d = -2; d <= 2; ++d) sizes.push_back(23995 + 8189 * k + d);
  struct Case { size_t size; size_t crAt; };
  std::vector<Case> cases;
  for (size_t n : sizes) cases.push_back({n, 0});
  for (size_t p : {23993u, 23994u, 23995u, 23996u, 23999u, 24000u, 32183u, 32184u, 40372u})
    cases.push_back({p + 5000, p});

  unsigned seed = 1;
  for (const Case& c : cases) {
    for (int travel = 0; travel < 2; ++travel) {
      SCOPED_TRACE("size " + std::to_string(c.size) + " crAt " + std::to_string(c.crAt) +
                   (travel ? " after end and back" : " right away"));
      std::string text = makeText(c.size, seed++, c.crAt);
      open(text);
      if (travel) {
        lineDown(LONG_MAX);
        lineUp(LONG_MAX);
      }
      EXPECT_TRUE(save() == text);
      textCleanup();
    }
  }
}

// What the Part gives for texts that are not in the editor's own form.
TEST_F(TextStore, ForeignLineEndsGetTheStatedBytes) {
  struct Case { std::string in, out; } cases[] = {
      {"", "\x1A"},                                 // empty: no line is invented
      {"\x1A", "\x1A"},
      {"abc", "abc\r\n\x1A"},                       // no final line end: one is added
      {"a\nb\n", "a\r\nb\r\n\x1A"},                 // LF
      {"a\rb\r", "a\r\nb\r\n\x1A"},                 // lone CR
      {"a\rb", "a\r\nb\r\n\x1A"},
      {"a\n\rb\r\n", "a\r\n\r\nb\r\n\x1A"},         // LF then a lone CR: two line ends
      {"a\r\nb", "a\r\nb\r\n\x1A"},
      {"a\x1A", "a\r\n\x1A"},
      {"a\x1A" "b\r\n\x1A", "a\x1A" "b\r\n\x1A"},   // 0x1A inside the text is text
      {std::string("a\0b", 3), "a\r\nb\r\n\x1A"},   // 0 ends a line
      {std::string("a\0", 2), "a\r\n\x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.in));
    open(c.in);
    EXPECT_TRUE(save() == c.out) << "got " << utf8(read_file(dir + "/OUT.TXT"));
    textCleanup();
  }
}

// The first line comes complete, and the rest of the input is copied as it
// is when saving begins before all of it was read.
TEST_F(TextStore, UnreadRestIsCopiedUnchanged) {
  std::string text = makeText(200000, 7);
  text.pop_back();
  text += "tail without line end";
  open(text);
  EXPECT_TRUE(textInputIsOpen());
  lineDown(3);
  EXPECT_TRUE(save() == text);
}

TEST_F(TextStore, SeveralMegabytesAfterEndAndBackAndFromTheMiddle) {
  std::string text = makeText(3 * 1024 * 1024 + 77, 11);
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    open(text);
    if (variant == 0) {
      lineDown(LONG_MAX);
      EXPECT_TRUE(atTextEnd());
      EXPECT_GT(textWindow.downBlocks, 1000);
      lineUp(LONG_MAX);
      EXPECT_EQ(textWindow.downBlocks, 0);
      EXPECT_GT(textWindow.upBlocks, 1000);
    } else if (variant == 1) {
      lineDown(40000);
      lineUp(1000);
      EXPECT_GT(textWindow.downBlocks, 0);
      EXPECT_GT(textWindow.upBlocks, 0);
    } else {
      lineDown(LONG_MAX);  // save from the very end: all of it in "down.$$$"
    }
    EXPECT_TRUE(save() == text);
    textCleanup();
  }
}

// What the editor makes of any input: lines end at CR LF, LF, a lone CR or
// a 0 byte, lines longer than textLineMax are divided, a final 0x1A goes,
// a last line without a line end gets one; saved, each line ends CR LF.
std::string savedForm(const std::string& in) {
  std::string body = in;
  if (!body.empty() && body.back() == '\x1A') body.pop_back();
  std::string out, line;
  bool open = false;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c == '\r' || c == '\n' || c == 0) {
      if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
      out += line + "\r\n";
      line.clear();
      open = false;
      continue;
    }
    if (line.size() == static_cast<size_t>(textLineMax)) {
      out += line + "\r\n";
      line.clear();
    }
    line += c;
    open = true;
  }
  if (open) out += line + "\r\n";
  return out + '\x1A';
}

// Texts that mix every kind of line end, runs of them, and lines around the
// divided length, long enough to cross many pieces and both swap files;
// also texts of very short lines, whose window holds more lines than it has
// free bytes, so that saving it takes several pieces. Saved from the end and
// after going to the end and back (all of it read), they give the stated
// bytes.
TEST_F(TextStore, MixedLineEndsAcrossPiecesGiveTheStatedBytes) {
  const char* ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n", "\0", "\r\n\r\n\r\n"};
  const size_t lengths[] = {0, 1, 15, 16, 17, 40, 63, 64, 65, 200, 9999, 10000, 10001, 25000};
  for (unsigned seed = 1; seed <= 6; ++seed) {
    bool shortLines = seed > 4;
    std::mt19937 rng(seed);
    std::string text;
    while (text.size() < 400000) {
      size_t len = shortLines           ? rng() % 4
                   : rng() % 4 == 0     ? lengths[rng() % std::size(lengths)]
                                        : rng() % 80;
      for (size_t i = 0; i < len; ++i) text += static_cast<char>(0x20 + rng() % 0xD0);
      const char* e = ends[rng() % std::size(ends)];
      text.append(e, e[0] == 0 ? 1 : std::strlen(e));
    }
    if (seed % 2) text += "no line end";
    else text += '\x1A';
    std::string want = savedForm(text);
    for (int back = 0; back < 2; ++back) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (back ? " end and back" : " at the end"));
      open(text);
      lineDown(LONG_MAX);
      if (back) lineUp(LONG_MAX);
      std::string got = save();
      ASSERT_EQ(got.size(), want.size());
      EXPECT_TRUE(got == want) << "first difference at byte "
                               << std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
      textCleanup();
    }
  }
}

// Long moves take many lines at once; they must leave the window, the swap
// files, the marks and the count exactly as the same moves one line at a
// time do.
TEST_F(TextStore, LongMovesEqualMovesLineByLine) {
  struct State {
    long left, above, lineAt, down, up;
    std::string line;
    long marks[markCount][3];  // where, and the block and offset or the place in the buffer
  };
  auto state = [&](long left) {
    State s{left, bytesAbove(), textWindow.lineStart - textWindow.bufStart, textWindow.downBlocks,
            textWindow.upBlocks, currentLine(), {}};
    for (int m = 0; m < markCount; ++m) {
      const TextMark& k = textWindow.marks[m];
      s.marks[m][0] = k.where;
      s.marks[m][1] = k.where == markInWindow ? k.pos - textWindow.bufStart : k.block;
      s.marks[m][2] = k.where == markInWindow ? 0 : k.offset;
    }
    return s;
  };
  auto same = [](const State& a, const State& b) {
    return a.left == b.left && a.above == b.above && a.lineAt == b.lineAt && a.down == b.down &&
           a.up == b.up && a.line == b.line && std::memcmp(a.marks, b.marks, sizeof a.marks) == 0;
  };
  // The marks stand a third of the way in; the trips end before, on and
  // after them, at the ends, and with the marks deep in a swap file.
  struct Trip { int lines; long down, up; } trips[] = {
      {300, 1, 1},  {300, 299, 299},  {300, 400, 400},     {5000, 2500, 1000},
      {60000, 1, 1}, {60000, 59999, 59999}, {60000, 123456, 40000}, {60000, 30000, 29000},
  };
  for (const Trip& t : trips) {
    SCOPED_TRACE(std::to_string(t.lines) + " lines, down " + std::to_string(t.down) + ", up " +
                 std::to_string(t.up));
    std::string text = numberedText(t.lines);
    State bulk[2], single[2];
    for (int byLine = 0; byLine < 2; ++byLine) {
      open(text);
      lineDown(t.lines / 3);
      markSetHere(markBlockBegin, 2);
      lineDown(1);
      markSetHere(markBlockEnd, 0);
      lineUp(1);
      markSetHere(markPosition, 5);
      State* s = byLine ? single : bulk;
      long left = t.down;
      if (byLine) {
        while (left > 0 && lineDown(1) == 0) --left;
      } else {
        left = lineDown(t.down);
      }
      s[0] = state(left);
      left = t.up;
      if (byLine) {
        while (left > 0 && lineUp(1) == 0) --left;
      } else {
        left = lineUp(t.up);
      }
      s[1] = state(left);
      EXPECT_TRUE(save() == text);
      textCleanup();
    }
    EXPECT_TRUE(same(bulk[0], single[0])) << "after moving down";
    EXPECT_TRUE(same(bulk[1], single[1])) << "after moving up";
  }
}

// Moving counts lines exactly and stops at both ends.
TEST_F(TextStore, MovesCountLinesAndStopAtTheEnds) {
  std::vector<std::string> lines;
  open(numberedText(20000, &lines));
  EXPECT_EQ(currentLine(), lines[0]);
  EXPECT_EQ(lineUp(5), 5);
  EXPECT_EQ(lineDown(12345), 0);
  EXPECT_EQ(currentLine(), lines[12345]);
  EXPECT_EQ(lineDown(100000), 100000 - (20000 - 12345));
  EXPECT_TRUE(atTextEnd());
  EXPECT_EQ(lineDown(1), 1);
  EXPECT_EQ(lineUp(1), 0);
  EXPECT_EQ(currentLine(), lines[19999]);
  EXPECT_EQ(lineUp(19999 - 7), 0);
  EXPECT_EQ(currentLine(), lines[7]);
  EXPECT_EQ(lineUp(100), 93);
  EXPECT_EQ(currentLine(), lines[0]);
}

// A line of more than 30 KB without a line end is divided when read, so the
// current line always fits; it opens, moves and saves.
TEST_F(TextStore, OverlongLineIsDividedAndSaves) {
  std::string text(35000, 'x');
  open(text);
  EXPECT_EQ(lineLength(), textLineMax);
  EXPECT_EQ(lineDown(10), 6);
  EXPECT_TRUE(atTextEnd());
  EXPECT_EQ(lineUp(1), 0);
  EXPECT_EQ(lineLength(), 5000);
  lineUp(LONG_MAX);
  std::string x10(textLineMax, 'x');
  EXPECT_TRUE(save() == x10 + "\r\n" + x10 + "\r\n" + x10 + "\r\n" + std::string(5000, 'x') + "\r\n\x1A");
}

// Room made near the top of the window spills the bottom end to "up.$$$",
// room made further down spills the top to "down.$$$"; either way the text
// is saved in its order.
TEST_F(TextStore, GrowingTextSpillsBothEndsAndSavesInOrder) {
  std::vector<std::string> lines;
  open(numberedText(8000, &lines));
  std::vector<std::string> expected = lines;
  lineDown(50);
  std::string z(200, 'z');
  for (int i = 0; i < 40; ++i) ASSERT_EQ(lineInsert(0, z.c_str(), 200), 0);
  expected[50] = std::string(8000, 'z') + lines[50];
  EXPECT_EQ(currentLine(), expected[50]);
  EXPECT_GT(textWindow.upBlocks, 0);
  EXPECT_EQ(textWindow.downBlocks, 0);

  lineDown(3000);
  for (int i = 0; i < 1500; ++i) insertLine(("new " + std::to_string(i)).c_str());
  for (int i = 0; i < 1500; ++i) expected.insert(expected.begin() + 3050 + i, "new " + std::to_string(i));
  EXPECT_EQ(currentLine(), lines[3050]);
  EXPECT_GT(textWindow.downBlocks, 0);
  char taken[textLineMax + 1];
  ASSERT_EQ(takeLine(taken), 0);
  EXPECT_EQ(std::string(taken), lines[3050]);
  expected.erase(expected.begin() + 3050 + 1500);
  std::string want;
  for (const std::string& l : expected) want += l + "\r\n";
  EXPECT_TRUE(save() == want + "\x1A");
}

// Where each mark stands, found by walking the whole text from its start.
std::vector<std::pair<long, int>> markPlaces() {
  lineUp(LONG_MAX);
  std::vector<std::pair<long, int>> at(markCount, {-1, -1});
  for (long line = 0;; ++line) {
    for (int m = 0; m < markCount; ++m)
      if (markInCurrentLine(m) >= 0 && at[m].first < 0) at[m] = {line, markInCurrentLine(m)};
    if (lineDown(1) != 0) break;
  }
  return at;
}

TEST_F(TextStore, MarksStayOnTheirCharactersAcrossSwaps) {
  std::vector<std::string> lines;
  open(numberedText(60000, &lines));  // about 3 MB
  lineDown(10);
  markSetHere(markPosition, 3);
  lineDown(20000 - 10);
  markSetHere(markBlockBegin, 0);
  lineDown(25000);
  markSetHere(markBlockEnd, 7);
  EXPECT_LT(markCompare(markBlockBegin, markBlockEnd), 0);
  EXPECT_LT(markCompare(markPosition, markBlockBegin), 0);

  lineDown(LONG_MAX);
  EXPECT_EQ(textWindow.marks[markBlockBegin].where, markInDown);
  EXPECT_LT(markCompare(markBlockBegin, markBlockEnd), 0);
  lineUp(LONG_MAX);
  EXPECT_EQ(textWindow.marks[markBlockEnd].where, markInUp);
  EXPECT_LT(markCompare(markBlockBegin, markBlockEnd), 0);
  EXPECT_GT(markCompare(markBlockEnd, markPosition), 0);
  lineDown(30000);  // begin above in "down.$$$", end below in "up.$$$"
  EXPECT_LT(markComparePos(markBlockBegin, textWindow.lineStart), 0);
  EXPECT_GT(markComparePos(markBlockEnd, textWindow.lineStart), 0);

  auto at = markPlaces();
  EXPECT_EQ(at[markPosition], (std::pair<long, int>{10, 3}));
  EXPECT_EQ(at[markBlockBegin], (std::pair<long, int>{20000, 0}));
  EXPECT_EQ(at[markBlockEnd], (std::pair<long, int>{45000, 7}));
  EXPECT_TRUE(save() == numberedText(60000));
}

// Changes of the current line keep marks on their characters; a mark on
// removed text goes to where the text was.
TEST_F(TextStore, LineChangesCarryTheMarks) {
  open("0123456789\r\nnext\r\n\x1A");
  markSetHere(markPosition, 5);    // on '5'
  markSetHere(markBlockBegin, 1);  // on '1'
  markSetHere(markBlockEnd, 8);    // on '8'
  ASSERT_EQ(lineInsert(3, "abc", 3), 0);
  EXPECT_EQ(currentLine(), "012abc3456789");
  EXPECT_EQ(markInCurrentLine(markPosition), 8);
  EXPECT_EQ(markInCurrentLine(markBlockBegin), 1);
  lineDelete(7, 3);  // removes "456"
  EXPECT_EQ(currentLine(), "012abc3789");
  EXPECT_EQ(markInCurrentLine(markPosition), 7);  // now on '7'
  EXPECT_EQ(markInCurrentLine(markBlockEnd), 8);  // still on '8'
  EXPECT_EQ(lineInsert(0, std::string(textLineMax, 'y').c_str(), textLineMax), -1);
  ASSERT_EQ(takeLine(nullptr), 0);
  EXPECT_EQ(currentLine(), "next");
  for (int m = 0; m < markCount; ++m) EXPECT_EQ(markInCurrentLine(m), 0);
  // Typing on the empty line after the end makes it a line.
  lineDown(1);
  ASSERT_TRUE(atTextEnd());
  ASSERT_EQ(lineInsert(0, "end", 3), 0);
  EXPECT_EQ(currentLine(), "end");
  EXPECT_TRUE(save() == "next\r\nend\r\n\x1A");
}

}  // namespace

namespace {

// A mark on the line that ends the window, where the text goes on in the
// unread input: the line is deleted, so the mark goes to the start of the next
// line, which only the next piece of input brings in.
TEST_F(TextStore, MarkAtTheWindowsEndFollowsTheNextPieceOfInput) {
  const int len = 60;
  // A first line whose length makes the first piece end exactly at a line end.
  for (int first = 0;; ++first) {
    ASSERT_LT(first, len + 2) << "no first line ends the first piece at a line end";
    std::string text = std::string(first, '#') + "\r\n";
    while (text.size() < 3 * firstPieceSize) text += std::string(len, 'a' + text.size() % 26) + "\r\n";
    text += "\x1A";
    open(text);
    if (textWindow.bufEnd[-1] != 0 || !textInputIsOpen()) {
      textCleanup();
      continue;
    }
    long lines = 0;
    for (char* p = textWindow.lineStart; p < textWindow.bufEnd; ++p) lines += *p == 0;
    lineDown(lines - 1);
    ASSERT_EQ(textWindow.lineStart + len + 1, textWindow.bufEnd);
    markSetHere(markPosition, 5);
    std::string next = text.substr(first + 2 + (lines - 1) * (len + 2), len);
    ASSERT_EQ(takeLine(nullptr), 0);
    EXPECT_EQ(currentLine(), next);
    EXPECT_EQ(markInCurrentLine(markPosition), 0);
    EXPECT_EQ(markComparePos(markPosition, textWindow.lineStart), 0);
    return;
  }
}

}  // namespace
