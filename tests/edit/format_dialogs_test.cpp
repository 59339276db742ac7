// The header dialogue, the format menu, their fields and the field help.
#include "edit/dialog_field.h"
#include "edit/format_menu.h"
#include "edit/header_dialog.h"
#include "tests/edit/format_test_support.h"

namespace {
// The lines of a saved document from after ".01240" up to its date line.
std::vector<std::string> headerLinesOf(const std::string& file) {
  std::vector<std::string> out;
  size_t at = file.find("\r\n") + 2;
  while (at < file.size()) {
    size_t end = file.find("\r\n", at);
    std::string line = file.substr(at, end - at);
    if (line.compare(0, 3, ".18") == 0) break;
    out.push_back(line);
    at = end + 2;
  }
  return out;
}

std::vector<std::string> headerRun(const std::string& doc, const std::string& script, int* bells = nullptr) {
  EditSession s;
  s.put("A.TXT", ".01240\r\n" + doc + "\x1a");
  int before = bell_count;
  EXPECT_EQ(runEditor({"A.TXT", "A.TXT", "2"}, script + " F2 \"С\""), 0);
  if (bells) *bells = bell_count - before;
  return headerLinesOf(s.get("A.TXT"));
}

// The menu run alone on the opened document; returns its changes.
uint16_t menuRun(const std::string& script, int* bells = nullptr) {
  keys(script);
  int before = bell_count;
  uint16_t changes = formatMenu();
  if (bells) *bells = bell_count - before;
  return changes;
}

std::string down(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " Down";
  return s;
}
}  // namespace

TEST(HeaderDialog, ReadsEditsAndWritesTheHeaderLines) {
  using V = std::vector<std::string>;
  EXPECT_EQ(headerRun("", "F2"), V{});
  EXPECT_EQ(headerRun("", down(6) + " \"K3\" F2"), V{".08K3"});
  // Read in any order until another line; the ones after it stay.
  EXPECT_EQ(headerRun(".17Pos\r\n.04Nm\r\n.06Key\r\n.18x\r\n.05Late\r\n", "F2"), (V{".04Nm", ".06Key", ".17Pos"}));
  std::string file;
  {
    EditSession s;
    s.put("A.TXT", ".01240\r\n.17Pos\r\n.18x\r\n.05Late\r\nBody\r\n\x1a");
    ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "2"}, "F2 F2 \"С\""), 0);
    file = s.get("A.TXT");
  }
  EXPECT_NE(file.find(".05Late\r\nBody"), std::string::npos) << file;
  // Down over the heading row, round from key 10; Up round from the name.
  EXPECT_EQ(headerRun("", down(4) + " \"a\" Up \"p\" Down" + down(10) + " \"n\" Up \"k\" F2"),
            (V{".04n", ".06a", ".15k", ".17p"}));
  // A long line cut to its field, a line whose number is not two digits not read.
  EXPECT_EQ(headerRun(".04" + std::string(60, 'n') + "\r\n", "F2"), V{".04" + std::string(40, 'n')});
  {
    EditSession s;
    s.put("A.TXT", ".01240\r\n.0Axyz\r\n.04Nm\r\n\x1a");
    ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "2"}, "F2 F2 \"С\""), 0);
    file = s.get("A.TXT");
    EXPECT_EQ(headerLinesOf(file), V{});
    EXPECT_NE(file.find(".0Axyz\r\n.04Nm\r\n"), std::string::npos) << file;
  }
  // CR typed as a control character is refused; F1 and back keeps the values.
  int bells = 0;
  EXPECT_EQ(headerRun("", "\"N\" Grey+ Enter \"m\" F1 Enter \"!\" F2", &bells), V{".04!m"});
  EXPECT_EQ(bells, 1);
}

TEST(HeaderDialog, ScreenColumns) {
  EditSession s;
  openFormatDocument(s, {"abc"});
  keys("F2");
  headerDialog();
  EXPECT_EQ(screen_span(2, 17, 14), "Имя документа:");
  EXPECT_EQ(screen_span(3, 15, 16), "Автор документа:");
  EXPECT_EQ(screen_span(4, 25, 6), "Отдел:");
  EXPECT_EQ(screen_span(5, 21, 10), "Должность:");
  EXPECT_EQ(screen_span(6, 18, 23), "Классификационные ключи");
  EXPECT_EQ(screen_span(7, 28, 3), " 1:");
  EXPECT_EQ(screen_span(16, 28, 3), "10:");
  EXPECT_EQ(attr_at(2, 31), editor.attrField);
  EXPECT_EQ(attr_at(2, 70), editor.attrField);
  EXPECT_EQ(attr_at(2, 71), editor.attrText);
  editorFinish();
}

TEST(FormatMenu, NumberAndFractionReadings) {
  struct Case {
    const char* text;
    bool number;
    long value;
    bool fraction;
    long n, d;
  } cases[] = {
      {"3/2", false, 0, true, 3, 2},   {"3", true, 3, true, 3, 1},      {"3/0", false, 0, false, 0, 0},
      {"/2", false, 0, false, 0, 0},   {"3 ", true, 3, false, 0, 0},    {"3 /2", false, 0, false, 0, 0},
      {"9999999", false, 0, false, 0, 0}, {" -2 ", true, -2, false, 0, 0}, {"2-", false, 0, false, 0, 0},
      {"1 2", false, 0, false, 0, 0},  {"-", true, 0, false, 0, 0},     {"", true, 0, false, 0, 0},
      {" 32767/2 ", false, 0, true, 32767, 2}, {"32768", true, 32768, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    long v = -99, n = -99, d = -99;
    EXPECT_EQ(readNumberText(c.text, v), c.number);
    if (c.number) {
      EXPECT_EQ(v, c.value);
    }
    EXPECT_EQ(readFractionText(c.text, n, d), c.fraction);
    if (c.fraction) {
      EXPECT_EQ(n, c.n);
      EXPECT_EQ(d, c.d);
    }
  }
  // A wide number field takes " -2 "; out of bounds beeps until a value fits.
  EditSession s;
  openFormatDocument(s, {"abc"});
  int16_t value = 5;
  uint16_t changes = 0;
  keys("\" -2 \" Enter Home \"1\" Enter");
  int bells = bell_count;
  EXPECT_EQ(numberItem(3, 10, 4, value, -2, 9, 0x40, changes), 2);
  EXPECT_EQ(value, -2);
  EXPECT_EQ(changes, 0x40);
  EXPECT_EQ(bell_count, bells);
  editorFinish();
}

TEST(FormatMenu, ItemsBoundsAndMoves) {
  EditSession s;
  openFormatDocument(s, {"abc"});
  EXPECT_EQ(menuRun("F2"), 0);
  // Only the right border: 65 to 70.
  docFormat.rightBorder = 65;
  EXPECT_EQ(menuRun(down(4) + " \"70\" F2"), formatRightBorder);
  EXPECT_EQ(docFormat.rightBorder, 70);
  // A left border of rightBorder − 1 is refused, then 10 accepted.
  int bells = 0;
  EXPECT_EQ(menuRun(down(3) + " \"69\" F2 Home \"10\" F2", &bells), formatLeftBorder);
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(docFormat.leftBorder, 10);
  // Intervals: 3/2, and 9999999 refused with the bell.
  EXPECT_EQ(menuRun(down(6) + " \"3/2\" Down \"9999999\" Enter F3 \"2\" F2", &bells),
            formatTitleInterval | formatTextInterval);
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(docFormat.titleIntervalN, 3);
  EXPECT_EQ(docFormat.titleIntervalD, 2);
  EXPECT_EQ(docFormat.textIntervalN, 2);
  EXPECT_EQ(docFormat.textIntervalD, 1);
  // Numbering mode −2 blocks the title items.
  docFormat.numberingMode = -2;
  EXPECT_EQ(menuRun(down(9) + " \"3\" F2", &bells), formatNumbering);
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(docFormat.numberingMode, -3);
  // A title with mode −2 is skipped down and up.
  docFormat.titleMode[1] = -2;
  docFormat.titleMode[2] = -2;
  EXPECT_EQ(menuRun(down(9) + down(4) + " Down \"1\" Up \"3\" F2"), formatTitle0 << 1 | formatTitle0 << 2);
  EXPECT_EQ(docFormat.titleMode[2], -1);
  EXPECT_EQ(docFormat.titleMode[1], -3);
  editorFinish();
}

TEST(FormatMenu, TitlePlacesNeverTrapNorLoseATitle) {
  EditSession s;
  openFormatDocument(s, {"abc"});
  ASSERT_EQ(docFormat.titleMode[0], -1);
  ASSERT_EQ(docFormat.titlePlace[0], -1);
  // Both fields 0: no place is valid, the place item can be left as it is.
  docFormat.topField = 0;
  docFormat.bottomField = 0;
  int bells = 0;
  EXPECT_EQ(menuRun(down(10) + " \"5\" Down F2", &bells), 0);
  EXPECT_EQ(bells, 0);
  EXPECT_EQ(docFormat.titlePlace[0], -1);
  // The bottom field lowered under the title's place: F2 goes to the place.
  docFormat.topField = 2;
  docFormat.bottomField = 1;
  EXPECT_EQ(menuRun("Down Down \"0\" F2 F3 \"1\" F2", &bells), formatBottomField | formatTitle0);
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(docFormat.bottomField, 0);
  EXPECT_EQ(docFormat.titlePlace[0], 1);
  // A place of 0 is refused.
  EXPECT_EQ(menuRun(down(10) + " F3 Enter \"2\" F2", &bells), formatTitle0);
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(docFormat.titlePlace[0], 2);
  editorFinish();
}

TEST(FormatMenu, TitleTextWindow) {
  EditSession s;
  openFormatDocument(s, {"abc"});
  std::string title(200, 'a');
  for (int i = 0; i < 200; i += 10) title[static_cast<size_t>(i)] = static_cast<char>('0' + i / 10 % 10);
  std::memcpy(docFormat.titleText[1], title.c_str(), title.size() + 1);
  uint16_t changes = 0;
  keys("End \"Z\" Grey+ Enter F2");
  int bells = bell_count;
  EXPECT_EQ(titleTextField(20, docFormat.titleText[1], formatTitle0 << 1, changes), 0x24);
  EXPECT_EQ(bell_count - bells, 1);  // the CR
  EXPECT_EQ(std::string(docFormat.titleText[1]), title + "Z");
  EXPECT_EQ(changes, formatTitle0 << 1);
  EXPECT_EQ(titleScroll, 0);
  EXPECT_EQ(screen_span(20, 0, 80), title.substr(0, 80));
  // 239 characters at most.
  std::memset(docFormat.titleText[1], 'b', 239);
  docFormat.titleText[1][239] = 0;
  keys("End \"c\" F2");
  bells = bell_count;
  titleTextField(20, docFormat.titleText[1], formatTitle0 << 1, changes);
  EXPECT_EQ(bell_count - bells, 1);
  EXPECT_EQ(std::strlen(docFormat.titleText[1]), 239u);
  editorFinish();
}

TEST(FormatMenu, ScreenColumns) {
  EditSession s;
  openFormatDocument(s, {"abc"});
  docFormat.textIntervalN = 2;
  docFormat.textIntervalD = 1;
  menuRun("F2");
  EXPECT_EQ(screen_span(0, 23, 25), "число строк на странице:7");
  EXPECT_EQ(screen_span(7, 16, 33), "Интервал между строками текста:2 ");
  EXPECT_EQ(screen_span(1, 47, 1), " ");  // a top field of 0 is blank
  EXPECT_EQ(screen_span(9, 24, 31), "Т И Т У Л Ь Н Ы Е   С Т Р О К И");
  EXPECT_EQ(screen_span(11, 0, 24), "Вывод титульных строк:-1");
  EXPECT_EQ(screen_span(17, 0, 20), "Строка с нумерацией:");
  EXPECT_EQ(screen_span(19, 0, 20), "Титульная строка 1 :");
  EXPECT_EQ(screen_span(17, 25, 8), "Вывод:-1");
  EXPECT_EQ(screen_span(17, 36, 11), "В строке:-1");
  EXPECT_EQ(screen_span(17, 50, 21), "Положение в строке:-1");
  editorFinish();
}

TEST(FormatMenu, CommandWritesTheChangesAndReturnsToTheRow) {
  EditSession s;
  openFormatDocument(s, {"one", "two", "three", "four"});
  runCommands("F5 F2");
  EXPECT_EQ(bodyLines(), (std::vector<std::string>{"one", "two", "three", "four"}));
  editorFinish();

  EditSession t;
  openFormatDocument(t, {"one", "two", "three", "four"});
  runCommands("Down Down Right Right F5" + down(3) + " \"10\" Down Down \"3\" F2");
  EXPECT_EQ(editor.cursorRow, 4);
  EXPECT_EQ(editor.cursorCol, 12);
  EXPECT_EQ(currentLine(), "three");
  EXPECT_EQ(leftBorder(), 10);
  EXPECT_EQ(screen_span(4, 9, 5), "three");
  EXPECT_EQ(bodyLines(), (std::vector<std::string>{"one", "two", ".2610/1", ".273/5", "three", "four"}));
  editorFinish();
}

TEST(FormatMenu, InsertStateKeptAcrossTheDialoguesAndFieldHelp) {
  EditSession s;
  openFormatDocument(s, {"abc"});
  dialogInsert = 0;
  keys("Ins F2");
  headerDialog();
  EXPECT_EQ(dialogInsert, 1);
  EXPECT_EQ(menuRun(down(3) + " \"2\" F2"), formatLeftBorder);
  EXPECT_EQ(docFormat.leftBorder, 21);

  // The help lists the sixteen commands with the first keys of the table in use.
  editor.config.charKeyTable[0x0C] = 0x01;  // Ctrl+L as "Символ налево"
  keys("\"x\" Enter");
  int bells = bell_count;
  fieldHelp();
  EXPECT_EQ(bell_count - bells, 1);
  EXPECT_EQ(screen_span(0, 0, 2 + static_cast<int>(keyName(0x0C).size())), utf8("<" + keyName(0x0C) + ">"));
  EXPECT_EQ(screen_span(0, 15, 13), "Символ налево");
  EXPECT_EQ(screen_span(12, 15, 11), "Строка вниз");
  EXPECT_EQ(screen_span(15, 15, 20), "Конец редактирования");
  EXPECT_EQ(screen_span(16, 0, 10), std::string(10, ' '));
  EXPECT_EQ(screen_span(24, 0, 8), "Введите ");
  editorFinish();
}
