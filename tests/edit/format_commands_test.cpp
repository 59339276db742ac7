// The editor's format commands: the lines they write, headings, centring,
// the border moves, tab stops and showing the format lines.
#include "edit/command_table.h"
#include "edit/display.h"
#include "edit/text_moves.h"
#include "tests/edit/format_test_support.h"

namespace {
const std::string text = "Hello world text here";

// What one script leaves behind. `bells` is the rise during the script, not the running total, so
// earlier cases do not count.
struct Result {
  std::vector<std::string> body;
  int bells;
  uint16_t flags;
};

Result runOn(const std::vector<std::string>& lines, const std::string& script) {
  EditSession s;
  openFormatDocument(s, lines);
  int bells = bell_count;
  runCommands(script);
  // Bells and flags are taken before bodyLines() moves to the top and through the text, so reading
  // the body cannot change them.
  Result r{{}, bell_count - bells, editor.editFlags};
  r.body = bodyLines();
  editorFinish();
  return r;
}
}  // namespace

// Columns typed at the prompts count from 1. "10" to "15" copies text.substr(9, 6), "ld tex"; an
// end of 40 stops at the 21st and last character, leaving "here", but a start of 30 lies past it
// and is refused. With a number other than 0 the columns are padded to three digits: 3, 7, 12
// gives 37 3 007 012.
TEST(FormatCommands, LinesWrittenAboveTheCursor) {
  struct Case {
    const char* script;
    std::vector<std::string> above;
    int bells;
  } cases[] = {
      {"Ctrl+Z", {".51"}, 1},
      {"Ctrl+O", {".50"}, 1},
      {"Ctrl+P Enter", {".34"}, 0},
      {"Ctrl+P \"5\" Enter", {".345"}, 0},
      {"Ctrl+P \"66\" Enter", {}, 0},
      {"Ctrl+P \"5\" Esc", {}, 0},
      {"Ctrl+S \"10\" Enter", {".3610"}, 0},
      {"Ctrl+S \"2\" Enter", {"", ""}, 0},
      {"Ctrl+S \"70\" Enter", {}, 0},
      {"Ctrl+S Enter", {}, 0},
      {"Alt+F1 \"3\" Enter \"7\" Enter \"12\" Enter", {".373007012"}, 0},
      {"Alt+F1 \"x\" Enter \"3\" Enter \"7\" Enter \"12\" Enter", {".373007012"}, 1},
      {"Alt+F1 \"0\" Enter \"10\" Enter \"15\" Enter", {".42" + text.substr(9, 6)}, 0},
      {"Alt+F1 \"0\" Enter \"18\" Enter \"40\" Enter", {".42here"}, 0},
      {"Alt+F1 \"0\" Enter \"30\" Enter \"40\" Enter", {}, 1},
      {"Alt+F2 \"2\" Enter \"5\" Enter \"20\" Enter", {".382005020"}, 0},
      {"Alt+F1 \"1\" Enter \"0\" Enter", {}, 1},
      {"Alt+F1 \"1\" Enter \"69\" Enter", {}, 1},
      {"Alt+F1 \"1\" Enter \"20\" Enter \"19\" Enter", {}, 1},
      {"Alt+F1 \"1\" Enter \"20\" Enter \"69\" Enter", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Result r = runOn({text}, c.script);
    // The original line must follow whatever was written, so an empty `above` also proves that a
    // cancelled or refused command inserted nothing.
    std::vector<std::string> want = c.above;
    want.push_back(text);
    EXPECT_EQ(r.body, want);
    EXPECT_EQ(r.bells, c.bells);
  }
}

TEST(FormatCommands, SwitchesRingAndOnlyActWithFormatLinesHidden) {
  Result r = runOn({text}, "Ctrl+U Ctrl+W");
  EXPECT_EQ(r.bells, 2);
  EXPECT_FALSE(r.flags & flagJustify);
  EXPECT_FALSE(r.flags & flagWordWrap);

  // A plain text: nothing, and no bell.
  {
    EditSession s;
    // There is no ".01240" line here, which is what makes the text plain.
    s.put("P.TXT", text + "\r\n\x1a");
    ASSERT_EQ(openEditor({"P.TXT", "P.TXT", "0"}), 0);
    uint16_t flags = editor.editFlags;
    int bells = bell_count;
    runCommands("Ctrl+U Ctrl+Z Ctrl+C Ctrl+D F5 F6");
    EXPECT_EQ(bell_count, bells);
    EXPECT_EQ(editor.editFlags, flags);
    // From the top, a line written above the text by Ctrl+Z would be found here instead of it.
    lineUp(LONG_MAX);
    EXPECT_EQ(currentLine(), text);
    editorFinish();
  }
  // Format lines shown: only 0x34 (hiding them again) and 0x2A act.
  r = runOn({text}, "Ctrl+D Ctrl+U Ctrl+Z Ctrl+C");
  EXPECT_EQ(r.bells, 0);
  EXPECT_TRUE(r.flags & flagShowFormat);
  // Ctrl+U was ignored: with the format lines hidden it cleared this flag in the first run.
  EXPECT_TRUE(r.flags & flagJustify);
  EXPECT_EQ(r.body, std::vector<std::string>{text});
}

TEST(FormatCommands, HeadingsAreNumberedOnScreenAndInTheFile) {
  EditSession s;
  // The third line brings a number of its own, "3.4.", which must be replaced by the counted "2."
  // and not kept behind it.
  s.put("A.TXT", ".01240\r\nFirst\r\nSecond\r\n3.4. Third\r\n\x1a");
  int bells = bell_count;
  ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"},
                      "Ctrl+N \"1\" Enter Down Ctrl+N \"2\" Enter Down Ctrl+N \"1\" Enter Ctrl+N \"6\" Enter"
                      " F2 \"С\""),
            0);
  EXPECT_EQ(bell_count - bells, 1);  // level 6
  std::string saved = s.get("A.TXT");
  // The level 2 heading counts under the first, giving 1.1., and the next level 1 heading goes on
  // to 2. The refused level 6 leaves no line.
  EXPECT_NE(saved.find(".343\r\n.351\r\n     1. First\r\n.343\r\n.352\r\n     1.1. Second\r\n"
                       ".343\r\n.351\r\n     2. Third\r\n"),
            std::string::npos)
      << saved;

  // On the screen, with the cursor behind the number.
  EditSession t;
  openFormatDocument(t, {"First", "Second"});
  runCommands("Ctrl+N \"1\" Enter Down Ctrl+N \"2\" Enter");
  EXPECT_EQ(screen_span(2, 0, 13), "     1. First");
  EXPECT_EQ(screen_span(3, 0, 16), "     1.1. Second");
  EXPECT_EQ(editor.cursorRow, 3);
  // Cursor columns count from 1: five blanks, "1.1." and a blank fill ten, so the text starts at
  // 11. screen_span counts from 0.
  EXPECT_EQ(editor.cursorCol, 11);
  editorFinish();
}

// Blanks are half of what the width leaves: (68 − 20) / 2 = 24 between borders 1 and 68, (40 − 20)
// / 2 = 10 for a count of 40. A count of 3000 is cut to 239, giving 109.
TEST(FormatCommands, CentringWithinTheBordersOrTheCount) {
  const std::string twenty = "12345678901234567890";
  struct Case {
    const char* script;
    int blanks;
  } cases[] = {{"Ctrl+C", 24}, {"Esc \"40\" Ctrl+C", 10}, {"Esc \"3000\" Ctrl+C", (239 - 20) / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The blanks already around the text must go first, or they would shift the result and remain
    // at its end.
    Result r = runOn({"   " + twenty + "  "}, c.script);
    ASSERT_EQ(r.body.size(), 1u);
    EXPECT_EQ(r.body[0], std::string(static_cast<size_t>(c.blanks), ' ') + twenty);
    EXPECT_LE(r.body[0].size(), 239u);
  }
}

TEST(FormatCommands, LeftBorderMoves) {
  EditSession s;
  openFormatDocument(s, {text, "next"});
  ASSERT_EQ(docFormat.redLine, 5);
  // Each move is 7 columns: 1 becomes 8, and the cursor goes from 3 to 10 with it.
  runCommands("Right Right Alt+F10");
  EXPECT_EQ(docFormat.leftBorder, 8);
  EXPECT_EQ(editor.cursorCol, 10);  // its place in the line kept
  EXPECT_EQ(screen_span(2, 7, 5), "Hello");
  EXPECT_EQ(char_at(1, 7), 0x8B);  // Л on the ruler
  runCommands("Alt+F9");
  EXPECT_EQ(docFormat.leftBorder, 1);
  int bells = bell_count;
  runCommands("Alt+F9");  // below 1: nothing
  EXPECT_EQ(docFormat.leftBorder, 1);
  // Set directly, so no format line records 60 or 59 as a new border.
  docFormat.leftBorder = 60;  // 67 would pass rightBorder − 2
  runCommands("Alt+F10");
  EXPECT_EQ(docFormat.leftBorder, 60);
  docFormat.leftBorder = 59;
  runCommands("Alt+F10");
  EXPECT_EQ(docFormat.leftBorder, 66);
  EXPECT_EQ(bell_count, bells);
  // Each accepted move writes new/old above the text, in order; the two refused moves write
  // nothing.
  EXPECT_EQ(bodyLines(), (std::vector<std::string>{".268/1", ".261/8", ".2666/59", text, "next"}));
  editorFinish();
}

TEST(FormatCommands, TabStopsOnTheRuler) {
  EditSession s;
  openFormatDocument(s, {""});
  std::string right19;
  for (int i = 0; i < 19; ++i) right19 += " Right";
  // Nineteen steps right from column 1 reach column 20. The stop at 6 is not set by this script.
  runCommands("Ctrl+T" + right19 + " Ins Enter");
  EXPECT_EQ(tabStops[0], 6);
  EXPECT_EQ(tabStops[1], 20);
  EXPECT_EQ(tabStops[2], 0);
  EXPECT_EQ(screen_span(1, 19, 1), "Т");
  runCommands("Tab Tab");
  EXPECT_EQ(editor.cursorCol, 20);
  // Removed: "." at once; a column without a stop beeps.
  int bells = bell_count;
  // The first Del removes the stop at 20, the second finds none there and rings.
  runCommands("Ctrl+T Home Tab Tab Del Del Enter");
  EXPECT_EQ(bell_count - bells, 1);
  EXPECT_EQ(tabStops[1], 0);
  runCommands("Ctrl+T F3 Enter");
  EXPECT_EQ(tabStops[0], 0);
  // The 51st is refused.
  for (int i = 0; i < tabStopMax; ++i) tabStops[i] = static_cast<int16_t>(2 + i);
  // Stops 2 to 51 fill the list, and the 0 after them ends it.
  tabStops[tabStopMax] = 0;
  bells = bell_count;
  runCommands("Ctrl+T End Ins Enter");
  EXPECT_EQ(bell_count - bells, 1);
  // Still 2 + 49, so the refused stop has not pushed out the last one.
  EXPECT_EQ(tabStops[tabStopMax - 1], 51);
  editorFinish();
}

TEST(FormatCommands, ShowingAndHidingTheFormatLines) {
  EditSession s;
  s.put("A.TXT", ".01240\r\n.351\r\nOne\r\nTwo\r\n.351\r\nThree\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runCommands("Down Down");
  runCommands("Ctrl+D");
  EXPECT_TRUE(editor.editFlags & flagShowFormat);
  EXPECT_EQ(editor.lineNumber, 1);
  EXPECT_EQ(editor.cursorRow, editor.firstRow);
  EXPECT_EQ(currentLine(), ".01240");
  EXPECT_EQ(screen_span(2, 0, 6), ".01240");
  runCommands("Ctrl+D");
  EXPECT_FALSE(editor.editFlags & flagShowFormat);
  EXPECT_EQ(editor.lineNumber, 1);
  // The file held "One" without a number; it has been numbered by the time the lines are hidden
  // again.
  EXPECT_EQ(currentLine(), "     1. One");
  EXPECT_EQ(screen_span(2, 0, 11), "     1. One");
  // The hidden .351 takes no row, so "Three" stands directly below "Two" on row 3.
  EXPECT_EQ(screen_span(4, 0, 13), "     2. Three");
  editorFinish();
}
