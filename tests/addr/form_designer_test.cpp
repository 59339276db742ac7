// The form designer driven by keys as its user drives it: the help of rows
// 20–24, the view, the refusals, the field panel, and the files F3 writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include "addr/addr.h"
#include "lib/dos.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "tests/addr/address_fixture.h"

namespace {

// One picture of the screen, taken as a key is about to be read. text holds the rows separated by
// line feeds, which rowOf relies on. attrs holds a string per row with two hex digits and a blank
// for a cell, so the attribute of column c starts at c * 3, and n cells take n * 3 - 1 characters.
struct Shot {
  std::string text;
  std::vector<std::string> attrs;
  int row, col;
};

// Where no line input comes between, shots[i] shows the screen after i keys of the script. Keys
// typed into a line input, such as a field's name, leave no shot, so indexes have to be counted
// with care when a script changes.
std::vector<Shot> shots;
std::vector<std::string> messages;
// Switched off by the tests with hundreds of fields, where a shot per key would pile up thousands
// of screens that they do not look at.
bool watching;

// Takes no arguments, as addrKeyWatch calls it bare; what it collects therefore has to live in the
// variables above instead of in the fixture.
void takeShot() {
  if (!watching) return;
  Shot s{screen_text(), {}, screen.cursor_row, screen.cursor_col};
  for (int r = 0; r < 25; ++r) s.attrs.push_back(attr_row(r));
  shots.push_back(s);
}

// Skips r line feeds and cuts up to the next one. On a last row without a line feed the count
// becomes huge and substr stops at the end of the text. r must be a row that exists: a failed find
// gives npos, and npos + 1 is 0, the first row again.
std::string rowOf(const Shot& s, int r) {
  size_t at = 0;
  for (int i = 0; i < r; ++i) at = s.text.find('\n', at) + 1;
  return s.text.substr(at, s.text.find('\n', at) - at);
}

// A row as the user sees it: the text padded to the 80 cells.
std::string padded(const std::string& utf8Text) {
  // Counts the bytes that do not continue a UTF-8 character (those not of the form 10xxxxxx):
  // "ФАМ" has 6 bytes but 3 glyphs and gets 77 blanks. The text must not exceed 80 glyphs, or the
  // number of blanks turns negative.
  int glyphs = 0;
  for (unsigned char c : utf8Text) glyphs += (c & 0xC0) != 0x80;
  return utf8Text + std::string(80 - glyphs, ' ');
}

// The keys that make a field at the cursor: name, kind, key flag, length;
// the screen length left at its default.
std::string field(const std::string& name, bool number, bool key, int length) {
  // For example field("Т", true, true, 7) gives F1 "Т" Enter F2 Enter "Д" Enter "7" Enter Esc. The
  // last Esc closes the panel at the screen length, which keeps its default. The cursor is then on
  // the new field, so a script can go on with F2 to correct it or Ctrl+Right to step past it.
  return "F1 \"" + name + "\" Enter " + (number ? "F2" : "F1") + " Enter " + (key ? "\"Д\"" : "\"Н\"") +
         " Enter \"" + std::to_string(length) + "\" Enter Esc ";
}

// Starts each test in a fresh state and drives the designer with a script of keys. The tests then
// judge by three things: the shots, the messages, and the bytes of the ADR files in dir.
class FormDesigner : public ::testing::Test {
 protected:
  // The hooks are set after the start, so what the start itself shows is not recorded. If the
  // start fails, the ASSERT keeps the test body from running on an unset dir.
  void SetUp() override {
    ASSERT_EQ(start_on_adr(&dir), 0);
    shots.clear();
    messages.clear();
    watching = true;
    addrKeyWatch = takeShot;
    addrMessageWatch = [](const char* t) { messages.push_back(utf8(t)); };
  }
  // Runs after a failed assertion too. The hooks and the write fault are global and would
  // otherwise reach into the next test; -1 names no drive and so ends the fault.
  void TearDown() override {
    addrKeyWatch = nullptr;
    addrMessageWatch = nullptr;
    dos_fail_writes_on_drive(-1);
  }
  // Runs the designer on a script; F3 at its end saves, else it leaves.
  int run(int mode, const std::string& script) {
    // The whole script is queued first, because designer returns only when the page has been saved
    // (1) or left or refused (-1).
    keys(script);
    return designer(mode);
  }
  std::string file(const std::string& n) { return read_file(dir + "/" + n); }
  std::string dir;
};

// Esc asks whether to leave without saving, and "Д" is the yes.
const std::string leave = "Esc \"Д\"";

// Three shots stand for three states of the help: the cursor on empty text, the panel asking for
// the kind, and the cursor on a finished field.
TEST_F(FormDesigner, TheHelpOfRows20To24FollowsTheCursor) {
  run(formNew, field("ФАМ", false, true, 20) + "Left " + leave);
  ASSERT_GE(shots.size(), 3u);
  const Shot& onText = shots.front();
  std::string rule;
  // 66 line glyphs and the 14 cells of the line and column display make up the 80 cells of row 19.
  for (int i = 0; i < 66; ++i) rule += "─";
  EXPECT_EQ(rowOf(onText, 19), rule + "  1 ──  1 ────");
  EXPECT_EQ(onText.attrs[19].substr(66 * 3, 11), "4A 4A 4A 4A");
  EXPECT_EQ(onText.attrs[19].substr(0, 2), "2C");
  EXPECT_EQ(rowOf(onText, 20), padded("Для перемещения используйте клавиши:"));
  EXPECT_EQ(rowOf(onText, 21),
            padded("↑, ↓, →, ←, Home, Кон, PgUp, PgDn, Tab, Shift/Tab, Ввод  , Упр /Home, Упр /Кон"));
  EXPECT_EQ(rowOf(onText, 22), padded("Для редактирования формы используйте клавиши:"));
  EXPECT_EQ(rowOf(onText, 23), padded("Вст, Удл, BackSpace, F9Вставка строки, F10Удаление строки"));
  EXPECT_EQ(rowOf(onText, 24),
            padded("F1Начало поля,                    F3Сохранение, КЛЮЧВыход без сохранения"));
  EXPECT_EQ(onText.attrs[21].substr(0, 8), "4A 1F 1F");  // ↑ bright, the comma normal
  // "Вст, Удл, BackSpace, " is 21 cells long, so cells 21 to 24 hold "F9" and the first two
  // letters of "Вставка".
  EXPECT_EQ(onText.attrs[23].substr(21 * 3, 11), "4A 4A 29 29");  // "F9" bright, "Вставка" in the hint colour

  const Shot& panel = shots[1];  // the kind step
  EXPECT_EQ(rowOf(panel, 20), padded("Содержание поля ( F1Текст, F2Число ): "));
  EXPECT_EQ(rowOf(panel, 21), padded("Поле ключевое ( Дa / Нeт ) ?: "));
  EXPECT_EQ(rowOf(panel, 22), padded("Длина поля: "));
  EXPECT_EQ(rowOf(panel, 23), padded("Длина поля для вывода на экран: "));
  EXPECT_EQ(rowOf(panel, 24), padded("КЛЧВыход"));
  EXPECT_EQ(panel.row, 20);
  // The prompt of row 20 is 38 cells long, its closing blank included, so the cursor waits right
  // behind it.
  EXPECT_EQ(panel.col, 38);
  // substr counts bytes: 6 of them are the three Cyrillic letters.
  EXPECT_EQ(rowOf(panel, 0).substr(0, 6), "ФАМ");  // the name in place, in the alert colour
  EXPECT_EQ(panel.attrs[0].substr(0, 8), "1C 1C 1C");

  const Shot& onField = shots[shots.size() - 2];
  EXPECT_EQ(rowOf(onField, 20), padded("Поле содержит текст и оно ключевое. Его длина: 20"));
  // "20" begins at cell 47 of the row, behind "Его длина: ".
  EXPECT_EQ(onField.attrs[20].substr(47 * 3, 5), "29 29");
  EXPECT_EQ(rowOf(onField, 21),
            padded("Для перемещения и редактирования формы используйте клавиши: Упр /→За полем,"));
  EXPECT_EQ(rowOf(onField, 22),
            padded("↑, ↓,    ←, Home, Кон, PgUp, PgDn, Tab, Shift/Tab, Ввод  , Упр /Home, Упр /Кон"));
  EXPECT_EQ(rowOf(onField, 23), padded("Вст, УдлУдаление поля, BackSpace, F9Вставка строки, F10Удаление строки"));
  EXPECT_EQ(rowOf(onField, 24), padded("               F2Коррекция, F3Сохранение, КЛЧВыход без сохранения"));
  EXPECT_EQ(rowOf(onField, 0), padded("ФАМ:" + std::string(20, ' ')));
  EXPECT_EQ(onField.attrs[0].substr(0, 17), "4A 4A 4A 1F 29 29");
  // The name takes cells 0 to 2, the colon cell 3 and the 20 value cells 4 to 23. Cell 23 is thus
  // the last in the field's colour and cell 24 is plain page again.
  EXPECT_EQ(onField.attrs[0].substr(23 * 3, 5), "29 1F");
  EXPECT_EQ(onField.col, 0);
  EXPECT_TRUE(dir_names(dir).empty());  // nothing before F3
}

TEST_F(FormDesigner, TheAnchorFormThroughTheKeys) {
  ASSERT_EQ(run(formNew, field("ФАМ", false, true, 20) + "F3"), 1);
  EXPECT_EQ(file("ADR.frm"), field_item(0, 0, "ФАМ", 0, 1, 20, 20, 1));
  // 0x14 is 20, the summed length of the key fields as a low-byte-first word; the second word
  // counts the records, none yet. The .dat file starts with the same pair for the fields that are
  // not keys, here 0 and 0.
  EXPECT_EQ(file("ADR.inx"), raw({0x14, 0, 0, 0}));
  EXPECT_EQ(file("ADR.dat"), raw({0, 0, 0, 0}));
}

// Checks how a drawn page is split up. Words become separate text items, so "Список адресов
// города" gives items at columns 0, 7 and 15. The key lengths are summed in .inx and the others in
// .dat: ФАМ 20 and ГОРОД 15 give 35, ТЕЛ gives 9.
TEST_F(FormDesigner, PagesDrawnByKeysGiveTheirFiles) {
  struct Case {
    const char* what;
    std::string script;
    std::string frm, inx, dat;
  } cases[] = {
      {"a label of three words", "\"Список адресов города\" Enter " + field("ФАМ", false, true, 20),
       text_item(0, 0, "Список") + text_item(0, 7, "адресов") + text_item(0, 15, "города") +
           field_item(1, 0, "ФАМ", 0, 1, 20, 20, 1),
       word_le(20) + word_le(0), word_le(0) + word_le(0)},
      {"a text ending at a field's start", "\"Тел.\" " + field("Т", true, true, 7),
       text_item(0, 0, "Тел.") + field_item(0, 4, "Т", 1, 1, 7, 7, 1), word_le(7) + word_le(0),
       word_le(0) + word_le(0)},
      {"both kinds, key and data, over three lines",
       field("ФАМ", false, true, 20) + "Enter " + field("ГОРОД", false, true, 15) + "Enter \"Звонить:\" " +
           field("ТЕЛ", true, false, 9),
       field_item(0, 0, "ФАМ", 0, 1, 20, 20, 1) + field_item(1, 0, "ГОРОД", 0, 1, 15, 15, 2) +
           text_item(2, 0, "Звонить:") + field_item(2, 8, "ТЕЛ", 1, 0, 9, 9, 3),
       word_le(35) + word_le(0), word_le(9) + word_le(0)},
      {"key fields only", field("A", false, true, 3) + "Enter " + field("B", false, true, 4),
       field_item(0, 0, "A", 0, 1, 3, 3, 1) + field_item(1, 0, "B", 0, 1, 4, 4, 2), word_le(7) + word_le(0),
       raw({0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one directory, and formNew refuses a form that already exists, so the files
    // of the case before must go first.
    for (const std::string& n : dir_names(dir)) unlink((dir + "/" + n).c_str());
    ASSERT_EQ(run(formNew, c.script + "F3"), 1);
    EXPECT_EQ(file("ADR.frm"), c.frm);
    EXPECT_EQ(file("ADR.inx"), c.inx);
    EXPECT_EQ(file("ADR.dat"), c.dat);
    // Opened again, it is saved to the same bytes.
    ASSERT_EQ(run(formChange, "F3"), 1);
    EXPECT_EQ(file("ADR.frm"), c.frm);
  }
}

// End stops at column 78, and eight Left lead to 70. With the colon and at least one value cell to
// fit up to column 78, the name can take columns 70 to 76, which is seven letters; the colon gets
// 77 and the value 78.
TEST_F(FormDesigner, ANewFieldAtColumn70HasRoomForSevenLetters) {
  std::string script = "End Left Left Left Left Left Left Left Left F1 \"ABCDEFGHIJ\" Enter F1 Enter \"Д\" Enter";
  ASSERT_EQ(run(formNew, script + " \"1\" Enter Esc F3"), 1);
  FormPage p;
  ASSERT_EQ(form_load("ADR", &p, 1), 0);
  ASSERT_EQ(p.fields.size(), 1u);
  EXPECT_EQ(p.fields[0].col, 70);
  EXPECT_EQ(std::strlen(p.fields[0].name), 7u);  // the last place takes the later letters
  EXPECT_EQ(p.fields[0].screenLen, 1);
}

TEST_F(FormDesigner, ANumberOfTenPlacesIsRefusedAndTheScreenLengthFollowsTheLength) {
  // "10" is refused when Enter is pressed, the next Enter dismisses the message, and two Del empty
  // the input for the "9". The final Esc leaves the screen length untouched, and the file shows 9
  // for both lengths.
  ASSERT_EQ(run(formNew, "F1 \"N\" Enter F2 Enter \"Д\" Enter \"10\" Enter Enter Del Del \"9\" Enter Esc F3"), 1);
  EXPECT_EQ(messages, std::vector<std::string>{"Числовое поле не может иметь больше 9 позиций!"});
  EXPECT_EQ(file("ADR.frm"), field_item(0, 0, "N", 1, 1, 9, 9, 1));
}

TEST_F(FormDesigner, PanelRefusals) {
  // Escape before a kind is chosen; a screen length beyond the room left after the name.
  std::string script = "F1 \"N\" Enter Esc Enter F1 Enter \"Д\" Enter \"5\" Enter Esc "
                       "Enter End Left Left Left Left Left Left Left Left F1 \"AB\" Enter F1 Enter \"Д\" Enter "
                       "\"20\" Enter Esc Enter \"6\" Del Esc F3";
  ASSERT_EQ(run(formNew, script), 1);
  // The limit of 6 follows from the place: "AB" stands at columns 70 and 71, the colon at 72, and
  // columns 73 to 78 are left for the value.
  EXPECT_EQ(messages, (std::vector<std::string>{"Заданные параметры неточные!",
                                                "Длина поля от 1 и не может быть больше чем: 6"}));
  // Only the screen length gives way. AB keeps its content length of 20 and is shown in 6 cells.
  EXPECT_EQ(file("ADR.frm"),
            field_item(0, 0, "N", 0, 1, 5, 5, 1) + field_item(1, 70, "AB", 0, 1, 20, 6, 2));
}

TEST_F(FormDesigner, F9OnTheLastLineEmptiesIt) {
  // Ctrl+End goes to the last line of the page. The line inserted there pushes "xyz" off the end,
  // so no text item reaches the file.
  ASSERT_EQ(run(formNew, field("A", false, true, 3) + "Ctrl+End \"xyz\" F9 F3"), 1);
  EXPECT_EQ(file("ADR.frm"), field_item(0, 0, "A", 0, 1, 3, 3, 1));
}

TEST_F(FormDesigner, LinesInsertedAndDeletedTakeTheirFieldsAlong) {
  ASSERT_EQ(run(formNew, field("A", false, true, 3) + "Enter " + field("B", false, true, 3) + "Up F9 Down Down F10 F3"), 1);
  EXPECT_EQ(file("ADR.frm"), field_item(1, 0, "A", 0, 1, 3, 3, 1));
}

TEST_F(FormDesigner, ACorrectionIntoAnotherFieldsNameKeepsTheField) {
  std::string script = field("A", false, true, 3) + "Enter " + field("B", false, false, 4) + "F2 \"A\" Enter Enter F3";
  // After the refused name, Enter dismisses the message and F3 saves. B must keep its name,
  // length, flag and number 2, as if F2 had not been pressed.
  ASSERT_EQ(run(formNew, script), 1);
  EXPECT_EQ(messages, std::vector<std::string>{"Поле с таким именем уже есть!"});
  EXPECT_EQ(file("ADR.frm"), field_item(0, 0, "A", 0, 1, 3, 3, 1) + field_item(1, 0, "B", 0, 0, 4, 4, 2));
}

TEST_F(FormDesigner, ACorrectionChangesTheFieldInPlace) {
  // Three Enter keep name, kind and key flag. Typing replaces the character under the cursor, so
  // "9" overwrites the "7" and does not give 79. ТЕЛ stays number 1 although it was corrected
  // after К was made.
  ASSERT_EQ(run(formNew, field("ТЕЛ", true, false, 7) + "Enter " + field("К", false, true, 2) +
                             "Up F2 Enter Enter Enter \"9\" Enter Esc F3"),
            1);
  EXPECT_EQ(file("ADR.frm"), field_item(0, 0, "ТЕЛ", 1, 0, 9, 9, 1) + field_item(1, 0, "К", 0, 1, 2, 2, 2));
}

TEST_F(FormDesigner, TabWithoutAFurtherField) {
  // The first Tab starts below A and finds nothing; the second starts on A itself, the sole field.
  // The Space after each one dismisses the message.
  run(formNew, field("A", false, true, 3) + "Down Tab Space Shift+Tab Tab Space " + leave);
  EXPECT_EQ(messages, std::vector<std::string>(2, "В этом направлении нет другого поля!"));
  EXPECT_EQ(shots.back().row, 0);  // Shift+Tab went back to A; Tab found none after it
  EXPECT_EQ(shots.back().col, 0);
}

// A at columns 0–4, two blanks, B at 7: nothing may close the gap.
TEST_F(FormDesigner, TwoBlanksBetweenFieldsStay) {
  std::string two = field("A", false, true, 3) + "Ctrl+Right Right Right " + field("B", false, true, 3);
  int bells = bell_count;
  // B starts at 7, so Left puts the cursor in the gap. Del and BS there would draw B closer and
  // are refused, and so is a new field started by F1. Those are the three bells at least expected;
  // the count is compared with an earlier one because bell_count runs on between tests.
  ASSERT_EQ(run(formNew, two + "Left Del BS Left F1 Space F3"), 1);
  EXPECT_EQ(messages, std::vector<std::string>{"Поля должны быть разделены минимум 2 позициями!"});
  EXPECT_GE(bell_count - bells, 3);
  EXPECT_EQ(file("ADR.frm"), field_item(0, 0, "A", 0, 1, 3, 3, 1) + field_item(0, 7, "B", 0, 1, 3, 3, 2));
}

TEST_F(FormDesigner, DelOnAFieldAsksFirst) {
  std::string two = field("A", false, true, 3) + "Ctrl+Right Right Right " + field("B", false, true, 3);
  // "Н" at the first question leaves A alone, "Д" at the second deletes it. B stays at column 7
  // but moves up to number 1.
  ASSERT_EQ(run(formNew, two + "Home Del \"Н\" Del \"Д\" F3"), 1);
  EXPECT_EQ(file("ADR.frm"), field_item(0, 7, "B", 0, 1, 3, 3, 1));
}

TEST_F(FormDesigner, TypingMovesTheLineAndItsFields) {
  // Insert mode moves B right; Del pulls it back left; overwrite never types over a field.
  std::string script = "Right Right " + field("B", false, true, 3) + "Home Ins \"xy\" Ins Del \"z\" Right \"q\" F3";
  int bells = bell_count;
  // B starts at column 2. Inserting "xy" pushes it to 4, Del at column 2 draws it back to 3, and
  // "z" overwrites the blank at 2. The cursor is now on B, where Right and "q" are both refused,
  // which makes the two bells.
  ASSERT_EQ(run(formNew, script), 1);
  EXPECT_EQ(bell_count - bells, 2);
  EXPECT_EQ(file("ADR.frm"), text_item(0, 0, "xyz") + field_item(0, 3, "B", 0, 1, 3, 3, 1));
}

TEST_F(FormDesigner, InsertModeRefusesWhenAFieldReachesColumn78) {
  std::string script = "End Left Left Left Left Left Left Left Left F1 \"ABCDEFG\" Enter F1 Enter \"Д\" Enter \"1\" Enter Esc";
  int bells = bell_count;
  // The field fills columns 70 to 78, so inserting "x" would push it over the edge and rings
  // instead. With insert mode off again "y" merely overwrites a blank and moves nothing.
  ASSERT_EQ(run(formNew, script + " Home Ins \"x\" Ins \"y\" F3"), 1);
  EXPECT_EQ(bell_count - bells, 1);
  EXPECT_EQ(file("ADR.frm"), text_item(0, 0, "y") + field_item(0, 70, "ABCDEFG", 0, 1, 1, 1, 1));
}

TEST_F(FormDesigner, ViewsPastTheLastLineAreBlank) {
  // The view shows 19 of the 80 lines, so PgDn moves its top to 19, 38, 57 and 76. A fifth step
  // would start at 95, past the page, and leaves the view where it is.
  run(formNew, "Ctrl+End \"конец\" Ctrl+Home PgDn PgDn PgDn PgDn PgDn " + leave);
  const Shot& end = shots[6];  // after Ctrl+End and the text
  EXPECT_EQ(rowOf(end, 3), padded("конец"));
  for (int r = 4; r < 19; ++r) EXPECT_EQ(rowOf(end, r), std::string(80, ' ')) << r;
  EXPECT_NE(rowOf(end, 19).find(" 80 ──  6 "), std::string::npos);
  const Shot& pgdn = shots[11];  // four PgDn: top 76, the fifth beeps
  EXPECT_EQ(rowOf(pgdn, 3), padded("конец"));
  EXPECT_EQ(rowOf(pgdn, 4), std::string(80, ' '));
  EXPECT_EQ(rowOf(shots[12], 3), rowOf(pgdn, 3));
  EXPECT_EQ(pgdn.row, 0);  // line 76 at the top
}

TEST_F(FormDesigner, AMoveOffTheViewScrollsByOneLine) {
  std::string downs;
  for (int i = 0; i < 19; ++i) downs += "Enter ";
  run(formNew, "\"top\" " + downs + "\"row19\" " + leave);
  const Shot& s = shots.back();
  EXPECT_EQ(rowOf(s, 18), padded("row19"));
  EXPECT_EQ(rowOf(s, 0), std::string(80, ' '));  // line 1 at the top now
  EXPECT_NE(rowOf(s, 19).find(" 20 "), std::string::npos);
}

TEST_F(FormDesigner, ThreeHundredFieldsCorrectedThenOneDeleted) {
  watching = false;
  std::string script;
  for (int i = 0; i < 300; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "F%03d", i);
    // Nine fields to a line: four letters, colon, one value cell and two blanks make 8 columns, 72
    // in all, which stays inside column 78.
    if (i % 9 == 0 && i) script += "Enter ";
    script += field(name, false, true, 1);
    script += "F2 Enter Esc Ctrl+Right Right Right ";  // corrected: a new number each time
  }
  // Ctrl+Home lands on F000, two Tab go on to F002, and that is the field deleted.
  script += "Ctrl+Home Tab Tab Del \"Д\" F3";
  ASSERT_EQ(run(formNew, script), 1);
  FormPage p;
  ASSERT_EQ(form_load("ADR", &p, 1), 0);
  ASSERT_EQ(p.fields.size(), 299u);
  int at = 0;
  for (int i = 0; i < 300; ++i) {
    // F002 is skipped without advancing at, so from F003 on the index in the page is one less than
    // the number in the name.
    if (i == 2) continue;
    char name[8];
    std::snprintf(name, sizeof name, "F%03d", i);
    EXPECT_STREQ(p.fields[at++].name, name);
  }
}

TEST_F(FormDesigner, AThousandFieldsOpenEditAndSave) {
  watching = false;
  std::string frm;
  for (int i = 0; i < 1000; ++i) {
    int line = i / 13, col = (i % 13) * 6;
    // Gives a different name for each i: 0 is "A0", 35 is "AZ", 36 is "B0". From 936 on the first
    // character runs past Z, which does not matter, as the names need only differ.
    std::string name = {static_cast<char>('A' + i / 36), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[i % 36]};
    frm += field_item(line, col, name, 0, 1, 1, 1, i + 1);
  }
  write_file(dir + "/ADR.frm", frm);
  write_file(dir + "/ADR.inx", word_le(1000) + word_le(0));
  write_file(dir + "/ADR.dat", word_le(0) + word_le(0));
  ASSERT_EQ(run(formChange, "Ctrl+End \"x\" F3"), 1);
  EXPECT_EQ(file("ADR.frm"), frm + text_item(79, 0, "x"));
}

TEST_F(FormDesigner, AFailedSaveKeepsTheFilesAndThePage) {
  ASSERT_EQ(run(formNew, field("A", false, true, 3) + "F3"), 1);
  std::string frm = file("ADR.frm");
  // One record of three key bytes is put into .inx by hand, so that the form now has data and
  // saving a change asks first.
  write_file(dir + "/ADR.inx", word_le(3) + word_le(1) + "abc");
  // Set after the first save, which needs a drive that takes writes.
  dos_fail_writes_on_drive(2);
  messages.clear();
  shots.clear();
  // "Нет" at the question, then a save the disk refuses: the page stays.
  EXPECT_EQ(run(formChange, "Enter \"z\" F3 \"Н\" F3 \"Д\" Enter " + leave), -1);
  // A single message: the save declined with "Н" does not get as far as writing.
  EXPECT_EQ(messages, std::vector<std::string>{"Ошибка при записи на диск!"});
  EXPECT_EQ(rowOf(shots.back(), 1), padded("z"));
  EXPECT_EQ(file("ADR.frm"), frm);
  EXPECT_EQ(file("ADR.inx"), word_le(3) + word_le(1) + "abc");
  // No half-written or temporary file may stay beside the three old ones.
  EXPECT_EQ(dir_names(dir), (std::vector<std::string>{"ADR.dat", "ADR.frm", "ADR.inx"}));
}

TEST_F(FormDesigner, StartRefusals) {
  EXPECT_EQ(run(formChange, ""), -1);
  EXPECT_EQ(messages, std::vector<std::string>{"Ошибка при открытии файла: ADR.frm"});
  // A form file with one text item of 80 letters and no field. For formNew it is enough that the
  // file exists; formChange reads it and finds no form in it.
  write_file(dir + "/ADR.frm", raw({0, 0, 0}) + word_le(80) + std::string(80, 'x'));
  EXPECT_EQ(run(formNew, ""), -1);
  EXPECT_EQ(run(formChange, ""), -1);
  EXPECT_EQ(messages, (std::vector<std::string>{"Ошибка при открытии файла: ADR.frm", "Такая форма уже есть!",
                                                "Входной файл не содержит описания формы"}));
}

TEST_F(FormDesigner, SavingRefusesFormsWithoutFieldsOrKeys) {
  // The first F3 meets an empty page, the second a page whose one field is not a key. The Space
  // after each dismisses the message, and the page stays open for the next step.
  EXPECT_EQ(run(formNew, "F3 Space " + field("A", false, false, 3) + "F3 Space " + leave), -1);
  // The lone "e" is a Latin letter; a Cyrillic one would look the same and fail the comparison.
  EXPECT_EQ(messages, (std::vector<std::string>{"В форм" "e" " нет ни одного поля!", "Нет хотя бы одного ключевого поля!"}));
}

}  // namespace
