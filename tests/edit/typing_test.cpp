// Typing, the break at the last blank, justification, the hyphen sign,
// replace mode, tabulation and deleting.
#include "edit/display.h"
#include "edit/typing.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "tests/edit/edit_session.h"

namespace {
const char* const save = " F2 \"С\"";

// Typing into a new document (right border 68, wrap and justification on).
std::vector<std::string> typedDocument(const std::string& script) {
  EditSession s;
  EXPECT_EQ(runEditor({"-", "OUT.TXT", "1"}, script + save), 0);
  return text_lines(s.get("OUT.TXT"));
}

std::vector<int> gapSizes(const std::string& line) {
  std::vector<int> gaps;
  size_t k = line.find_first_not_of(' ');
  while (k < line.size()) {
    if (line[k] == ' ') {
      size_t j = line.find_first_not_of(' ', k);
      gaps.push_back(static_cast<int>(j - k));
      k = j;
    } else {
      ++k;
    }
  }
  return gaps;
}
}  // namespace

TEST(Typing, WrapAndJustifyAtRightBorder68) {
  std::string words;
  // Eleven words fill 65 columns: three extra blanks per line to place.
  for (int i = 0; i < 30; ++i) words += "слово ";
  auto lines = typedDocument("\"" + words + "\"");
  ASSERT_GE(lines.size(), 3u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(lines[k].size(), 68u) << k;
    auto gaps = gapSizes(lines[k]);
    ASSERT_FALSE(gaps.empty());
    EXPECT_NE(gaps.front(), gaps.back()) << "odd blanks to place: " << utf8(lines[k]);
    // The first justified line takes its odd blanks on the right, the next on the left.
    if (k == 0) {
      EXPECT_LT(gaps.front(), gaps.back()) << utf8(lines[k]);
    } else {
      EXPECT_GT(gaps.front(), gaps.back()) << utf8(lines[k]);
    }
  }
}

TEST(Typing, BreakRules) {
  struct Case {
    std::string typed;
    std::vector<std::string> lines;
    const char* why;
  } cases[] = {
      {std::string(68, 'a') + " b", {std::string(68, 'a'), "b"}, "the blank at border + 1 is consumed"},
      {std::string(65, 'a') + " ( x", {std::string(65, 'a'), "(x"}, "'(' goes to the new line"},
      {std::string(80, 'a'), {std::string(80, 'a')}, "no blank: the line grows"},
  };
  for (const Case& c : cases) EXPECT_EQ(typedDocument("\"" + c.typed + "\""), c.lines) << c.why;
}

TEST(Typing, HyphenSignAndItsBreak) {
  // The hyphen sign at column 68 is followed by one blank, beyond the border: the break.
  auto lines = typedDocument("\"" + std::string(67, 'a') + "\" Alt+- \"b\"");
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(67, 'a') + "\x16", "b"}));
  // Repeated, it still types one sign and one blank.
  lines = typedDocument("\"ab\" Esc \"3\" Alt+- \"c\"");
  EXPECT_EQ(lines, (std::vector<std::string>{"ab\x16 c"}));
}

TEST(Typing, CompressJoinsADividedWord) {
  EditSession s;
  s.put("A.TXT", "  divi\x16  ded   word  \r\nend\x16  \r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  markSetHere(markPosition, 8);  // on the first 'd' of "ded"
  compressLine();
  EXPECT_EQ(currentLine(), "  divided word");
  EXPECT_EQ(markInCurrentLine(markPosition), 6);
  lineDown(1);
  compressLine();
  EXPECT_EQ(currentLine(), "end\x16") << "a hyphen sign at the end stays";
  editorFinish();
}

// A line already as wide as the borders is not justified, so it does not flip
// the side of the odd blanks.
TEST(Typing, JustifyLeavesAFullLineAndTheToggle) {
  EditSession s;
  s.put("A.TXT", ".01240\r\n" + std::string(30, 'a') + " " + std::string(37, 'b') + "\r\nx y z\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  int toggle = display.justifyToggle;
  std::string before = currentLine();
  justifyLine();
  EXPECT_EQ(currentLine(), before);
  EXPECT_EQ(display.justifyToggle, toggle);
  lineDown(1);
  justifyLine();
  EXPECT_EQ(currentLine().size(), 68u);
  EXPECT_NE(display.justifyToggle, toggle);
  editorFinish();
}

TEST(Typing, The239ColumnLimitRingsOnce) {
  EditSession s;
  s.put("A.TXT", "\r\n\x1a");
  EXPECT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, "Esc \"250\" \"z\"" + std::string(save)), 0);
  EXPECT_EQ(bell_count, 1);
  EXPECT_EQ(s.get("A.TXT"), std::string(239, 'z') + "\r\n\x1a");
}

TEST(Typing, ReplaceModeNeverBreaks) {
  EditSession s;
  s.put("A.TXT", ".01240\r\n" + std::string(80, 'b') + "\r\n\x1a");
  EXPECT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, "Ins Esc \"75\" \"c\"" + std::string(save)), 0);
  EXPECT_EQ(text_lines(s.get("A.TXT")), (std::vector<std::string>{std::string(75, 'c') + "bbbbb"}));
  // At the end of the line replace mode inserts again.
  s.put("B.TXT", "ab\r\n\x1a");
  EXPECT_EQ(runEditor({"B.TXT", "B.TXT", "0"}, "Ins \"xyz\"" + std::string(save)), 0);
  EXPECT_EQ(s.get("B.TXT"), "xyz\r\n\x1a");
}

TEST(Typing, TabStopsAndNewLines) {
  // A document's first tab stop is the red line + 1: column 6.
  EXPECT_EQ(typedDocument("Tab \"x\""), (std::vector<std::string>{"     x"}));
  EditSession s;
  s.put("A.TXT", "abcdef\r\n\x1a");
  // Plain text: stops every third column from 4.
  EXPECT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, "Right Right Right Tab Tab \"!\" Shift+Tab \"?\"" + std::string(save)), 0);
  EXPECT_EQ(s.get("A.TXT"), "abc      ?!def\r\n\x1a");
  s.put("B.TXT", "abcdef\r\n\x1a");
  EXPECT_EQ(runEditor({"B.TXT", "B.TXT", "0"}, "Right Right Enter \"1\" Ctrl+Enter \"2\"" + std::string(save)), 0);
  EXPECT_EQ(s.get("B.TXT"), "ab\r\n12\r\ncdef\r\n\x1a");
}

TEST(Typing, DeletingStopsAtLineEnds) {
  struct Case {
    const char* keys;
    const char* file;
  } cases[] = {
      {"End Del Down Home BS", "abc\r\ndef\r\n\x1a"},
      {"Right Del BS", "c\r\ndef\r\n\x1a"},
      {"Esc \"9\" Del", "\r\ndef\r\n\x1a"},
      {"Right F4", "a\r\ndef\r\n\x1a"},
      {"F3", "def\r\n\x1a"},
      {"Esc \"5\" F3", "\x1a"},
      {"Ctrl+BS", "\r\ndef\r\n\x1a"},
  };
  for (const Case& c : cases) {
    EditSession s;
    s.put("A.TXT", "abc\r\ndef\r\n\x1a");
    EXPECT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, std::string(c.keys) + save), 0) << c.keys;
    EXPECT_EQ(s.get("A.TXT"), c.file) << c.keys;
  }
}

TEST(Typing, LetterWithCyrillicWordCommands) {
  EditSession s;
  s.put("A.TXT", cp866("пример слово, ещё") + "\r\n\x1a");
  EXPECT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, "Ctrl+Right Ctrl+BS" + std::string(save)), 0);
  EXPECT_EQ(s.get("A.TXT"), cp866("пример еще") + "\r\n\x1a");
}

// A row opened at the bottom scrolls the area up first (one scroll, no
// repaint); the cursor never ends on the last row.
TEST(Typing, OpeningARowAtTheBottomScrollsTheAreaFirst) {
  std::string doc = ".01240\r\n";
  for (int i = 1; i <= 40; ++i) doc += "L" + std::to_string(i) + cp866(" слово слово слово слово слово слово слово") + "\r\n";
  struct Case {
    const char* keys;
    int row;
    const char* onRow22;
    const char* onRow23;
  } cases[] = {
      {"Enter", 23, "L22 слово", ""},
      {"\" один два три четыре пять шесть\"", 23, "L22 слово", "пять шесть"},
      {"Ctrl+Enter", 22, "L22 слово", ""},
  };
  for (const Case& c : cases) {
    EditSession s;
    s.put("A.TXT", doc + "\x1a");
    ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
    runCommands("Esc \"21\" Down End");
    ASSERT_EQ(editor.cursorRow, 23);
    screen.scroll_count = 0;
    runCommands(c.keys);
    EXPECT_EQ(editor.cursorRow, c.row) << c.keys;
    EXPECT_EQ(screen.scroll_count, 1) << c.keys;
    EXPECT_EQ(screen_span(22, 0, 9), c.onRow22) << c.keys;
    std::string row23 = screen_row(23);
    EXPECT_EQ(row23.substr(0, row23.find_last_not_of(' ') + 1), c.onRow23) << c.keys;
    EXPECT_EQ(screen_span(24, 0, 3), "L23") << c.keys;
    editorFinish();
  }
}
