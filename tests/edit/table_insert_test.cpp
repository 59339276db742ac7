// "Вставка таблицы Мелора-а": the columns taken, the indent, the width check,
// the ".34" line that keeps a short table on one page, and the refusals.
#include "edit/block_commands.h"
#include "edit/command_table.h"
#include "edit/table_insert.h"
#include "tests/edit/format_test_support.h"

namespace {
// Column k of every line holds the last digit of k: a column shows where it came from.
std::string digitsLine(int width) {
  std::string s;
  for (int k = 1; k <= width; ++k) s += static_cast<char>('0' + k % 10);
  return s;
}

std::string tableOf(int lines, int width) {
  std::string t;
  for (int i = 0; i < lines; ++i) t += digitsLine(width) + "\r\n";
  return t;
}

struct Inserted {
  std::vector<std::string> lines;  // the body lines after the insertion
  int keepLine;                    // n of the ".34n" line right before the table, -1 for none
  int left;                        // keys of the script the command left unread
  std::string cursorLine;          // the line the cursor stands on afterwards
};

// A document with the given format lines, the cursor on its line "x", the
// table file T.PRN (or another) and the keys answering the questions.
Inserted insertInto(const std::vector<std::string>& format, const std::string& file, const std::string& bytes,
                    const std::string& answers, bool showFormat = false) {
  EditSession s;
  std::vector<std::string> lines = format;
  lines.push_back("x");
  openFormatDocument(s, lines);
  s.put(file, bytes);
  if (showFormat) dispatchCommand(cmdShowFormat);
  keys(answers + " \"z\"");
  blockCommand(cmdTableInsert);
  Inserted r{{}, -1, kbd_script_left(), atTextEnd() ? "" : textWindow.lineStart};
  std::vector<std::string> body = bodyLines();
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i].rfind(".34", 0) == 0 && i + 1 < body.size() && body[i].size() > 3 && body[i + 1][0] != '.') {
      r.keepLine = std::atoi(body[i].c_str() + 3);
      continue;
    }
    if (body[i][0] != '.') r.lines.push_back(body[i]);
  }
  return r;
}

const std::string partAnswer = "\"T\" Enter \"5 20 41 50 3\" Enter";
const std::string partLine = "   " + digitsLine(20).substr(4) + digitsLine(50).substr(40);
}  // namespace

TEST(TableInsert, ColumnsIndentAndTheKeepLine) {
  auto table = [](int n) {
    std::vector<std::string> lines(n, partLine);
    lines.push_back("x");
    return lines;
  };
  struct Case {
    std::vector<std::string> format;
    std::string table;
    std::string answers;
    std::vector<std::string> lines;
    int keepLine;
    const char* why;
  } cases[] = {
      {{}, tableOf(10, 60), partAnswer, table(10), 10, "5 20 41 50 3, 71 lines, fields 0 and 1: .3410"},
      {{".2112"}, tableOf(11, 60), partAnswer, table(11), -1,
       "11 lines fill the 11 a page has: no .34"},
      {{".2112"}, tableOf(10, 60), partAnswer, table(10), 10, "10 of 11: .3410"},
      {{}, tableOf(1, 30), "\"T\" Enter \"20 5\" Enter", {digitsLine(20).substr(4), "x"}, 1, "a pair in the wrong order"},
      {{}, tableOf(1, 80), "\"T\" Enter Enter", {digitsLine(68), "x"}, 1, "no numbers: the whole width"},
      {{}, "ab\tc\x1b" "d\r\nefgh", "\"T\" Enter \"1 4\" Enter", {"abcd", "efgh", "x"}, 2,
       "CR, tab and ESC skipped; a last line without LF"},
      {{}, "123\n1234567890\n", "\"T\" Enter \"5 6 1 2\" Enter", {"  12", "5612", "x"}, 2,
       "a short table line keeps the next range in its columns"},
      {{}, tableOf(1, 10), "\"T\" Enter \"0 3\" Enter", {"123", "x"}, 1, "column 0 is column 1"},
      {{}, "ab\n\x1a" "cd\n", "\"T\" Enter \"1 2\" Enter", {"ab", "x"}, 1, "0x1A ends the table"},
      {{}, tableOf(2, 10), "\"T.PRN\" Enter \"1 2 4\" Enter", {"    12", "    12", "x"}, 2, "an indent with a range"},
  };
  for (const Case& c : cases) {
    Inserted r = insertInto(c.format, "T.PRN", c.table, c.answers);
    EXPECT_EQ(r.lines, c.lines) << c.why;
    EXPECT_EQ(r.keepLine, c.keepLine) << c.why;
    EXPECT_EQ(r.cursorLine, c.lines[0]) << c.why << ": the cursor on the first table line";
  }
}

TEST(TableInsert, ALongTableLineKeepsOnlyTheColumnsAskedFor) {
  std::string table = digitsLine(20000) + "\r\n" + digitsLine(3) + "\r\n";
  Inserted r = insertInto({}, "T.PRN", table, "\"T\" Enter \"19991 20000\" Enter");
  EXPECT_EQ(r.lines, (std::vector<std::string>{"1234567890", "", "x"}));
}

TEST(TableInsert, TooWideOrRefusedInsertsNothing) {
  struct Case {
    std::vector<std::string> format;
    std::string file;
    std::string answers;
    int left;  // 0: a message took the last key; 1: it was left; -1: nothing was read
    bool showFormat;
    const char* why;
  } cases[] = {
      {{}, "T.PRN", "\"T\" Enter \"1 60 10\" Enter", 0, false, "70 columns where 68 fit: the message"},
      {{}, "T.PRN", "\"T\" Enter \"1 999999999999\" Enter", 0, false, "twelve digits: too wide, no overflow"},
      {{}, "T.PRN", "\"T\" Enter \"999999999999\" Enter", 0, false, "an indent of twelve digits"},
      {{}, "T.PRN", "\"X\" Enter", 0, false, "no such file: the message"},
      {{}, "DOWN.$$$", "\"DOWN.$$$\" Enter", 0, false, "a work file is no table"},
      {{}, "down.$$$", "\"down.$$$\" Enter", 0, false, "in small letters too"},
      {{}, "BLOCK.$$$", "\"block.$$$\" Enter", 0, false, "nor the block stage"},
      {{}, "T.PRN", "\"T\" Enter Esc", 1, false, "Escape at the columns"},
      {{}, "T.PRN", "\"T\" Enter \"1 5\" Enter", -1, true, "format lines shown: nothing asked"},
  };
  for (const Case& c : cases) {
    Inserted r = insertInto(c.format, c.file, tableOf(3, 60), c.answers, c.showFormat);
    EXPECT_EQ(r.lines, std::vector<std::string>{"x"}) << c.why;
    EXPECT_EQ(r.keepLine, -1) << c.why;
    int all = static_cast<int>(key_codes(c.answers).size()) + 1;
    EXPECT_EQ(r.left, c.left < 0 ? all : c.left) << c.why;
  }
  EditSession s;
  s.put("A.TXT", "x\r\n\x1a");
  s.put("T.PRN", tableOf(3, 60));
  ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, "Shift+F8 \"T\" Enter \"1 5\" Enter F2 \"С\""), 0);
  EXPECT_EQ(s.get("A.TXT"), "T\r\n1 5\r\nx\r\n\x1a") << "a plain text: nothing asked, the keys typed";
}
