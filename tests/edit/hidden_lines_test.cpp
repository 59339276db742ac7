// Hidden format lines and the screen: a line typed with a leading '.' in
// hidden mode, deleting a count of lines across hidden ones, deleting a
// heading. After every step each row shows its line and the cursor stands on
// the current one.
#include <string>
#include <vector>

#include "tests/edit/edit_session.h"
#include "tests/edit/text_rows.h"

namespace {
const char* const save = " F2 \"С\"";

struct Road {
  const char* name;
  const char* text;                 // the document after ".01240"
  std::vector<const char*> steps;   // key scripts, the rows checked after each
  const char* savedTail;            // the end of the saved file
};

void drive(const Road& road) {
  EditSession s;
  s.put("A.TXT", std::string(".01240\r\n") + road.text + "\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  expectRowsShowTheText(std::string(road.name) + ", at start");
  for (const char* step : road.steps) {
    runCommands(step);
    expectRowsShowTheText(std::string(road.name) + ", after " + step);
  }
  runKeys(save);
  editorFinish();
  std::string file = s.get("A.TXT");
  std::string tail = road.savedTail;
  ASSERT_GE(file.size(), tail.size()) << road.name;
  EXPECT_EQ(file.substr(file.size() - tail.size()), tail) << road.name << "\n" << file;
}
}  // namespace

TEST(HiddenLines, LineTypedWithALeadingDotLeavesTheScreenAsTheCursorLeavesIt) {
  const char* const lines = "first line\r\nsecond line\r\nthird line\r\n";
  const Road roads[] = {
      {"Enter after it", lines, {"Down", "\"...and so on\"", "Enter", "Up", "\"A\""},
       "\r\nAfirst line\r\n...and so on\r\nsecond line\r\nthird line\r\n\x1a"},
      {"Up from it, then Down over it", lines, {"Down", "\".\"", "Up", "Down", "\"B\""},
       "\r\nfirst line\r\n.second line\r\ntBhird line\r\n\x1a"},
      {"Down from it", lines, {"Down", "\".\"", "Down", "\"B\"", "Up", "\"C\""},
       "\r\nfiCrst line\r\n.second line\r\ntBhird line\r\n\x1a"},
      {"a redraw while it is current", lines, {"Down", "\".\"", "F1 Enter", "\"C\""},
       "\r\nfirst line\r\n.second line\r\ntChird line\r\n\x1a"},
      {"an empty line opened before it", lines, {"Down", "\".\" Home", "Ctrl+J", "\"D\""},
       "\r\nfirst line\r\nD\r\n.second line\r\nthird line\r\n\x1a"},
  };
  for (const Road& road : roads) drive(road);
}

TEST(HiddenLines, DeletingACountOfLinesKeepsTheHiddenLinesBetween) {
  drive({"Esc 2 F3",
         "text line 1\r\n.2560/68\r\ntext line 2\r\n.351\r\nHead\r\ntext line 3\r\n",
         {"Esc \"2\" F3", "\"Q\""},
         "\r\n.2560/68\r\n.351\r\nQ     1. Head\r\ntext line 3\r\n\x1a"});
}

TEST(HiddenLines, DeletingAHeadingTakesItsNumberLineWithIt) {
  drive({"F3 on a heading",
         "intro\r\n.351\r\n     1. Head\r\nbody text\r\n.351\r\n     2. Next\r\n",
         {"Down", "F3", "Up", "Down", "Down"},
         "\r\nintro\r\nbody text\r\n.351\r\n     1. Next\r\n\x1a"});
}

// With format lines shown each line is its own: the heading's text goes alone.
TEST(HiddenLines, ShownFormatLinesAreDeletedOneByOne) {
  EditSession s;
  s.put("A.TXT", ".01240\r\nintro\r\n.351\r\n     1. Head\r\nbody text\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  editor.editFlags |= flagShowFormat;
  runKeys(std::string("Down Down F3") + save);
  editorFinish();
  std::string file = s.get("A.TXT");
  EXPECT_NE(file.find("\r\nintro\r\n.351\r\nbody text\r\n\x1a"), std::string::npos) << file;
}
