// The text area: sideways scroll, glyphs only, hidden format lines, headings,
// screens, the bottom row, the mark across the swap files, long texts.
#include <string>

#include "edit/document.h"
#include "lib/screen.h"
#include "lib/term.h"
#include "tests/edit/edit_session.h"

namespace {
const char* const quit = " F2 \"У\" \"Д\"";   // ends without saving; the screen stays
const char* const save = " F2 \"С\"";

std::string lettersLine(int n) {
  std::string line;
  for (int i = 0; i < n; ++i) line += static_cast<char>('a' + i % 26);
  return line;
}
}  // namespace

TEST(Display, SidewaysScrollInStepsOf32) {
  EditSession s;
  std::string line = lettersLine(100);
  s.put("A.TXT", line + "\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runKeys(std::string("End") + quit);
  EXPECT_EQ(display.hScroll, 32);
  EXPECT_EQ(screen_span(1, 0, 80), line.substr(32, 68) + std::string(12, ' '));  // columns 33–112
  EXPECT_EQ(editor.cursorCol, 101);
  runKeys("Esc \"69\" Left" + std::string(quit));  // to column 32
  EXPECT_EQ(editor.cursorCol, 32);
  EXPECT_EQ(display.hScroll, 0);
  EXPECT_EQ(screen_span(1, 0, 80), line.substr(0, 80));
  editorFinish();
}

TEST(Display, DocumentBytesReachTheTerminalOnlyAsGlyphs) {
  EditSession s;
  s.put("A.TXT", std::string("a\x1b[2Jb\x07") + "c\x9b\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  TermShadow shadow{};
  std::string out;
  term_render(screen, shadow, false, out);
  EXPECT_NE(out.find("a←[2Jb•cЫ"), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  editorFinish();
}

TEST(Display, HiddenBorderLineMovesTheRulerAndIsSaved) {
  EditSession s;
  s.put("A.TXT", ".01240\r\nfirst\r\n.25 60/68\r\nsecond\r\nthird\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  ASSERT_TRUE(editor.editFlags & flagDocument);
  EXPECT_EQ(screen_span(1, 67, 1), "П");
  EXPECT_EQ(screen_span(1, 0, 1), "Л");
  EXPECT_EQ(screen_span(1, 5, 1), "Т") << "the first tab stop is at 6";
  EXPECT_EQ(screen_span(2, 0, 5), "first");
  EXPECT_EQ(screen_span(3, 0, 6), "second") << "the format line is hidden";
  runKeys(std::string("Down") + quit);
  EXPECT_EQ(docFormat.rightBorder, 60);
  EXPECT_EQ(screen_span(1, 59, 1), "П");
  EXPECT_EQ(screen_span(1, 67, 1), " ");
  runKeys(std::string("Up") + quit);
  EXPECT_EQ(docFormat.rightBorder, 68);
  EXPECT_EQ(screen_span(1, 67, 1), "П");
  runKeys(std::string("Down Down") + save);
  editorFinish();
  std::string file = s.get("A.TXT");
  EXPECT_NE(file.find("\r\nfirst\r\n.2560/68\r\nsecond\r\nthird\r\n\x1a"), std::string::npos) << file;
}

TEST(Display, HeadingNumbersOnScreenAndInTheFile) {
  EditSession s;
  s.put("A.TXT", ".01240\r\nTitle\r\n.351\r\nIntro\r\n.352\r\n 9.9 Sub\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runKeys(std::string("Down Down") + quit);
  EXPECT_EQ(screen_span(3, 0, 13), "     1. Intro");
  EXPECT_EQ(screen_span(4, 0, 13), "     1.1. Sub");
  runKeys(std::string("Up Up Down Down") + save);  // passing again numbers the same
  editorFinish();
  EXPECT_EQ(text_lines(s.get("A.TXT")), (std::vector<std::string>{"Title", "     1. Intro", "     1.1. Sub"}));
  EXPECT_NE(s.get("A.TXT").find(".351\r\n     1. Intro\r\n.352\r\n"), std::string::npos);
}

TEST(Display, ScreenUpAndDownKeepTheCursorRow) {
  EditSession s;
  std::string doc = ".01240\r\n";
  for (int i = 1; i <= 100; ++i) doc += "L" + std::to_string(i) + "\r\n";
  s.put("A.TXT", doc + "\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runKeys(std::string("Esc \"9\" Down PgUp") + quit);
  EXPECT_EQ(editor.lineNumber, 10) << "on line 10 nothing happens";
  EXPECT_EQ(editor.cursorRow, 11);
  // From line 1 a screen down puts line 23 on top; line 40 is then on row 19.
  runKeys(std::string("Ctrl+Home PgDn Esc \"17\" Down") + quit);
  ASSERT_EQ(editor.lineNumber, 40);
  EXPECT_EQ(editor.cursorRow, 19);
  int row = editor.cursorRow;
  runKeys(std::string("PgUp") + quit);
  EXPECT_EQ(editor.lineNumber, 18);
  EXPECT_EQ(editor.cursorRow, row);
  EXPECT_EQ(currentLine(), "L18");
  runKeys(std::string("PgDn") + quit);
  EXPECT_EQ(editor.lineNumber, 40);
  EXPECT_EQ(editor.cursorRow, row);
  EXPECT_EQ(screen_span(row, 0, 3), "L40");
  // Near the top the view moves as far as it can and the cursor keeps its row.
  runKeys(std::string("Esc \"14\" Up Esc \"4\" Down") + quit);
  ASSERT_EQ(editor.lineNumber, 30);  // line 23 on top, the cursor on row 9
  ASSERT_EQ(editor.cursorRow, 9);
  runKeys(std::string("PgUp") + quit);
  EXPECT_EQ(editor.cursorRow, 9);
  EXPECT_EQ(editor.lineNumber, 8);
  EXPECT_EQ(screen_span(2, 0, 3), "L1 ");
  editorFinish();
}

TEST(Display, DownAtTheBottomRowScrollsOneLine) {
  EditSession s;
  s.put("A.TXT", numberedLines(30));
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runKeys(std::string("Esc \"22\" Down") + quit);
  EXPECT_EQ(editor.cursorRow, 23);
  EXPECT_EQ(screen_span(24, 0, 7), "Line 24");
  screen.scroll_count = 0;
  runKeys(std::string("Down") + quit);
  EXPECT_EQ(editor.cursorRow, 23);
  EXPECT_EQ(screen_span(23, 0, 7), "Line 24");
  EXPECT_EQ(screen_span(24, 0, 7), "Line 25");
  EXPECT_EQ(screen_span(1, 0, 7), "Line 2 ");
  ASSERT_EQ(screen.scroll_count, 1) << "a scroll, not a repaint";
  EXPECT_EQ(screen.scrolls[0].lines, 1);
  // At the end of the text the view still scrolls by one.
  runKeys(std::string("Esc \"10\" Down") + quit);
  EXPECT_TRUE(atTextEnd());
  EXPECT_EQ(editor.cursorRow, 23);
  EXPECT_EQ(screen_span(22, 0, 7), "Line 30");
  EXPECT_EQ(screen_span(24, 0, 7), "       ");
  editorFinish();
}

TEST(Display, MarkSurvivesTheSwapFiles) {
  EditSession s;
  s.put("A.TXT", numberedLines(8000));
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runKeys(std::string("Down Down Right Right F7 Ctrl+End") + quit);
  EXPECT_GT(textWindow.downBlocks, 0);
  EXPECT_EQ(editor.lineNumber, 8001);
  runKeys(std::string("F8") + quit);
  EXPECT_EQ(editor.lineNumber, 3);
  EXPECT_EQ(editor.cursorCol, 3);
  EXPECT_EQ(currentLine(), "Line 3");
  EXPECT_EQ(editor.cursorRow, editor.firstRow);
  runKeys(std::string("Ctrl+Home") + save);
  editorFinish();
  EXPECT_EQ(s.get("A.TXT"), numberedLines(8000));
}

// lineNumber counts the lines the cursor can stand on, from 1 at the first
// line below a document's leading lines; it goes on past 32 767.
TEST(Display, LineNumberBeyond32767) {
  EditSession s;
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "x\r\n";
  s.put("A.TXT", text + "\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runKeys(std::string("Ctrl+End") + quit);
  EXPECT_EQ(editor.lineNumber, 40001);
  runKeys(std::string("Up PgUp") + quit);
  EXPECT_EQ(editor.lineNumber, 40000 - 23);
  showStatus(1, 8);
  EXPECT_EQ(screen_span(0, 19, 15), "Строка 39977   ");
  runKeys(std::string("Ctrl+Home") + quit);
  EXPECT_EQ(editor.lineNumber, 1);
  showStatus(1, 8);
  EXPECT_EQ(screen_span(0, 19, 15), "Строка    1    ");
  editorFinish();
}

namespace {
// The numbers of the format lines of a saved file, in their order.
std::vector<std::string> formatLineHeads(const std::string& file) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < file.size()) {
    size_t end = file.find("\r\n", at);
    if (end == std::string::npos) break;
    if (file[at] == '.') out.push_back(file.substr(at, 3));
    at = end + 2;
  }
  return out;
}
}  // namespace

// Opening moves a heading line that follows the format block above it; going
// back to the top, Up on the first line and a help page must all leave the
// numbering as it is, and the format block in its order.
TEST(Display, HeadingNumbersSurviveTheTopAndTheHelp) {
  EditSession s;
  s.put("A.TXT", ".01240\r\n.351\r\nA\r\n.351\r\nB\r\n.351\r\nC\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  EXPECT_EQ(screen_span(2, 0, 9), "     1. A") << "numbered at the first screen";
  runKeys(std::string("Down Down Ctrl+Home Up Up") + quit);
  EXPECT_EQ(editor.lineNumber, 1);
  EXPECT_EQ(screen_span(3, 0, 9), "     2. B");
  runKeys(std::string("Down Down F1 Enter Down") + save);
  editorFinish();
  std::string file = s.get("A.TXT");
  EXPECT_EQ(text_lines(file), (std::vector<std::string>{"     1. A", "     2. B", "     3. C"}));
  EXPECT_EQ(formatLineHeads(file), (std::vector<std::string>{".01", ".18", ".35", ".21", ".23", ".24", ".25", ".26",
                                                              ".27", ".30", ".22", ".28", ".35", ".35"}));
}

// The ruler shows the borders at the cursor: not those of the line drawn below
// it on the bottom row, and it follows Enter in replace mode across a border.
TEST(Display, RulerFollowsTheCursorNotTheLineBelow) {
  EditSession s;
  std::string doc = ".01240\r\n";
  for (int i = 1; i <= 23; ++i) doc += "L" + std::to_string(i) + "\r\n";
  s.put("A.TXT", doc + ".2560/68\r\nL24\r\nL25\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runKeys(std::string("Esc \"22\" Down") + quit);
  ASSERT_EQ(currentLine(), "L23");
  EXPECT_EQ(screen_span(24, 0, 3), "L24");
  EXPECT_EQ(screen_span(1, 60, 8), "....5..П");
  runKeys(std::string("Ins Enter") + quit);
  EXPECT_EQ(currentLine(), "L24");
  EXPECT_EQ(screen_span(1, 59, 1), "П");
  runKeys(std::string("Up") + quit);
  EXPECT_EQ(screen_span(1, 67, 1), "П");
  editorFinish();
}

// Words: letters are Latin, А–Я, а–п and р–я at both their places; digits and
// punctuation separate. Character moves stop at the line's ends.
TEST(Display, CursorMovesWithinALine) {
  // "пр" (р at 0xE0), "с" at its other place 0xB1, " 12 ", "ят", ", ab"
  const std::string line = "\xAF\xE0\xB1 12 \xEF\xE2, ab";
  struct Case {
    const char* keys;
    int column;
  } cases[] = {
      {"Ctrl+Right", 8},           {"Ctrl+Right Ctrl+Right", 12}, {"Esc \"3\" Ctrl+Right", 14},
      {"End Ctrl+Left", 12},       {"End Esc \"2\" Ctrl+Left", 8}, {"End Esc \"3\" Ctrl+Left", 1},
      {"Left", 1},                 {"End Right", 14},              {"Esc \"20\" Right", 14},
      {"Esc \"5\" Right Home", 1}, {"Right Esc \"9\" Left", 1},
  };
  for (const Case& c : cases) {
    EditSession s;
    s.put("A.TXT", line + "\r\n\x1a");
    ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
    runKeys(std::string(c.keys) + quit);
    EXPECT_EQ(editor.cursorCol, c.column) << c.keys;
    editorFinish();
  }
}

// Border lines typed by hand with values the opening checks would refuse: the
// borders in use stay within a row image, and typing and drawing keep working.
TEST(Display, HandTypedBordersAreClampedInUse) {
  struct Case {
    const char* line;
    int left, right, red;
  } cases[] = {
      {".26300/1", 237, 239, 5},  {".260/1", 1, 68, 5},     {".25-4/68", 1, 3, 1},
      {".251/68", 1, 3, 1},       {".27-9/5", 1, 68, 0},    {".27500/5", 1, 68, 66},
      {".2532767/68", 1, 239, 5},
  };
  for (const Case& c : cases) {
    EditSession s;
    s.put("A.TXT", std::string(".01240\r\nfirst\r\n") + c.line + "\r\nsecond line of text\r\n\x1a");
    ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
    runCommands("Down End Esc \"30\" \"w \" Tab Esc \"300\" Right Esc \"3\" Ctrl+Left Up Down");
    EXPECT_EQ(leftBorder(), c.left) << c.line;
    EXPECT_EQ(rightBorder(), c.right) << c.line;
    EXPECT_EQ(redLineColumn(), c.red) << c.line;
    EXPECT_LE(editor.cursorCol, 240) << c.line;
    EXPECT_EQ(display.ruler[c.left - 1], 0x8B) << c.line;  // Л
    editorFinish();
  }
}

// Heading levels outside 1–5 (typed by hand) number nothing.
TEST(Display, HeadingLevelsOutsideOneToFiveAreIgnored) {
  EditSession s;
  s.put("A.TXT", ".01240\r\nText\r\n.350\r\nA\r\n.356\r\nB\r\n.35-1\r\nC\r\n.351\r\nD\r\n\x1a");
  ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, "Ctrl+End Ctrl+Home" + std::string(save)), 0);
  EXPECT_EQ(text_lines(s.get("A.TXT")), (std::vector<std::string>{"Text", "A", "B", "C", "     1. D"}));
}

// Up on the first row scrolls the area down by one; a mark on the screen is
// reached by moving the cursor alone.
TEST(Display, UpAtTheTopRowScrollsAndANearMarkMovesOnlyTheCursor) {
  EditSession s;
  s.put("A.TXT", numberedLines(60));
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runCommands("Esc \"30\" Down Esc \"22\" Up");
  ASSERT_EQ(editor.cursorRow, 1);
  ASSERT_EQ(editor.lineNumber, 9);
  screen.scroll_count = 0;
  runCommands("Up");
  EXPECT_EQ(editor.cursorRow, 1);
  ASSERT_EQ(screen.scroll_count, 1);
  EXPECT_EQ(screen.scrolls[0].lines, -1);
  EXPECT_EQ(screen_span(1, 0, 7), "Line 8 ");
  EXPECT_EQ(screen_span(2, 0, 7), "Line 9 ");
  runCommands("Esc \"3\" Down End F7 Esc \"6\" Down Home");
  screen.scroll_count = 0;
  runCommands("F8");
  EXPECT_EQ(editor.cursorRow, 4);
  EXPECT_EQ(editor.cursorCol, 8);
  EXPECT_EQ(currentLine(), "Line 11");
  EXPECT_EQ(screen_span(1, 0, 7), "Line 8 ") << "no redraw";
  EXPECT_EQ(screen.scroll_count, 0);
  EXPECT_EQ(screen_span(0, 19, 11), "Строка   11");
  editorFinish();
}
