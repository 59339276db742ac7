// The forms of F5–F8: field rules, the checks on leaving, the save question
// and what reaches the block copy; a block whose fields are outside input.
#include <functional>

#include "lib/keyboard.h"
#include "lib/platform.h"
#include "tests/setup/setup_fixture.h"

namespace {

std::string times(int n, const std::string& s) {
  // The blank goes in only once there is text before it, so n = 0 gives an empty string and n = 2
  // gives "Down Down" without a blank at either end.
  std::string out;
  for (int i = 0; i < n; ++i) out += (out.empty() ? "" : " ") + s;
  return out;
}
std::string downs(int n) { return times(n, "Down"); }
// Ten presses are enough for the numbers and paths used here, and those left over on an emptied
// field do not ring. The title line is longer and gets its own count.
const std::string clear = times(10, "Del");

std::string last_message() {
  std::string s;
  // The text lies between the box's side columns, one character in the low byte of each cell; the
  // padding is cut off afterwards.
  for (int j = 2; j < pop.cols - 3; ++j) s += static_cast<char>(pop.line[1][j] & 0xFF);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return utf8(s);
}

// Each test changes block, plays a script through one section with run() and looks at setup.block.
// A section returns 1 when changes were accepted and 0 when there were none or they were declined.
class Forms : public SetupTest {
 public:
  int run(SetupSection section, const std::string& script) {
    // The sections start from block as it is at this moment, so a test must set its special values
    // before calling run().
    prepare_sections(block);
    keys(script);
    int r = section();
    // A script must fit the form's questions exactly. If the form leaves early, keys remain and
    // this fails, while the result is still returned for the caller's own check.
    EXPECT_EQ(kbd_script_left(), 0) << "every key was read";
    return r;
  }
  int16_t word(int i) { return doc_param(setup.block, i); }
};

TEST_F(Forms, DocumentFieldsTakeOnlyWhatTheirRulesAllow) {
  struct Case {
    // The row in the form, reached with that many Down presses; it is not the index of the word in
    // docParams.
    int field;
    const char* typed;
    bool taken;
    std::function<void(Forms&)> check;
  };
  // The spacings are two words typed as one fraction, and both parts must be there: "2" and
  // "1/2/3" are refused, and so is a zero below the line. 32767 is the largest value a signed word
  // holds, so "32767/9" is taken and "40000/1" is not.
  const Case cases[] = {
      {0, "0", false, nullptr},
      {0, "20", true, [](Forms& f) { EXPECT_EQ(f.word(DOC_LINES_PER_PAGE), 20); }},
      {4, "40", true, [](Forms& f) { EXPECT_EQ(f.word(DOC_RIGHT_BORDER), 40); }},
      {6, "2/3", true, [](Forms& f) { EXPECT_EQ(f.word(DOC_SPACING_NUM), 2); EXPECT_EQ(f.word(DOC_SPACING_DEN), 3); }},
      {6, "1/0", false, nullptr},
      {6, "2", false, nullptr},
      {6, "1/2/3", false, nullptr},
      {6, "40000/1", false, nullptr},
      {11, "32767/9", true, [](Forms& f) { EXPECT_EQ(f.word(DOC_MARGIN_SPACING_NUM), 32767); }},
      {7, "-2", true, [](Forms& f) { EXPECT_EQ(f.word(DOC_TITLE_MODE), -2); }},
      {7, "-", false, nullptr},
      {7, "1-", false, nullptr},
      {7, "--", false, nullptr},
      {7, "0", false, nullptr},
      {8, "-", false, nullptr},
      {9, "2", true, [](Forms& f) { EXPECT_EQ(f.word(DOC_NUMBERED_LINE_MANNER), 2); }},
      {9, "-3", false, nullptr},
      {10, "*", true, [](Forms& f) { EXPECT_EQ(f.word(DOC_NUMBER_CHAR), '*'); }},
      {12, "Стр. #", true, [](Forms&) { EXPECT_EQ(std::string(setup.block.numberedTitleLine), cp866("Стр. #")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    harness_reset();
    std::string enter = downs(c.field) + " " + clear + " \"" + c.typed + "\"";
    if (c.taken) {
      // The first Esc leaves the form and the "Д" answers the save question, which comes because
      // the value has changed.
      EXPECT_EQ(run(document_parameters, enter + " Esc \"Д\""), 1);
      EXPECT_EQ(bell_count, 0);
      c.check(*this);
    } else {
      // Refused: the bell, and the same field again, where the old value is put back.
      std::string shown = c.field == 6 ? "1/1" : c.field == 0 ? "71" : "-1";
      EXPECT_EQ(run(document_parameters, enter + " Esc " + clear + " \"" + shown + "\" Esc"), 0);
      EXPECT_EQ(bell_count, 1);
    }
  }
}

TEST_F(Forms, DocumentChecksSendTheUserBackToTheirField) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> words;  // values that do not fit together
    std::string message;
    int field;
    std::string fix;  // typed where the cursor went back to
    std::pair<int, int> fixed;
  };
  const Case cases[] = {
      {"left border 10, right border 10", {{DOC_LEFT_BORDER, 10}, {DOC_RIGHT_BORDER, 10}},
       "Правая граница должна быть больше левой!", 3, "1", {DOC_LEFT_BORDER, 1}},
      {"margins above the page", {{DOC_LINES_PER_PAGE, 20}, {DOC_TOP_MARGIN, 15}, {DOC_BOTTOM_MARGIN, 6}},
       "Сумма строк верхнего и нижнего полей превышает число строк на страницe!", 1, "14", {DOC_TOP_MARGIN, 14}},
      {"the red line outside the borders", {{DOC_INDENT, 70}}, "Позиция красной строки вне границ строки!", 5, "67",
       {DOC_INDENT, 67}},
      {"a title at -1 with no bottom margin", {{DOC_BOTTOM_MARGIN, 0}},
       "В нижнем поле нет места для данной титульной строки!", 8, "0", {DOC_NUMBERED_LINE_PLACE, 0}},
      {"a title at 3 with a top margin of 2", {{DOC_TOP_MARGIN, 2}, {DOC_NUMBERED_LINE_PLACE, 3}},
       "В верхнем поле нет места для данной титульной строки!", 8, "2", {DOC_NUMBERED_LINE_PLACE, 2}},
  };
  // The rows of the fields: word i's field is i, but for the fractions' second words.
  const int fieldOfWord[] = {0, 1, 2, 3, 4, 5, 6, -1, 7, 8, 9, 10, 11, -1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigBlock bad = block;
    for (auto [w, v] : c.words) set_doc_param(bad, w, v);
    // Starts outside the range of fields, so a check that reported no field could not pass by
    // chance.
    int field = -1;
    // The rule is first tried directly on the words, then once more through the form, where the
    // same message must send the cursor back.
    const char* message = document_check(bad.docParams, &field);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(utf8(message), c.message);
    EXPECT_EQ(field, c.field);

    // Typed into the form: the message, then the cursor in that field.
    std::string make;
    // The field where the cursor stands. The words of a case must be listed in rising order of
    // fields, as downs() gives nothing for a negative distance.
    int at = 0;
    for (auto [w, v] : c.words) {
      int f = fieldOfWord[w];
      make += " " + downs(f - at) + " " + clear + " \"" + std::to_string(v) + "\"";
      at = f;
    }
    harness_reset();
    // Esc sets off the check, Enter closes its message, and the fix is typed with no cursor key
    // before it. It would land in another field if the form had not moved the cursor by itself.
    EXPECT_EQ(run(document_parameters, make + " Esc Enter " + clear + " \"" + c.fix + "\" Esc \"Д\""), 1);
    EXPECT_EQ(bell_count, 1) << "the message box rang";
    EXPECT_EQ(word(c.fixed.first), c.fixed.second);
  }
}

TEST_F(Forms, DocumentSaveQuestionAndTheBytesItWrites) {
  // Nothing changed, or a value typed again as it was: no question.
  EXPECT_EQ(run(document_parameters, "Down Down Esc"), 0);
  harness_reset();
  EXPECT_EQ(run(document_parameters, "Down " + clear + " \"0\" Esc"), 0);

  // The title field is 256 bytes long, so 260 presses of Del empty it whatever it held.
  std::string change = clear + " \"50\" " + downs(12) + " " + times(260, "Del") + " \"Стр. #\" Esc";
  harness_reset();
  EXPECT_EQ(run(document_parameters, change + " \"Н\""), 0);
  EXPECT_EQ(block_bytes(setup.block), block_bytes(block));

  harness_reset();
  EXPECT_EQ(run(document_parameters, change + " \"Д\""), 1);
  std::string want = block_bytes(block);
  // Word 0 lies at bytes 222 and 223, low byte first. Fourteen words take 28 bytes, so the title
  // line follows at 250.
  want[222] = 50, want[223] = 0;
  std::string title = cp866("Стр. #");
  // The replacement has the same 256 bytes as the field, so nothing behind it moves, and the zeros
  // show that no rest of the old title stays after the new one.
  want.replace(250, 256, title + std::string(256 - title.size(), '\0'));
  EXPECT_EQ(block_bytes(setup.block), want);
}

TEST_F(Forms, PrintMannerProposesTheSecondColumnAndChecksIt) {
  ASSERT_EQ(doc_param(block, DOC_RIGHT_BORDER), 68);
  // One F1 leads from the normal manner to two columns and proposes the right border plus 2, here
  // 68 + 2 = 70.
  EXPECT_EQ(run(print_parameters, "Down F1 Esc \"Д\""), 1);
  EXPECT_EQ(setup.block.printParams.printManner, 70);
  EXPECT_NE(screen_row(6).find("в двух колоннах начальная позиция второй колонны: 70"), std::string::npos);

  harness_reset();
  // 127 and 0 are refused with a bell each and the cursor stays in the field; 50 is the value that
  // is stored.
  EXPECT_EQ(run(print_parameters, "Down F1 " + clear + " \"127\" Enter " + clear + " \"0\" Enter " + clear + " \"50\" Esc \"Д\""), 1);
  EXPECT_EQ(bell_count, 2);
  EXPECT_EQ(setup.block.printParams.printManner, 50);

  // Cycling back to "нормально" stores 0 whatever column was entered.
  block.printParams.printManner = 50;
  harness_reset();
  EXPECT_EQ(run(print_parameters, "Down " + clear + " \"60\" F1 F1 Esc \"Д\""), 1);
  EXPECT_EQ(setup.block.printParams.printManner, 0);
  harness_reset();
  EXPECT_EQ(run(print_parameters, "Down F1 Esc \"Д\""), 1);
  EXPECT_EQ(setup.block.printParams.printManner, PRINT_MANNER_EVEN_ODD);

  // A right border of 125 proposes 127, which cannot be left as it is.
  block.printParams.printManner = 0;
  // The proposal is 125 + 2 = 127, a value refused above. Enter rings and stays, but F1 can still
  // move on to the next manner.
  set_doc_param(block, DOC_RIGHT_BORDER, 125);
  harness_reset();
  EXPECT_EQ(run(print_parameters, "Down F1 Enter F1 Esc \"Д\""), 1);
  EXPECT_EQ(bell_count, 1);
  EXPECT_EQ(setup.block.printParams.printManner, PRINT_MANNER_EVEN_ODD);
}

TEST_F(Forms, PrintTogglesStylesAndPrinterFile) {
  ASSERT_EQ(block.printParams.printSwitches, 0x03);
  // Other keys on an F1 field ring the bell.
  std::string script = "Down Down F1 \"x\" Ctrl+A Down F1 Down F1 Down Down \"TESTPRN\" Down F1 Down F1 Down F1 F1 Down F1 "
                       "Down F1 F1 F1 Esc \"Д\"";
  EXPECT_EQ(run(print_parameters, script), 1);
  EXPECT_EQ(bell_count, 2);
  const PrintParams& p = setup.block.printParams;
  // Two of the three switches were on at the start, so pressing F1 once on each turns those off
  // and leaves the third alone set.
  EXPECT_EQ(p.printSwitches, PRINT_INDEX);
  // Nine bytes are compared, the seven of the name and two zeros, because a plain string
  // comparison would stop at the first zero.
  EXPECT_EQ(std::string(p.printerFile, 9), std::string("TESTPRN\0\0", 9));
  EXPECT_EQ(p.firstLineStyle[0], 0x05);
  EXPECT_EQ(p.nextLineStyle[0], 0x06);
  EXPECT_EQ(p.firstLineStyle[1], 0x01) << "three presses go round";
  EXPECT_EQ(screen_span(14, 23, 13), "центрированно");

  // The numbers' ranges.
  harness_reset();
  // In the offset field 256 is refused and 255 taken; five rows further down the contents depth
  // refuses 0 and takes 3.
  EXPECT_EQ(run(print_parameters, clear + " \"256\" Enter " + clear + " \"255\" " + downs(5) + " " + clear +
                                      " \"0\" Enter " + clear + " \"3\" Esc \"Д\""),
            1);
  EXPECT_EQ(bell_count, 2);
  EXPECT_EQ(setup.block.printParams.printOffset, 255);
  EXPECT_EQ(setup.block.printParams.contentsDepth, 3);
}

TEST_F(Forms, DirectoriesMustBeAbsoluteNames) {
  // The root is taken as it is; a lower-case drive letter is stored upper case.
  EXPECT_EQ(run(disk_placement, "\"e\" Down " + clear + " \"\\\\\" Esc \"Д\""), 1);
  EXPECT_EQ(setup.block.programDir.drive, 'E');
  EXPECT_EQ(std::string(setup.block.programDir.path), "\\");

  struct Case {
    int field;
    const char* path;
  };
  // A path with a dot, one that does not begin at the root, and one that ends in a backslash.
  const Case refused[] = {{1, "\\\\TARVEL.V2"}, {3, "TARVEL"}, {5, "\\\\A\\\\"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.path);
    harness_reset();
    EXPECT_EQ(run(disk_placement, downs(c.field) + " " + clear + " \"" + c.path + "\" Esc Enter " + clear +
                                      " \"\\\\DATA\" Esc \"Д\""),
              1);
    EXPECT_EQ(bell_count, 1) << "the message box rang";
    // Drive and path fields alternate, so the odd path fields 1, 3 and 5 divided by 2 give the
    // directories 0, 1 and 2.
    const ConfigDir* dirs[3] = {&setup.block.programDir, &setup.block.textDir, &setup.block.arrayDir};
    EXPECT_EQ(std::string(dirs[c.field / 2]->path), "\\DATA");
    // The path put back as it was: nothing changed, so the message is the last box.
    harness_reset();
    // Must be the path that the starting block holds for that directory. Any other text would
    // count as a change, bring up the save question and replace the box that is read below.
    const char* old = c.field == 3 ? "\\\\LETTERS" : "\\\\TARVEL";
    EXPECT_EQ(run(disk_placement, downs(c.field) + " " + clear + " \"" + c.path + "\" Esc Enter " + clear + " \"" + old +
                                      "\" Esc"),
              0);
    EXPECT_EQ(last_message(), "Директория задана  некорректно!");
  }

  // An emptied drive field is no drive.
  harness_reset();
  // Enter on the empty field rings and keeps the cursor there, so the "d" that follows is still
  // typed into the drive.
  EXPECT_EQ(run(disk_placement, "Del Enter \"d\" Esc \"Д\""), 1);
  EXPECT_EQ(bell_count, 1);
  EXPECT_EQ(setup.block.programDir.drive, 'D');
}

TEST_F(Forms, OtherSettingsKeepTheOtherFlagBits) {
  block.editorFlags = 0xF1;
  // Two presses bring the switch back to where it was, and the form then asks nothing.
  EXPECT_EQ(run(other_settings, "F1 F1 Esc"), 0);
  harness_reset();
  EXPECT_EQ(run(other_settings, "F1 Down F1 Down \"x\" F1 Esc \"Д\""), 1);
  EXPECT_EQ(bell_count, 1);
  // From 0xF1 the first field clears bit 0 and the second sets bit 1, giving 0xF2; the upper four
  // bits belong to no field here and must come through.
  EXPECT_EQ(setup.block.editorFlags, 0xF2);
  EXPECT_EQ(setup.block.documentFlag, 1);
  // The blank after the answer is part of the check: the word is padded to three cells.
  EXPECT_EQ(screen_span(14, 2, 13), "Документ: Да ");
}

TEST_F(Forms, AHostileBlockStaysWithinEveryField) {
  // The words take turns between the two ends of the signed 16-bit range, and the texts below are
  // filled to the last byte, with no closing zero for the form to stop at.
  for (int i = 0; i < CONFIG_DOC_PARAM_COUNT; ++i) set_doc_param(block, i, i % 2 ? -32768 : 32767);
  std::memset(block.numberedTitleLine, 'T', sizeof block.numberedTitleLine);
  std::memset(block.printParams.printerFile, 'P', sizeof block.printParams.printerFile);
  block.printParams.printManner = 200;
  std::memset(block.printParams.firstLineStyle, 0xFF, 12);
  block.printParams.printOffset = 0xFF, block.printParams.contentsDepth = 0xEE;
  for (ConfigDir* d : {&block.programDir, &block.textDir, &block.arrayDir}) std::memset(d, 0xFF, sizeof *d);
  // Must come after the memset above, which would overwrite it. The three directories thus try two
  // impossible drive bytes, 0 and 0xFF.
  block.programDir.drive = 0;
  block.documentFlag = 7, block.editorFlags = 0xFF;
  struct Case {
    const char* what;
    SetupSection section;
    int fields;
  };
  // The number is the count of fields in the form; a field added to a form must be counted here,
  // or the walk would stop short of the last one.
  const Case cases[] = {{"F5", document_parameters, 13}, {"F6", print_parameters, 31}, {"F7", disk_placement, 6},
                        {"F8", other_settings, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness_reset();
    // Through every field and out, End in each: nothing changes, nothing is asked.
    EXPECT_EQ(run(c.section, times(c.fields + 1, "End Down") + " Up Up Esc"), 0);
    EXPECT_EQ(block_bytes(setup.block), block_bytes(block));
  }
}

}  // namespace
