// Serial letters: the array's files accepted and refused, the selection typed
// by script, the placeholders replaced, and runs over the selected records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/dos.h"
#include "lib/screen.h"
#include "print/address_merge.h"
#include "print/dialogue.h"
#include "print/run_control.h"
#include "tests/print/address_array.h"
#include "tests/print/print_fixture.h"
#include "tests/support/program_run.h"

namespace {

// Each entry is name, kind, key and length. НОМ and ФАМ form the key part of 5 + 20 = 25 bytes,
// ГОРОД and ИМЯ the data part of 12 + 6 = 18. The numbers 25 and 18 in the tests below come from
// here and must change with it.
const std::vector<TestField> letterFields = {
    {"НОМ", 1, 1, 5}, {"ФАМ", 0, 1, 20}, {"ГОРОД", 0, 0, 12}, {"ИМЯ", 0, 0, 6}};

// The open array, the message and the two hooks are global, so they are cleared after each test. A
// hook left set would go on running in later tests.
struct MergeTest : ::testing::Test, PrintFixture {
  void SetUp() override { setUp(); }
  void TearDown() override {
    closeAddressArray();
    clearPrintMessage();
    selectionKeyAwaited = nullptr;
    continueWaitShown = nullptr;
  }
  bool messageFour() { return screen_shows("Ошибка в адресном массиве!"); }
  void open(const std::vector<std::vector<std::string>>& records, const std::vector<TestField>& fields = letterFields) {
    writeArray(dir + "/ADR", fields, records);
    ASSERT_EQ(openMergeArray("ADR"), 0);
  }
  // The records the typed selection lets through, by their first value.
  std::vector<std::string> selected(const std::string& script) {
    // The keys must be queued before selectRecords, which reads them; a rest in the queue means
    // that the dialogue ended earlier than the script expected. The value shown for a record is
    // mergeFields[1], which is ФАМ for letterFields, so the array needs at least two fields.
    // endSelection comes last so that the next script starts from a finished run.
    keys(script);
    selectRecords();
    EXPECT_EQ(kbd_script_left(), 0);
    std::vector<std::string> out;
    while (nextSelectedRecord() == 1) {
      const uint8_t* v;
      int n = fieldValue(mergeFields[1], &v);
      out.push_back(utf8(std::string(reinterpret_cast<const char*>(v), n)));
    }
    endSelection();
    return out;
  }
  std::string substituted(const std::string& s) {
    // Substitution works in place and may lengthen the line, hence a buffer of full size whatever
    // the length of s. The copy has no check, so s must fit the buffer. The text is passed with
    // its length and carries no closing 0.
    char buffer[LINE_BUFFER_SIZE + 8];
    std::memcpy(buffer, s.data(), s.size());
    int len = static_cast<int>(s.size());
    substituteFields(buffer, &len, LINE_BUFFER_SIZE);
    return std::string(buffer, len);
  }
};

const std::vector<std::vector<std::string>> threeRecords = {
    {"1", "Иванов", "Москва", "Павел"}, {"2", "Петров", "Тула", "Иван"}, {"3", "Ивлев", "Омск", "Анна"}};

TEST_F(MergeTest, StartFailuresGiveMessageFour) {
  auto form = formBytes(letterFields);
  // form, inx and dat are a matching, valid set for three records. The cases start from it and
  // bring in their damage, so a refusal can be traced to the change.
  std::string inx = le16(25) + le16(3) + partBytes(letterFields, threeRecords, 1);
  std::string dat = le16(18) + le16(3) + partBytes(letterFields, threeRecords, 0);
  auto withField = [&](TestField f) { return formBytes({f, {"ГОРОД", 0, 0, 12}, {"ИМЯ", 0, 0, 6}}); };
  // Five bytes of item header are skipped and 38 of the 39 descriptor bytes are taken, with the
  // length field saying 38 as well. The item is consistent in itself and just has the wrong size.
  std::string item38 = std::string{1, 0, 0} + le16(38) + fieldItem(letterFields[0], 0).substr(5, 38);
  std::string noZero = fieldItem(letterFields[0], 0);
  // Fills all 15 bytes of the name, which begin after the five-byte header, so no 0 ends it.
  std::memset(noZero.data() + 5, 'N', 15);
  struct Case {
    const char* name;
    std::string frm, inx, dat;  // "-": the file is missing
  } cases[] = {
      {"no form file", "-", inx, dat},
      {"no index file", form, "-", dat},
      {"no data file", form, inx, "-"},
      {"short index header", form, inx.substr(0, 3), dat},
      {"short data header", form, inx, dat.substr(0, 2)},
      {"count 0", form, le16(25) + le16(0), le16(18) + le16(0)},
      {"negative count", form, le16(25) + le16(0xFFFF) + inx.substr(4), dat},
      {"count beyond the index file", form, le16(25) + le16(4) + inx.substr(4), dat},
      {"count beyond the data file", form, inx, dat.substr(0, 4 + 18 * 2)},
      {"key length differing from the form", form, le16(24) + inx.substr(2), dat},
      {"data length differing from the form", form, inx, le16(19) + dat.substr(2)},
      {"item type 2", form + std::string{2, 0, 0} + le16(1) + "x", inx, dat},
      {"field item of 38 bytes", form + item38, inx, dat},
      {"name without 0", noZero + form.substr(10), inx, dat},
      {"field length 0", withField({"НОМ", 1, 1, 0}), inx, dat},
      {"field length 300", withField({"ФАМ", 0, 1, 300}), inx, dat},
      {"number field of 12", withField({"НОМ", 1, 1, 12}), inx, dat},
      {"cut form file", form.substr(0, form.size() - 7), inx, dat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without removal a file of the previous case would stand in for one that this case wants
    // missing.
    std::filesystem::remove(dir + "/adr.frm");
    std::filesystem::remove(dir + "/adr.inx");
    std::filesystem::remove(dir + "/adr.dat");
    if (c.frm != "-") write_file(dir + "/adr.frm", c.frm);
    if (c.inx != "-") write_file(dir + "/adr.inx", c.inx);
    if (c.dat != "-") write_file(dir + "/adr.dat", c.dat);
    // The message of the previous case would otherwise still be on the screen and satisfy the
    // check.
    clearPrintMessage();
    EXPECT_EQ(openMergeArray("ADR"), -1);
    EXPECT_TRUE(messageFour());
    EXPECT_FALSE(addressArrayOpen());
  }
}

TEST_F(MergeTest, ArrayInADirectoryWithADotOpensItsOwnFiles) {
  std::filesystem::create_directory(dir + "/TAR.VEL");
  writeArray(dir + "/TAR.VEL/ADR", letterFields, threeRecords);
  // The dot in the directory name must not be taken for the start of an extension: .frm, .inx and
  // .dat belong after ADR.
  ASSERT_EQ(openMergeArray("C:\\TAR.VEL\\ADR"), 0);
  EXPECT_EQ(mergeFields.size(), 4u);
  // ГОРОД is the first data field. Offsets count through the key part first, so it starts at 5 +
  // 20.
  EXPECT_EQ(mergeFields[2].offset, 25);  // data fields after the key part
}

TEST_F(MergeTest, DamagedArraysNeverCrashAndEndInBoundedTime) {
  writeArray(dir + "/ADR", letterFields, threeRecords);
  const std::string frm = read_file(dir + "/ADR.frm"), inx = read_file(dir + "/ADR.inx");
  // 38, 39 and 40 lie around the length of a field item; 0 and 0xFF are the ends of the byte
  // range.
  const uint8_t values[] = {0, 1, 2, 9, 10, 38, 39, 40, 79, 80, 0x7F, 0xFF};
  for (int file = 0; file < 2; ++file) {
    const std::string& base = file == 0 ? frm : inx;
    for (size_t at = 0; at < base.size(); ++at)
      for (uint8_t v : values) {
        // Starts from the intact bytes each time, so exactly one position is tried with one value
        // and damage does not add up.
        std::string damaged = base;
        damaged[at] = static_cast<char>(v);
        write_file(dir + (file == 0 ? "/ADR.frm" : "/ADR.inx"), damaged);
        auto start = std::chrono::steady_clock::now();
        int r = openMergeArray("ADR");
        // Some changes leave a usable array, so the result itself is not checked. Opening must be
        // quick, and the reading loop below must come to an end.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        // An opened array reads its records or fails cleanly.
        if (r == 0)
          while (nextSelectedRecord() == 1) {
          }
        closeAddressArray();
      }
    // The intact file goes back before the other one is damaged.
    write_file(dir + (file == 0 ? "/ADR.frm" : "/ADR.inx"), base);
  }
}

TEST_F(MergeTest, SelectionTypedByScript) {
  // Two values are given per record; the data fields are filled with zeros. The numbers are stored
  // as text, some with a blank or a sign, so that a comparison by value differs from one by
  // characters.
  open({{"10", "Иванов"}, {"20", "Петров"}, {"3", "Ив"}, {"2", "Ия"}, {"4", "иванов"}, {" -7", "a-b"}, {"+1", "a*b"},
        {"5", "[x"}, {"6", "x\\"}});
  const std::string anyName = " F1 Enter";  // "и", no condition on the name
  // A number field's script picks relations by key and ends with F3. For "<5 и >1", F3 is <, F1
  // joins and F4 is >, which lets 3, 2 and 4 through. Backslashes are escaped twice, once for C++
  // and once for the key script: four in the source are one typed. Patterns respect case, so
  // иванов does not match Ив*.
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> expected;
  } cases[] = {
      {"=10 или =20", "F1 \"10\" Enter F2 F1 \"20\" Enter F3" + anyName, {"Иванов", "Петров"}},
      {"<5 и >1", "F3 \"5\" Enter F1 F4 \"1\" Enter F3" + anyName, {"Ив", "Ия", "иванов"}},
      {"<>10 и <=4", "F2 \"10\" Enter F1 F5 \"4\" Enter F3" + anyName, {"Ив", "Ия", "иванов", "a-b", "a*b"}},
      {">=20", "F6 \"20\" Enter F3" + anyName, {"Петров"}},
      {"blanks and a sign", "F3 \"0\" Enter F3" + anyName, {"a-b"}},
      {"plus sign", "F1 \"1\" Enter F3" + anyName, {"a*b"}},
      {"Ив*, case differing", "F7 F1 \"Ив*\" Enter F3", {"Иванов", "Ив"}},
      {"И?", "F7 F1 \"И?\" Enter F3", {"Ив", "Ия"}},
      {"list", "F7 F1 \"[ИП]*ов\" Enter F3", {"Иванов", "Петров"}},
      {"range", "F7 F1 \"[А-Я]*\" Enter F3", {"Иванов", "Петров", "Ив", "Ия"}},
      {"escaped - in a list", "F7 F1 \"a[\\\\-]b\" Enter F3", {"a-b"}},
      {"- and * listed", "F7 F1 \"a[*-]b\" Enter F3", {"a-b", "a*b"}},
      {"\\*", "F7 F1 \"a\\\\*b\" Enter F3", {"a*b"}},
      {"unclosed [", "F7 F1 \"[x\" Enter F3", {"[x"}},
      {"final \\", "F7 F1 \"x\\\\\" Enter F3", {"x\\"}},
      {"text или", "F7 F1 \"Ив\" Enter F2 \"Ия\" Enter F3", {"Ив", "Ия"}},
      {"F7 at once joined with или", "F7 F2 \"Ив*\" Enter F3",
       {"Иванов", "Петров", "Ив", "Ия", "иванов", "a-b", "a*b", "[x", "x\\"}},
      {"no conditions at all", "F7 F1 Enter", {"Иванов", "Петров", "Ив", "Ия", "иванов", "a-b", "a*b", "[x", "x\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(selected(c.script), c.expected);
  }
}

// The value has no b, so a matcher that retried the positions of all stars in combination would go
// through an astronomical number of splits before giving up. The second pattern is its matching
// counterpart, so quick refusal alone does not pass.
TEST(RecordMatch, BacktrackingPatternEndsWithinASecond) {
  std::string value(255, 'a');
  auto start = std::chrono::steady_clock::now();
  const char* p = "*a*a*a*a*a*a*a*a*a*b";
  // Pattern and value are passed with their lengths. A value may fill its field and have no 0
  // behind it.
  EXPECT_FALSE(patternMatches(p, static_cast<int>(std::strlen(p)), reinterpret_cast<const uint8_t*>(value.data()), 255));
  const char* q = "*a*a*a*a*a*a*a*a*a*";
  EXPECT_TRUE(patternMatches(q, static_cast<int>(std::strlen(q)), reinterpret_cast<const uint8_t*>(value.data()), 255));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(MergeTest, Substitution) {
  // ИМЯ holds exactly its 6 bytes, without 0.
  open({{"7", "Иванов", "Новосибирск", "Никола"}, {"8", "Ли", "a&ФАМ&b", "Ян"}});
  ASSERT_EQ(nextSelectedRecord(), 1);
  const std::string hard(2, '\xFF');
  // A longer value first uses up blanks behind the placeholder but leaves one. &ФАМ& is 5 bytes
  // and Иванов 6, so one of two blanks goes. &ГОРОД& grows from 7 to 11 bytes: two of three blanks
  // go and дом moves right by the remaining two. A shorter value pulls the rest of the line left.
  struct Case {
    const char* name;
    std::string line, expected;  // stored bytes
  } cases[] = {
      {"no such field", cp866("&ФИО& и &ФАМ&"), cp866("&ФИО& и Иванов")},
      {"single & before a placeholder", cp866("A & B &ФАМ& C"), cp866("A & B &ФАМ& C")},
      {"longer value over a run of blanks", cp866("&ФАМ&  дом"), cp866("Иванов дом")},
      {"one blank kept before the next word", cp866("&ГОРОД&   дом"), cp866("Новосибирск дом")},
      {"longer value pushing the text", cp866("&ФАМ& дом"), cp866("Иванов дом")},
      {"longer value over hard blanks", cp866("&ФАМ&") + hard + hard + "x", cp866("Иванов") + hard + "\xFF" + "x"},
      {"shorter value closes up", cp866("(&НОМ&)!"), cp866("(7)!")},
      {"key and data fields", cp866("&НОМ&/&ИМЯ&."), cp866("7/Никола.")},
      {"placeholder at the end", cp866("Дорогой &ИМЯ&"), cp866("Дорогой Никола")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(substituted(c.line), c.expected);
  }
  // Growth is cut at 255 bytes.
  std::string many, cut;
  // Thirty placeholders of 7 bytes are 210, within the limit before replacement; each value adds
  // 4, so the line outgrows it on the way.
  for (int i = 0; i < 30; ++i) many += cp866("&ГОРОД&");
  for (int i = 0; i < 23; ++i) cut += cp866("Новосибирск");
  // 23 values fill 253 bytes; the cut-off placeholder behind them stays text.
  EXPECT_EQ(substituted(many), cut + cp866("&Г"));
  // A value holding '&' is not scanned again.
  ASSERT_EQ(nextSelectedRecord(), 1);
  // The & that closes ГОРОД is used up, so the ФАМ& behind it has no opening sign and stays text.
  EXPECT_EQ(substituted(cp866("&ГОРОД&ФАМ&")), cp866("a&ФАМ&bФАМ&"));
}

// Kept outside the tests because the hooks are lambdas without captures and cannot reach a test's
// local variables. Each test clears it before use.
std::vector<std::string> shots;

// Cells [col, col + n) of row r of a screen taken with screen_text.
std::string cells(const std::string& screen, int r, int col, int n) {
  // Skips r newlines to find the row.
  size_t at = 0;
  for (int i = 0; i < r; ++i) at = screen.find('\n', at) + 1;
  std::string row = screen.substr(at, screen.find('\n', at) - at);
  std::vector<std::string> glyphs;
  for (size_t i = 0; i < row.size();) {
    // The lead byte gives the length of the UTF-8 character. Counting glyphs makes col a screen
    // column; a byte index would drift with the first frame character.
    size_t len = (row[i] & 0x80) == 0 ? 1 : (row[i] & 0xE0) == 0xC0 ? 2 : (row[i] & 0xF0) == 0xE0 ? 3 : 4;
    glyphs.push_back(row.substr(i, len));
    i += len;
  }
  std::string out;
  for (int c = col; c < col + n && c < static_cast<int>(glyphs.size()); ++c) out += glyphs[c];
  return out;
}

TEST_F(MergeTest, SelectionWindowBarsJoinersAndScrolling) {
  std::vector<TestField> six;
  for (int i = 1; i <= 5; ++i) six.push_back({"К" + std::to_string(i), 1, 1, 3});
  six.push_back({"ТЕКСТ", 0, 1, 255});
  open({{"1", "2", "3", "4", "5", std::string(255, 'z')}}, six);
  shots.clear();
  // Runs while a key is awaited, so shots[n] shows the screen after n keys, with shots[0] before
  // the first.
  selectionKeyAwaited = [] { shots.push_back(screen_text()); };
  // К1 = 1 и = 2 конец; К2 или, К3 и, К4 и, К5 или with F7 at once; ТЕКСТ
  // (joined with и) gets 100 letters typed, of which 79 are taken.
  keys("F1 \"1\" Enter F1 F1 \"2\" Enter F3 F2 F7 F1 F7 F1 F7 F2 F7 F1 \"" + std::string(100, 'y') + "\" Enter F3");
  selectRecords();
  ASSERT_EQ(kbd_script_left(), 0);
  // 17 keys lead up to the text value, then come 100 letters and Enter, then the closing F3.
  // Letters beyond the limit still count as keys. The indexes below follow from this order:
  // shots[3] is after F1, 1 and Enter, shots[8] after К1 was ended, shots[9] after the F2 that
  // joins К2.
  ASSERT_EQ(shots.size(), 17u + 101u + 1u);
  // The relation bar, the field name in the window's first line.
  EXPECT_EQ(cells(shots[0], 22, 0, 4), "F1 =");
  EXPECT_EQ(cells(shots[0], 22, 27, 5), "F2 <>");
  EXPECT_EQ(cells(shots[0], 23, 27, 5), "F5 <=");
  EXPECT_EQ(cells(shots[0], 24, 0, 8), "F7 конец");
  EXPECT_EQ(cells(shots[0], 5, 0, 2), "┌─");
  EXPECT_EQ(cells(shots[0], 6, 0, 4), "│К1:");
  // The joiner bar of a number field; then the field joiner bar without конец.
  EXPECT_EQ(cells(shots[3], 22, 0, 33), "F1 и                       F2 или");
  EXPECT_EQ(cells(shots[3], 22, 54, 8), "F3 конец");
  EXPECT_EQ(cells(shots[8], 22, 0, 33), "F1 и                       F2 или");
  EXPECT_EQ(cells(shots[8], 22, 54, 2), "  ");
  // Relations and joiners written without their leading blank; "или" on the
  // line between the fields.
  EXPECT_EQ(cells(shots[9], 6, 0, 13), "│К1:=1  и=2  ");
  EXPECT_EQ(cells(shots[9], 7, 0, 4), "│или");
  EXPECT_EQ(cells(shots[9], 8, 0, 4), "│К2:");
  // The sixth field scrolls the window: К1 is gone, the frame stays.
  const std::string& last = shots.back();
  EXPECT_EQ(last.find("К1:"), std::string::npos);
  EXPECT_NE(last.find("│К2:"), std::string::npos);
  // The long value scrolls inside its window line, never over the frame.
  for (int r = 6; r <= 18; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(cells(last, r, 0, 1), "│");
    EXPECT_EQ(cells(last, r, 79, 1), "│");
  }
  // At least 77 letters stand side by side in the window line, although 79 were accepted; the next
  // check reads the stored pattern.
  EXPECT_NE(last.find(std::string(77, 'y')), std::string::npos);
  EXPECT_EQ(std::string(mergeFields[5].conditions[0].pattern), std::string(79, 'y'));
  EXPECT_EQ(mergeFields[0].conditions.size(), 2u);
  EXPECT_EQ(mergeFields[1].joiner, joinOr);
  EXPECT_EQ(mergeFields[2].joiner, joinAnd);
  EXPECT_EQ(mergeFields[5].joiner, joinAnd);
}

// A value that fills its field is shown whole while it is typed and after it.
TEST_F(MergeTest, AValueFillingItsFieldIsShownFromItsStart) {
  open({{"300000"}}, {{"ИНД", 1, 1, 6}});
  shots.clear();
  selectionKeyAwaited = [] { shots.push_back(screen_text()); };
  keys("F6 \"300000\" Enter F3");
  selectRecords();
  ASSERT_EQ(kbd_script_left(), 0);
  ASSERT_GE(shots.size(), 8u);
  // F6 and six digits are seven keys, hence shots[7]. The width 13 is the frame, ИНД, the colon,
  // two signs and six digits.
  EXPECT_EQ(cells(shots[7], 6, 0, 13), "│ИНД:>=300000");  // at Enter, the sixth digit typed
  EXPECT_EQ(cells(shots.back(), 6, 0, 13), "│ИНД:>=300000");
  endSelection();
}

int waits = 0;

TEST_F(MergeTest, RunsOverTheSelectedRecords) {
  open(threeRecords);
  printJob.copies = 2;
  waits = 0;
  continueWaitShown = [] { ++waits; };
  // F7 on НОМ, "Ив*" on ФАМ: Иванов and Ивлев; F2 before both copies of Ивлев.
  keys("F7 F1 \"Ив*\" Enter F3");
  // Two waits for three selected-or-skipped records: none before the first letter, none for
  // Петров, who is passed over, and one before each copy of the second letter.
  keysLater({KEY_F2, KEY_F2});
  int r = 0;
  // The selection script is read inside printFile; the test does not call selectRecords itself.
  std::string out = printFile(cp866(doc({"Уважаемая &ИМЯ& &ФАМ&!"})), &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(kbd_script_left(), 0);
  std::string first = cp866("Уважаемая Павел Иванов!") + "\r\n\r\n\r\n\r\n",
              second = cp866("Уважаемая Анна Ивлев!") + "\r\n\r\n\r\n\r\n";
  // Copies follow each other record by record: both letters to Иванов come before the first to
  // Ивлев.
  EXPECT_EQ(utf8(out), utf8(first + first + second + second));
  // Reading starts again at the first record for the next run.
  EXPECT_EQ(nextSelectedRecord(), 1);
}

TEST_F(MergeTest, F3AtTheWaitEndsTheRun) {
  open(threeRecords);
  printJob.copies = 2;
  waits = 0;
  continueWaitShown = [] { ++waits; };
  keys("F7 F1 \"Ив*\" Enter F3");
  keysLater({KEY_F3});
  int r = 0;
  printFile(cp866(doc({"&ФАМ&"})), &r);
  EXPECT_EQ(r, -1);
  // The copies of the first record need no wait, so F3 answers the one before the second record
  // and nothing further is asked.
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(kbd_script_left(), 0);
}

TEST_F(MergeTest, PageRangeEndingEarlyPrintsTheFirstRecordOnly) {
  open(threeRecords);
  printJob.lastPage = 1;
  keys("F7 F1 Enter");
  int r = 0;
  std::string out = printFile(cp866(doc({"&ФАМ&", "a", "b", "c", "d", "e"})), &r);
  // The six-line letter goes past page 1, and the stop ends the whole run, not just this record's
  // letter.
  EXPECT_EQ(r, PRINT_STOP);
  EXPECT_EQ(utf8(out).find("Петров"), std::string::npos);
  EXPECT_EQ(utf8(out).find("Иванов"), 0u);
}

TEST_F(MergeTest, ARecordThatCannotBeReadEndsTheRun) {
  open(threeRecords);
  // Leaves the header, one whole record and 5 of the 18 bytes of the second. The cut comes after
  // opening, because a file this short would be refused there. The first record can still be read,
  // so the failure arises in the middle of the run.
  truncate((dir + "/ADR.dat").c_str(), 4 + 18 + 5);
  keys("F7 F1 Enter");
  int r = 0;
  printFile(cp866(doc({"&ФАМ&"})), &r);
  EXPECT_EQ(r, RUN_ARRAY_FAILED);
}

// The whole program: a data file shortened after the start is message 4, a
// key, and exit code 255.
TEST(MergeProgram, DataFileShortenedAfterTheStartEndsWith255) {
  harness_reset();
  // Static because the hook below has no captures; it is assigned separately so that a repeated
  // run gets its new sandbox.
  static std::string dir;
  dir = sandbox_drives();
  write_file(dir + "/LETTER.TXT", cp866(doc({"&ФАМ&"})));
  writeArray(dir + "/ADR", letterFields, threeRecords);
  static bool shortened;
  static bool messageSeen;
  shortened = messageSeen = false;
  // The first selection key is awaited after the program has opened and accepted the array, which
  // is the moment the file has to shrink. The flag keeps it to one cut and later proves that the
  // hook ran.
  selectionKeyAwaited = [] {
    if (!shortened) truncate((dir + "/ADR.dat").c_str(), 4 + 18 + 5);
    shortened = true;
  };
  continueWaitShown = nullptr;
  // Output to a file, F7, the selection, then the key after message 4; the
  // message stands on row 20 until that key.
  ProgramRun r = run_program(printMain, {"LETTER.TXT", "C:\\ADR"}, "F1 Down Down \"OUT.PRN\" Enter F7 F7 F1 Enter Esc",
                             "TR-PRINT.EXE");
  // This test does not use the MergeTest fixture, so no TearDown clears the hook or closes the
  // array; both are done by hand.
  selectionKeyAwaited = nullptr;
  EXPECT_TRUE(shortened);
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(kbd_script_left(), 0);
  closeAddressArray();
}

}  // namespace
