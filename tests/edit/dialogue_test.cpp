// The status line, the message writer and the two short-answer fields.
#include <cstring>
#include <string>

#include "edit/dialogue.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "tests/edit/edit_session.h"

TEST(Dialogue, StatusLineColumns) {
  EditSession s;
  s.put("A.TXT", numberedLines(30));
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runCommands("Esc \"12\" Down Esc \"5\" Right Ins");
  EXPECT_EQ(screen_row(0), std::string(19, ' ') + "Строка   13    Колонка   6    Замена " + std::string(9, ' ') + "A.TXT" +
                               std::string(10, ' '));
  EXPECT_EQ(attr_at(0, 0), editor.attrStatus);
  EXPECT_EQ(attr_at(0, 79), editor.attrStatus);
  runCommands("Ins Esc \"3\" Down");
  EXPECT_EQ(screen_span(0, 19, 37), "Строка   16    Колонка   6    Вставка");
  editorFinish();
}

// Bytes 0x40–0x7E read as the Latin keyboard's Cyrillic letters (KOI-7),
// small р–я at their MIK places; 0x0D shows as three cells.
TEST(Dialogue, MessageWriterReadsKoi7) {
  harness_reset();
  struct Case {
    const char* text;
    const char* shown;
    // The number of cells written, which is also the return value. It can exceed the length of the
    // text: "Wwod", three cells for the 0x0D and " 12" make 10.
    int cells;
  } cases[] = {
      {"Priwet, mir!", "Привет, мир!", 12},
      {"@ABCXYZ[\\]^", "ЮАБЦЬЫЗШЭЩЧ", 11},
      {"`abcqrs_~", "юабцярсъч", 9},
      {"Wwod\r 12", "Ввод◄─┘ 12", 10},
      {"Нажмите", "Нажмите", 7},
  };
  for (const Case& c : cases) {
    // The text is converted to one byte per character first, because the writer works on bytes and
    // would take UTF-8 Cyrillic for two characters a letter.
    std::string text = cp866(c.text);
    // The row is blanked with another attribute, so neither the letters nor the 0x1E found
    // afterwards can be left from the case before.
    for (int col = 0; col < 80; ++col) putCell(' ', 3, col, 0x07);
    EXPECT_EQ(showMessage(text.c_str(), 3, 2, 0x1E), c.cells) << c.text;
    EXPECT_EQ(screen_span(3, 2, c.cells), c.shown) << c.text;
    EXPECT_EQ(attr_at(3, 2), 0x1E);
  }
  showMessage("rstufhcyxq", 4, 0, 0x07);
  for (int i = 0; i < 10; ++i) EXPECT_GE(char_at(4, i), 0xB0) << "р–я at 0xB0–0xBF";
}

TEST(Dialogue, FileNameField) {
  struct Case {
    const char* keys;
    const char* name;
    // A refused key rings once and adds nothing, and typing goes on after it. In "A.B.C" the
    // second '.' rings and the C is still taken, giving "A.BC" and one bell.
    int bells;
  } cases[] = {
      {"\"A.TXT\"", "A.TXT", 0},
      {"\".A\"", "A", 1},                            // no '.' first
      {"\"ABCDEFGHIJ\"", "ABCDEFGH", 2},             // eight before the '.'
      {"\"C:ABCDEFGHIJK\"", "C:ABCDEFGH", 3},        // with a drive: the eleventh is refused
      {"\"AB:C\"", "ABC", 1},                        // ':' only second or fourth
      {"\"ABC:D\"", "ABC:D", 0},
      {"\"A:B:\"", "A:B", 1},                        // ':' once
      {"\"A.B.C\"", "A.BC", 1},                      // '.' once
      {"\"A.BCDE\"", "A.BCD", 1},                    // three after the '.'
      {"\"вася\"", "DFCZ", 0},                       // the Latin capital of the key position
      {"\"a1$(_\"", "A1$(_", 0},
      {"\"A*+\"", "A", 2},
      {"\"ABC\" BS Left \"X\" Del \"YZ\"", "AYZ", 0},
      {"Ctrl+G", "G", 0},                            // whatever the key's character
      {"Tab F1 \"Q\"", "Q", 2},
  };
  // In the case with BS, Left and Del, all three erase the last character: "ABC" becomes "AB",
  // then "A", X is added and erased again, and YZ gives "AYZ".
  for (const Case& c : cases) {
    EditSession s;
    s.put("A.TXT", "x\r\n\x1a");
    ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
    keys(std::string(c.keys) + " Enter");
    char buffer[16];
    int n = inputFileName(buffer, 0, 20);
    EXPECT_STREQ(buffer, c.name) << c.keys;
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.name))) << c.keys;
    EXPECT_EQ(bell_count, c.bells) << c.keys;
    EXPECT_EQ(inputCancelled, 0);
    // The field covers columns 20 to 33. After Enter it shows the name and blanks up to its full
    // width, and the next check finds the field's colour in the last cell.
    EXPECT_EQ(screen_span(0, 20, 14), std::string(c.name) + std::string(14 - std::strlen(c.name), ' ')) << c.keys;
    EXPECT_EQ(attr_at(0, 33), editor.attrField);
    editorFinish();
  }
}

TEST(Dialogue, TextField) {
  EditSession s;
  s.put("A.TXT", "x\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  char buffer[8];
  // The limit is three characters, not counting the closing 0. The "d" meets a full field and
  // Ctrl+G is no text, so both ring and "abc" stays.
  keys("\"abcd\" Ctrl+G Enter");
  EXPECT_EQ(inputText(buffer, 3, 5, 10), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(bell_count, 2) << "the full field and the control character";
  EXPECT_EQ(screen.cursor_col, 0) << "after Enter the cursor is at column 0";
  keys("\"ab\" BS \"c\" Esc");
  // Escape ends the input but keeps what was typed: the length is still 2 and the buffer holds
  // "ac". A caller can tell a cancelled answer by inputCancelled, not by an empty result.
  EXPECT_EQ(inputText(buffer, 3, 5, 10), 2);
  EXPECT_STREQ(buffer, "ac");
  EXPECT_EQ(inputCancelled, 1);
  editorFinish();
}
