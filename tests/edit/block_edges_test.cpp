// The block commands' edge cases: invalid blocks, the highlighting, the
// cursor after each command, long lines made by joining.
#include "edit/block_commands.h"
#include "edit/block_text.h"
#include "lib/platform.h"
#include "tests/edit/edit_session.h"

namespace {
// The editor on a plain text after a script; the state is read, then saved.
struct Edited {
  long line;
  int column;
  std::string saved;
  std::vector<int> fieldRows;  // rows with a cell in attrField
};

Edited edit(const std::string& text, const std::string& script) {
  EditSession s;
  s.put("A.TXT", text);
  Edited e{};
  if (openEditor({"A.TXT", "A.TXT", "0"}) != 0) return e;
  runCommands(script);
  // Position and highlighting are read before the save, so they show the state the script's last
  // command left and not what F2 does to it.
  e.line = editor.lineNumber;
  e.column = editor.cursorCol;
  // Row 0 holds the status line and is skipped. The break enters a row once however many of its
  // cells are highlighted, so the vector rises strictly: its size counts rows, and a difference of
  // 1 means neighbours.
  for (int r = 1; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      if (attr_at(r, c) == editor.attrField) {
        e.fieldRows.push_back(r);
        break;
      }
  runKeys("F2 \"С\"");
  editorFinish();
  e.saved = s.get("A.TXT");
  return e;
}

const std::string five = "aaa\r\nbbb\r\nccc\r\nddd\r\neee\r\n\x1a";
}  // namespace

TEST(BlockEdges, CommandsThatDoNothing) {
  struct Case {
    const char* keys;
    const char* why;
  } cases[] = {
      {"Down Down Shift+F1 Up Shift+F2 Ctrl+End Shift+F3", "end mark before the begin: no copy"},
      {"Down Shift+F1 Down Down Shift+F2 Up Shift+F3", "cursor inside the block: no copy"},
      {"Down Shift+F1 Down Down Shift+F2 Up Shift+F7", "cursor inside the block: no move"},
      {"Down Down Shift+F1 Up Shift+F2 Shift+F4", "invalid block: no deletion"},
  };
  // The text must come back byte for byte. The third case would lose or reorder lines if a move
  // into its own block were carried out.
  for (const Case& c : cases) {
    Edited e = edit(five, c.keys);
    EXPECT_EQ(e.saved, five) << c.why;
    // The word "before" in the reason selects the case whose highlighting is checked, here the
    // first one. Rewording a reason can switch this check on or off.
    if (std::string(c.why).find("before") != std::string::npos) {
      EXPECT_TRUE(e.fieldRows.empty()) << c.why;
    }
  }
}

TEST(BlockEdges, WholeLinesCopiedBeforeALineAndHighlighted) {
  Edited e = edit(five, "Shift+F1 Down Down Down Shift+F2 Down Shift+F3");
  EXPECT_EQ(e.saved, "aaa\r\nbbb\r\nccc\r\nddd\r\naaa\r\nbbb\r\nccc\r\neee\r\n\x1a");
  EXPECT_EQ(e.line, 5);
  EXPECT_EQ(e.column, 1);
  ASSERT_EQ(e.fieldRows.size(), 3u);
  EXPECT_EQ(e.fieldRows[1] - e.fieldRows[0], 1);
  EXPECT_EQ(e.fieldRows[2] - e.fieldRows[1], 1);
}

TEST(BlockEdges, CursorAfterEachCommand) {
  struct Case {
    const char* keys;
    std::string saved;
    long line;
    int column;
    const char* why;
  } cases[] = {
      {"Down Right Shift+F1 Down Down Right Shift+F2 Shift+F4", "aaa\r\nbd\r\neee\r\n\x1a", 2, 2,
       "mid-line to mid-line: one line, the cursor at the join"},
      {"Shift+F1 Down Shift+F2 Down Down Down Shift+F7", "bbb\r\nccc\r\nddd\r\naaa\r\neee\r\n\x1a", 4, 1,
       "moved from above: the start of the moved text, its true line"},
      {"Down Down Down Shift+F1 Down Shift+F2 Up Up Up Shift+F7", "aaa\r\nddd\r\nbbb\r\nccc\r\neee\r\n\x1a", 2, 1,
       "moved from below"},
      {"Down Down Down Shift+F1 Ctrl+End Shift+F2 Shift+F4", "aaa\r\nbbb\r\nccc\r\n\x1a", 4, 1,
       "deleted to the end of the text: no empty line left"},
  };
  for (const Case& c : cases) {
    Edited e = edit(five, c.keys);
    EXPECT_EQ(e.saved, c.saved) << c.why;
    EXPECT_EQ(e.line, c.line) << c.why;
    EXPECT_EQ(e.column, c.column) << c.why;
  }
}

TEST(BlockEdges, JoiningTwoLongLinesDividesAndKeepsEveryByte) {
  // The cursor cannot reach past column 240: the marks are set in the store.
  std::string a(9000, 'a'), b(9000, 'b');
  EditSession s;
  s.put("A.TXT", a + "\r\n" + b + "\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  // The begin mark goes 5000 bytes into the first line. The cursor must stand on a line when its
  // mark is set, hence the step down for the end mark and back up before the deletion.
  markSetHere(markBlockBegin, 5000);
  lineDown(1);
  markSetHere(markBlockEnd, 1000);
  lineUp(1);
  blockCommand(cmdBlockDelete);
  runKeys("F2 \"С\"");
  editorFinish();
  // 5000 bytes of the first line and 8000 of the second make 13000, more than the 10000 at which a
  // line is divided, so lines of 10000 and 3000 bytes are expected.
  std::string joined = a.substr(0, 5000) + b.substr(1000);
  std::string want = joined.substr(0, 10000) + "\r\n" + joined.substr(10000) + "\r\n\x1a";
  // Comparing inside EXPECT_TRUE keeps a failure from printing both long texts; the size is shown
  // instead.
  EXPECT_TRUE(s.get("A.TXT") == want) << s.get("A.TXT").size();
}
