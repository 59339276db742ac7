// List printing: the selection and layout as tables, and whole runs through
// the captured printer port with the bytes it received.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <unistd.h>

#include "addr/addr.h"
#include "addr/list_layout.h"
#include "lib/dos.h"
#include "lib/forms.h"
#include "lib/platform.h"
#include "lib/printer_port.h"
#include "lib/screen.h"
#include "tests/addr/address_fixture.h"

namespace {

// ---------------------------------------------------------------- pure parts

FormPage oneTextKey(const std::string& value) {
  // The smallest page list_selected can work on: one text key field of 10 places at the top left,
  // which has index 0 for set_value.
  FormPage p;
  form_clear(&p, 1);
  form_place_field(&p, make_field("A", fieldText, 1, 10, 10, 0, 0));
  set_value(&p, 0, value);
  return p;
}

// The braces zero the parts a mask does not use, such as number. snprintf cuts a mask that is too
// long and still ends it with a zero byte.
ListCondition maskCondition(const char* mask, int connector) {
  ListCondition c{};
  c.op = opEqual;
  c.connector = connector;
  std::snprintf(c.mask, sizeof c.mask, "%s", mask);
  return c;
}

TEST(ListSelection, AndBindsMoreStronglyThanOr) {
  // X* или *в и И*: read as X* или (*в и И*).
  FieldConditions fc;
  fc.conditions = {maskCondition("X*", connectOr), maskCondition("*v", connectAnd), maskCondition("I*", connectEnd)};
  fc.connector = connectEnd;
  struct Case {
    const char* value;
    // "Xa" tells the two readings apart: taken from left to right, (X* or *v) and I* would reject
    // it. "Pv" and "Ia" each meet just one half of the "and" and are rejected.
    bool selected;
  } cases[] = {{"Xa", true}, {"Iv", true}, {"Pv", false}, {"Ia", false}};
  for (const Case& c : cases) {
    FormPage p = oneTextKey(c.value);
    EXPECT_EQ(list_selected(&p, {fc}), c.selected) << c.value;
  }
}

// The values lie on and beside the limits. "99" against 100 shows that numbers are compared and
// not their characters, since as text "99" comes after "100". An empty value counts as 0.
TEST(ListSelection, NumberComparisons) {
  FormPage p;
  form_clear(&p, 1);
  form_place_field(&p, make_field("N", fieldNumber, 1, 5, 5, 0, 0));
  struct Case {
    int op;
    int32_t number;
    const char* value;
    bool selected;
  } cases[] = {
      {opLessEqual, 100, "99", true},  {opLessEqual, 100, "100", true}, {opLessEqual, 100, "101", false},
      {opGreaterEqual, 5, "5", true},  {opGreater, 5, "5", false},      {opLess, 5, "4", true},
      {opNotEqual, 5, "5", false},     {opEqual, 5, "5", true},         {opEqual, 0, "", true},
  };
  for (const Case& c : cases) {
    FieldConditions fc;
    ListCondition cond{};
    cond.op = c.op;
    cond.number = c.number;
    cond.connector = connectEnd;
    fc.conditions = {cond};
    fc.connector = connectEnd;
    set_value(&p, 0, c.value);
    EXPECT_EQ(list_selected(&p, {fc}), c.selected) << c.op << " " << c.number << " " << c.value;
  }
}

// The connector of a field joins its result to the next field's, and connectEnd stops the chain. A
// fits its mask, B and C do not, so "and" gives false and "or" gives true.
TEST(ListSelection, FieldsCombineUpToTheFieldThatEnds) {
  FormPage p;
  form_clear(&p, 1);
  form_place_field(&p, make_field("A", fieldText, 1, 5, 5, 0, 0));
  form_place_field(&p, make_field("B", fieldText, 1, 5, 5, 1, 0));
  form_place_field(&p, make_field("C", fieldText, 1, 5, 5, 2, 0));
  set_value(&p, 0, "a");
  set_value(&p, 1, "b");
  set_value(&p, 2, "c");
  std::vector<FieldConditions> fc(3);
  fc[0].conditions = {maskCondition("a", connectEnd)};
  fc[1].conditions = {maskCondition("x", connectEnd)};
  fc[2].conditions = {maskCondition("x", connectEnd)};
  fc[0].connector = connectAnd;
  fc[1].connector = connectEnd;  // C takes no part
  EXPECT_FALSE(list_selected(&p, fc));
  fc[0].connector = connectOr;
  EXPECT_TRUE(list_selected(&p, fc));
  fc[0].conditions.clear();  // a field without conditions gives 1
  fc[0].connector = connectAnd;
  fc[1].conditions.clear();
  // A and B have no conditions left and both count as true. C's mask "x" still does not fit "c",
  // so a true result also shows that C was left out.
  EXPECT_TRUE(list_selected(&p, fc));
}

// A column is as wide as the longer of the field's length and its name, plus one: ИНДЕКС has
// length 3 but six letters and gets 7. A column that no longer fits starts a new band at x 0, as
// ПРИМ does at 127 positions, where 28 are taken and its 151 are cut to 125. With one or two
// positions the widths are cut to 1.
TEST(ListLayout, WidthsBandsAndCells) {
  FormPage p;
  form_clear(&p, 1);
  form_place_field(&p, make_field("ФАМ", fieldText, 1, 20, 20, 0, 0));       // 21
  form_place_field(&p, make_field("ИНДЕКС", fieldNumber, 0, 3, 3, 1, 0));   // 7
  form_place_field(&p, make_field("ПРИМ", fieldText, 0, 150, 20, 2, 0));    // 151
  struct Case {
    int positions;
    std::vector<ListColumn> columns;
  } cases[] = {
      {127, {{0, 0, 21}, {0, 21, 7}, {1, 0, 125}}},
      {300, {{0, 0, 21}, {0, 21, 7}, {0, 28, 151}}},
      {2, {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}}},
      {1, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<ListColumn> got;
    // The result is the number of bands, one more than the band of the last column.
    EXPECT_EQ(list_layout(&p, c.positions, &got), c.columns.back().band + 1) << c.positions;
    ASSERT_EQ(got.size(), c.columns.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].band, c.columns[i].band) << c.positions << " " << i;
      EXPECT_EQ(got[i].x, c.columns[i].x) << c.positions << " " << i;
      EXPECT_EQ(got[i].width, c.columns[i].width) << c.positions << " " << i;
      // No column may reach past the end of the line, however narrow the line is.
      EXPECT_LE(got[i].x + got[i].width, c.positions);
    }
  }
  set_value(&p, 1, "42");
  char cell[8];
  list_cell(p.fields[1], 7, false, cell);
  // Numbers are set to the right in front of a closing blank. At width 1 nothing but that blank
  // remains, whereas a name, asked for with true, is cut to the full width. The lengths are given
  // to std::string because the cell is taken by width and not by a closing zero.
  EXPECT_EQ(std::string(cell, 7), "    42 ");
  list_cell(p.fields[1], 1, false, cell);
  EXPECT_EQ(std::string(cell, 1), " ");
  list_cell(p.fields[1], 4, true, cell);
  EXPECT_EQ(std::string(cell, 4), cp866("ИНДЕ"));
  // Three lines is the least a page can have: the names, a blank line and one record.
  EXPECT_EQ(list_page_lines(1), 3);
  EXPECT_EQ(list_page_lines(2), 3);
  EXPECT_EQ(list_page_lines(3), 3);
}

// ---------------------------------------------------------------- whole runs

std::vector<std::string> shots;
std::vector<std::string> messages;

// One record to append; values[i] belongs to the field with index i.
struct Rec {
  std::vector<std::string> values;
};

class ListPrinting : public ::testing::Test {
 protected:
  // Clears what the last test collected before the hooks are set again. Here a shot is just the
  // text of the screen; colours are checked live in the one test that needs them.
  void SetUp() override {
    ASSERT_EQ(start_on_adr(&dir), 0);
    shots.clear();
    messages.clear();
    addrKeyWatch = [] { shots.push_back(screen_text()); };
    addrMessageWatch = [](const char* t) { messages.push_back(utf8(t)); };
  }
  // Also takes away the watch that a test has put in place of the one from SetUp.
  void TearDown() override {
    addrKeyWatch = nullptr;
    addrMessageWatch = nullptr;
    dos_fail_writes_on_drive(-1);
  }
  // Gives a test its array through the program's own calls. The form is saved and read back, so
  // that the array is opened with the page as the file gives it. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void makeArray(const std::vector<FormField>& fields, const std::vector<Rec>& records) {
    FormPage p;
    form_clear(&p, 1);
    for (const FormField& f : fields) form_place_field(&p, f);
    ASSERT_EQ(form_save("ADR", &p, formNew, nullptr), 0);
    ASSERT_EQ(form_load("ADR", &p, 1), 0);
    AddressArray a;
    ASSERT_EQ(array_open(&a, "ADR", &p, arrayWrite), 0);
    for (const Rec& r : records) {
      // The one page serves for all records, so a record should give a value for each field.
      for (size_t i = 0; i < r.values.size(); ++i) set_value(&p, static_cast<int>(i), r.values[i]);
      ASSERT_EQ(rec_append(&a, &p), 0);
    }
    ASSERT_EQ(array_close(&a), 0);
  }
  // ФАМ (text key 10), ГОРОД (text 8), ТЕЛ (number 5).
  void people() {
    // Only ФАМ is a key field, so a script has to answer for one field's conditions. Two of the
    // three names begin with "Ив", which the mask tests use.
    makeArray({make_field("ФАМ", fieldText, 1, 10, 10, 0, 0), make_field("ГОРОД", fieldText, 0, 8, 8, 1, 0),
               make_field("ТЕЛ", fieldNumber, 0, 5, 5, 2, 0)},
              {{{"Иванов", "Москва", "123"}}, {{"Петров", "Тверь", "45"}}, {{"Ивлев", "Клин", "6"}}});
  }
  // Queues the keys before print_list starts reading them. A test that compares the output of a
  // second run in full calls lpt_capture_start in between.
  std::string run(const std::string& script) {
    keys(script);
    print_list();
    return lpt_captured();
  }
  std::string dir;
};

// Three Del empty either input, as the limits of 200 and 300 have three digits. Down goes from the
// lines to the positions, and Enter accepts both.
std::string size(int lines, int positions) {
  return "Del Del Del \"" + std::to_string(lines) + "\" Down Del Del Del \"" + std::to_string(positions) + "\" Enter ";
}
// In the menu after a mask one Down reaches "конец"; the menu after a number condition needs two.
const std::string anyName = "Enter Down Enter ";  // the mask "*", then "конец"

std::string line(const std::string& utf8Text) { return cp866(utf8Text) + "\r\n"; }

// The columns are 11, 9 and 6 wide. Blanks at the end of a line are not printed, so nothing
// follows "ТЕЛ".
const std::string peopleHead = line("ФАМ        ГОРОД    ТЕЛ") + line("");

TEST_F(ListPrinting, EveryRecordUnderTheNames) {
  people();
  std::string out = run(size(55, 127) + anyName + "F1");
  // The form feed closes the page even though it holds far fewer than 55 lines.
  EXPECT_EQ(out, peopleHead + line("Иванов     Москва     123") + line("Петров     Тверь       45") +
                     line("Ивлев      Клин         6") + "\f");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(dir_names(dir), (std::vector<std::string>{"ADR.dat", "ADR.frm", "ADR.inx"}));  // N.tmp gone
}

TEST_F(ListPrinting, MasksJoinedByOr) {
  people();
  // Del removes the "*" offered as the mask. Of the two Enter after "Ив*" the first ends the mask
  // and the second takes "или", which opens the next mask.
  std::string out = run(size(55, 127) + "Del \"Ив*\" Enter Enter Del \"Пет*\" Enter Down Enter F1");
  EXPECT_EQ(out, peopleHead + line("Иванов     Москва     123") + line("Петров     Тверь       45") +
                     line("Ивлев      Клин         6") + "\f");
  lpt_capture_start();
  out = run(size(55, 127) + "Del \"Ив*\" Enter Down Enter F1");
  EXPECT_EQ(out, peopleHead + line("Иванов     Москва     123") + line("Ивлев      Клин         6") + "\f");
}

TEST_F(ListPrinting, ANumberKeyLessOrEqual100) {
  makeArray({make_field("N", fieldNumber, 1, 5, 5, 0, 0)}, {{{"99"}}, {{"100"}}, {{"101"}}});
  // F2 chooses ≤. 99 and 100 are printed to the right of five places, and 101 is left out.
  std::string out = run(size(55, 127) + "F2 \"100\" Enter Down Down Enter F1");
  EXPECT_EQ(out, line("N") + line("") + line("   99") + line("  100") + "\f");
  // Enter at the first operator: no condition.
  out = run(size(55, 127) + "Enter F1");
  EXPECT_NE(out.find(line("  101")), std::string::npos);
}

TEST_F(ListPrinting, ThreeLinesPerPageHoldOneRecord) {
  people();
  std::string out = run(size(3, 127) + anyName + "F1");
  EXPECT_EQ(out, peopleHead + line("Иванов     Москва     123") + "\f" + peopleHead + line("Петров     Тверь       45") +
                     "\f" + peopleHead + line("Ивлев      Клин         6") + "\f");
  lpt_capture_start();
  // The output must be the same as with 3 lines, byte for byte.
  EXPECT_EQ(run(size(1, 127) + anyName + "F1"), out);  // fewer lines act as 3
}

TEST_F(ListPrinting, AWideRecordIsPrintedInTwoBands) {
  // Each column is 100 wide, so the two do not fit into 127 positions. All records of the page
  // come out with A first and then, after a form feed, with B.
  makeArray({make_field("A", fieldText, 1, 99, 10, 0, 0), make_field("B", fieldText, 0, 99, 10, 1, 0)},
            {{{"a1", "b1"}}, {{"a2", "b2"}}});
  std::string out = run(size(55, 127) + anyName + "F1");
  EXPECT_EQ(out, line("A") + line("") + line("a1") + line("a2") + "\f" + line("B") + line("") + line("b1") + line("b2") + "\f");
}

TEST_F(ListPrinting, TinyPagesNeverOverrun) {
  people();
  for (int positions : {1, 2}) {
    lpt_capture_start();
    // Both sizes also ask for 2 lines, which act as 3, so a page holds one record. At 1 position
    // the three columns make three bands and 3 * 3 form feeds; at 2 positions ФАМ and ГОРОД share
    // a band, which gives 2 * 3.
    std::string out = run(size(2, positions) + anyName + "F1");
    // One record per page in bands of one-column fields: three bands, or two.
    EXPECT_EQ(out.substr(0, positions == 1 ? 5 : 6), line(positions == 1 ? "Ф" : "ФГ") + "\r\n");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), positions == 1 ? 9 : 6) << positions;
  }
}

TEST_F(ListPrinting, SingleSheetsAskBeforeEveryPageButTheFirst) {
  people();
  int bells = bell_count;
  // Three records make three pages. The two Space answer for the second and third sheet, with a
  // bell for each.
  std::string out = run(size(3, 127) + anyName + "F2 Space Space");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 3);
  EXPECT_EQ(bell_count - bells, 2);
  bool asked = false;
  // The request is gone from the screen when the run ends, so it has to be looked for in the
  // shots.
  for (const std::string& s : shots) asked = asked || s.find("Установите новый лист и нажмите любую клавишу!") != std::string::npos;
  EXPECT_TRUE(asked);
  lpt_capture_start();
  bells = bell_count;
  out = run(size(3, 127) + anyName + "F1");
  EXPECT_EQ(bell_count - bells, 0);  // continuous: never stops
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 3);
}

TEST_F(ListPrinting, WarningsInTheirBoxAndColours) {
  people();
  // The states are handed out in this order: the first look at the port finds no paper, and the
  // one after Enter finds a printer that is ready.
  lpt_capture_status(LPT_PAPEROUT | LPT_SELECTED, 1);
  lpt_capture_status(LPT_NOTBUSY | LPT_SELECTED, 1);
  std::string out = run(size(55, 127) + anyName + "F1 Enter");
  EXPECT_EQ(out.substr(0, 3), cp866("ФАМ"));  // Enter tried again and went on
  const std::string* box = nullptr;
  for (const std::string& s : shots)
    if (s.find("Поставьте бумагу на печатающее устройство") != std::string::npos) box = &s;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(screen_shows("Поставьте бумагу"), false);  // the box is gone again
}

TEST_F(ListPrinting, EscapeAtAWarningEndsTheRunAndRestoresTheScreen) {
  people();
  lpt_capture_status(LPT_IOERROR | LPT_SELECTED, 1);
  // Replaces the watch from SetUp, because colours and box characters can be checked only while
  // the warning is on the screen.
  addrKeyWatch = [] {
    shots.push_back(screen_text());
    if (shots.back().find("Включите печатающее устройство") != std::string::npos) {
      EXPECT_EQ(attr_at(11, 15), 0x5E);
      // 0xC9 is ╔ in code page 866, the upper left corner of the box, which stands at row 11,
      // column 15.
      EXPECT_EQ(char_at(11, 15), 0xC9);
      EXPECT_EQ(attr_at(12, 20), 0x4A);
      EXPECT_EQ(screen.cursor_kind, 0);
      // A missing "Return" gives npos, which becomes -1 here and fails the next check.
      int at = static_cast<int>(screen_row(13).find("Return"));
      EXPECT_GT(at, 0);
      bool mik = false;  // р–я stored at their MIK places
      for (int c = 16; c < 63; ++c) mik = mik || (char_at(12, c) >= 0xB0 && char_at(12, c) <= 0xBF);
      EXPECT_TRUE(mik);
      // Comes to column 33: the border at 15, one cell further the 47 inner columns 16 to 62, then
      // (47 - 36) / 2 = 5 blanks that centre a text of 36, and 12 cells up to "Return".
      EXPECT_EQ(attr_at(13, 15 + 1 + (47 - 36) / 2 + 12), 0x49);  // "Return"
    }
  };
  std::string out = run(size(55, 127) + anyName + "F1 Esc");
  EXPECT_EQ(out, "");
  ASSERT_GE(shots.size(), 2u);
  EXPECT_NE(shots[shots.size() - 1].find("Включите печатающее устройство"), std::string::npos);
  EXPECT_FALSE(screen_shows("Включите печатающее устройство"));
  EXPECT_TRUE(messages.empty());
  // Three files are the form and its two arrays; the page file must be gone after Escape as well.
  EXPECT_EQ(dir_names(dir).size(), 3u);
}

TEST_F(ListPrinting, APrinterBusyFor180TicksIsOffLine) {
  people();
  // The count is large enough that the port stays busy however often it is asked, so the wait has
  // to end by itself.
  lpt_capture_status(LPT_SELECTED, 1000000);  // busy, nothing else wrong
  run(size(55, 127) + anyName + "F1 Esc");
  bool offLine = false;
  for (const std::string& s : shots) offLine = offLine || s.find("в режим ON LINE") != std::string::npos;
  EXPECT_TRUE(offLine);
}

TEST_F(ListPrinting, PageSizeRefusalsAndAnEmptyArray) {
  makeArray({make_field("N", fieldNumber, 1, 5, 5, 0, 0)}, {});
  // Tries 0 and 201 lines, then 3 lines with 301 positions, each just outside its limits. A
  // refusal waits for the Space and leaves the input open for another number.
  run("Del Del \"0\" Enter Space Del \"201\" Enter Space Del Del Del \"3\" Down Del Del Del \"301\" Enter Space Esc");
  EXPECT_EQ(messages, (std::vector<std::string>{"Число строк на странице - число между 1 и 200!",
                                                "Число строк на странице - число между 1 и 200!",
                                                "Число позиций в строке - число между 1 и 300!"}));
  messages.clear();
  // With the offered size accepted, the empty array is reported before any condition is asked for,
  // so no further keys are needed.
  run("Enter Space");
  EXPECT_EQ(messages, std::vector<std::string>{"В форме нет данных!"});
}

TEST_F(ListPrinting, AFailedPageFileWriteEndsTheRun) {
  people();
  // Set after people(), whose files have to be written to the same drive. The Space at the end of
  // the script dismisses the message; the question for the printing mode is not reached.
  dos_fail_writes_on_drive(2);
  std::string out = run(size(55, 127) + anyName + "Space");
  EXPECT_EQ(out, "");
  EXPECT_EQ(messages, std::vector<std::string>{"Ошибка при записи на диск!"});
  EXPECT_EQ(dir_names(dir), (std::vector<std::string>{"ADR.dat", "ADR.frm", "ADR.inx"}));
}

TEST_F(ListPrinting, ALinkNamedLikeThePageFileIsNotFollowed) {
  people();
  write_file(dir + "/target.txt", "keep");
  // Puts a link where the run will want its page file. Writing through it would overwrite
  // target.txt.
  ASSERT_EQ(symlink((dir + "/target.txt").c_str(), (dir + "/ADR.tmp").c_str()), 0);
  run(size(55, 127) + anyName + "F1");
  EXPECT_EQ(read_file(dir + "/target.txt"), "keep");
  struct stat st;
  // lstat looks at the name itself. The nonzero result says that ADR.tmp is gone, while the
  // unchanged target shows that the link was not written through.
  EXPECT_NE(lstat((dir + "/ADR.tmp").c_str(), &st), 0);
}

TEST_F(ListPrinting, AConnectorMenuAtTheBottomStaysOnTheScreen) {
  // A text key field of long masks fills the writing area down to its last
  // row; the field connector's box of five rows is moved up to fit.
  makeArray({make_field("ОченьДлинноеИм", fieldText, 1, 60, 60, 0, 0), make_field("N", fieldNumber, 1, 5, 5, 1, 0)},
            {{{"x", "1"}}});
  std::string script = size(55, 127);
  // Nine masks joined by "или" and a tenth that ends the list push the field connector's menu to
  // the bottom of the writing area.
  for (int i = 0; i < 9; ++i) script += "Enter Enter ";  // mask "*", "или"
  script += "Enter Down Enter ";                         // the last one: "конец"
  script += "Enter ";                                    // the field connector: "и"
  script += "Enter Esc";                                 // N free; Escape at the mode
  run(script);
  // pop still describes the last box after the run. Its five rows, checked below, show that it is
  // the field connector's menu and not a smaller one.
  EXPECT_LE(pop.y + pop.rows, 25);
  EXPECT_LE(pop.x + pop.cols, 80);
  EXPECT_EQ(pop.rows, 5);
}

}  // namespace

namespace {

// Row 23 changes with what the program waits for: an operator, a choice from a menu, or the
// printing mode.
TEST_F(ListPrinting, HintLinesOfRow23) {
  makeArray({make_field("N", fieldNumber, 1, 5, 5, 0, 0)}, {{{"7"}}});
  run(size(55, 127) + "F1 \"5\" Enter Down Down Enter Esc");
  auto row23 = [](const std::string& shot) {
    size_t at = 0;
    for (int i = 0; i < 23; ++i) at = shot.find('\n', at) + 1;
    return shot.substr(at, shot.find('\n', at) - at);
  };
  // The page size and the number "5" are typed into line inputs, which leave no shots; without
  // this count the indexes below could point at other screens.
  ASSERT_EQ(shots.size(), 5u);  // the operator, the connector menu's three keys, the mode
  // A find result of 0 demands that the hint starts at the left edge; the other two may stand
  // anywhere in the row.
  EXPECT_EQ(row23(shots[0]).find("║ >, <, F1≥, F2≤, #, =, Ввод  Выход без задания условий   "), 0u);
  EXPECT_NE(row23(shots[1]).find("↑, ↓ - для движения, Ввод   - для выбора"), std::string::npos);
  EXPECT_NE(row23(shots[4]).find("F1Непрерывная печать F2Печать на отдельных листах КЛЧВыход"), std::string::npos);
  EXPECT_NE(shots[0].find("Задание условии"), std::string::npos);
}

}  // namespace
