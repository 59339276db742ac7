// "Выравнивание абзаца": words joined and cut to the borders, the indent,
// the hyphen sign, the ends of a paragraph and the format lines on the way.
#include "edit/paragraph.h"
#include "edit/text_moves.h"
#include "tests/edit/format_test_support.h"

namespace {
// An empty `{}` gives right border 68, indent 5 and justification on, which the repeat count test
// relies on.
struct Layout {
  int right = 68, redLine = 5;
  bool justify = true;
};

// Each call runs in a session of its own, so no format or text passes from one case to the next.
// The body is copied before editorFinish, while the text is still open.
std::vector<std::string> reformat(const std::vector<std::string>& lines, const Layout& l, const std::string& script = "F6") {
  EditSession s;
  openFormatDocument(s, lines);
  docFormat.rightBorder = static_cast<int16_t>(l.right);
  docFormat.redLine = static_cast<int16_t>(l.redLine);
  // The flag is only ever cleared here: a case with justify true depends on it being set once the
  // document is open.
  if (!l.justify) editor.editFlags &= ~flagJustify;
  runCommands(script);
  std::vector<std::string> body = bodyLines();
  editorFinish();
  return body;
}

// The hyphen sign, byte 0x16. At a line's end it marks a divided word, so "divi" and "sion" join
// without it and without a blank.
const std::string h(1, '\x16');
}  // namespace

TEST(Paragraph, Reformatting) {
  std::string line300;
  for (int i = 0; i < 60; ++i) line300 += (i ? " " : "") + std::string("abcd");
  const std::string long25(25, 'x');
  struct Case {
    const char* why;
    std::vector<std::string> in;
    Layout layout;
    // In the first case "one two three four" has 18 characters and "five" no longer fits in 20, so
    // the two spare columns widen the last two gaps. In the .25 case the output line begun before
    // the format line is still filled to 20, and only the next one may reach 24.
    std::vector<std::string> out;
  } cases[] = {
      {"joined, justified except the last", {"one two three", "four five six", "seven"}, {20, 5, true},
       {"one two  three  four", "five six seven"}},
      {"not justified when that is off", {"one two three", "four five six", "seven"}, {20, 5, false},
       {"one two three four", "five six seven"}},
      {"indent 5", {" one two"}, {68, 5, true}, {"     one two"}},
      {"indent 1", {" one two"}, {68, 1, true}, {" one two"}},
      {"indent 0", {" one two"}, {68, 0, true}, {"one two"}},
      {"a divided word joined again", {"first divi" + h, "sion end"}, {68, 5, true}, {"first division end"}},
      {"punctuation stays with its word", {"one , two ( three ) four.", "; five"}, {68, 5, true},
       {"one, two (three) four.; five"}},
      {"ends at an empty line", {"aaa", "bbb", "", "ccc"}, {68, 5, true}, {"aaa bbb", "", "ccc"}},
      {"ends at a line with a blank", {"aaa", " bbb"}, {68, 5, true}, {"aaa", " bbb"}},
      {"ends at .36", {"aaa", ".365", "bbb"}, {68, 5, true}, {"aaa", ".365", "bbb"}},
      {"ends at .50", {"aaa", ".50", "bbb"}, {68, 5, true}, {"aaa", ".50", "bbb"}},
      {"ends at .51", {"aaa", ".51", "bbb"}, {68, 5, true}, {"aaa", ".51", "bbb"}},
      {"ends at .35", {"aaa", ".351", "bbb"}, {68, 5, true}, {"aaa", ".351", "     1. bbb"}},
      {"ends at the end", {"aaa", "bbb"}, {68, 5, true}, {"aaa bbb"}},
      {"a .34 is passed and follows an output line", {"aaa", ".34", "bbb"}, {68, 5, true}, {"aaa bbb", ".34"}},
      {"a .25 on the way changes the width after an output line",
       {"aaaa bbbb cccc dddd eeee ffff", ".2530/20", "gggg hhhh iiii jjjj kkkk llll mmmm"}, {20, 5, false},
       {"aaaa bbbb cccc dddd", "eeee ffff gggg hhhh", ".2530/20", "iiii jjjj kkkk llll mmmm"}},
      {"a long word on a line of its own", {"short " + long25 + " end"}, {20, 5, true}, {"short", long25, "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(reformat(c.in, c.layout), c.out);
  }

  // A 300-character line: every word kept, no line past the width.
  std::vector<std::string> out = reformat({line300}, {68, 5, true});
  // Thirteen words take 13 * 4 + 12 = 64 columns and a fourteenth would need 69, so 60 words make
  // four full lines and one of eight.
  ASSERT_EQ(out.size(), 5u);
  std::string words;
  for (const std::string& l : out) {
    EXPECT_LE(l.size(), 68u);
    std::string w = l;
    // The blank keeps a word cut at a line's end from being counted as whole.
    words += w + " ";
  }
  size_t count = 0;
  for (size_t k = words.find("abcd"); k != std::string::npos; k = words.find("abcd", k + 4)) ++count;
  EXPECT_EQ(count, 60u);
}

TEST(Paragraph, IndentAndWordsNeverPassTheLastColumn) {
  EditSession s;
  openFormatDocument(s, {" " + std::string(300, 'y') + " z"});
  docFormat.leftBorder = 100;
  docFormat.rightBorder = 200;
  docFormat.redLine = 150;
  runCommands("F6");
  // Text starts at column 100, so a line may hold 140 characters (99 + 140 = 239). The 300-letter
  // word is longer than that.
  for (const std::string& l : bodyLines()) EXPECT_LE(100 - 1 + static_cast<int>(l.size()), 239) << l.size();
  editorFinish();
}

TEST(Paragraph, RepeatCountAndMarks) {
  // The empty line uses up one of the three repeats, so "eee" and "fff" stay apart.
  EXPECT_EQ(reformat({"aaa", "bbb", "", "ccc", "ddd", "", "eee", "fff"}, {}, "Esc \"3\" F6"),
            (std::vector<std::string>{"aaa bbb", "", "ccc ddd", "", "eee", "fff"}));
  // A count larger than the text has paragraphs stops at the end and adds nothing.
  EXPECT_EQ(reformat({"aaa", "bbb"}, {}, "Esc \"9\" F6"), (std::vector<std::string>{"aaa bbb"}));

  EditSession s;
  openFormatDocument(s, {"xxx", "aaa", "bbb", "", "ccc"});
  runCommands("Down F6");
  // The cursor on the line after the paragraph, both block marks there.
  EXPECT_EQ(currentLine(), "");
  EXPECT_EQ(editor.cursorCol, leftBorder());
  EXPECT_EQ(markInCurrentLine(markBlockBegin), 0);
  EXPECT_EQ(markInCurrentLine(markBlockEnd), 0);
  // "xxx", the joined "aaa bbb", then the empty line: the third.
  EXPECT_EQ(editor.lineNumber, 3);
  lineUp(2);
  EXPECT_EQ(currentLine(), "xxx");
  // 3 is the length of "xxx": the position mark is at the end of the line above the paragraph.
  EXPECT_EQ(markInCurrentLine(markPosition), 3);
  editorFinish();
}
