// TR-PRINT's dialogue driven by scripted keys: start values, window checks,
// messages and print runs into a file of the drive sandbox.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/clock.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/printer_port.h"
#include "lib/screen.h"
#include "print/dialogue.h"
#include "print/print_config.h"
#include "shell/config_block.h"
#include "tests/print/short_page_block.h"
#include "tests/support/harness.h"

namespace {

// Tests either call run for a whole session or call start alone and then the windows' own
// functions, because the screen is cleared when the dialogue ends. SetUp runs once per test, so
// tests that loop over cases call harness_reset themselves and go on using dir and the files
// already in it.
struct PrintDialogueTest : ::testing::Test {
  std::string dir;
  void SetUp() override {
    harness_reset();
    dir = sandbox_drives();
  }
  // Runs TR-PRINT on its arguments, the block handed over when given.
  // The start alone, so a test can look at the dialogue and call its parts.
  int start(std::vector<std::string> args, const ConfigBlock* block = nullptr) {
    // The callers list only the user's arguments; the program name goes in front, as a main
    // function would receive it.
    args.insert(args.begin(), "TR-PRINT");
    // A block adds two arguments, the offset and the descriptor number. Without one neither is
    // passed, and the program has to find its own start values.
    if (block) {
      // The block by an inherited descriptor, as the shell hands it: offset 0 of a file.
      std::string path = dir + "/block.bin";
      write_file(path, std::string(reinterpret_cast<const char*>(block), CONFIG_SIZE));
      int fd = ::open(path.c_str(), O_RDONLY);
      // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
      // in a function returning int.
      EXPECT_GE(fd, 0);
      args.push_back("0");
      args.push_back(std::to_string(fd));
    }
    // The pointers are taken after the last change to args, since a later insertion could move the
    // strings. They point into args and go stale when start returns. The closing null pointer is
    // not counted in the number of arguments.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return printStart(static_cast<int>(args.size()), argv.data());
  }
  int run(std::vector<std::string> args, const ConfigBlock* block = nullptr) {
    // A start that fails gives its own exit code and the loop is never entered.
    int code = start(std::move(args), block);
    return code != 0 ? code : dialogueLoop();
  }
  std::string file(const std::string& name) { return read_file(dir + "/" + name); }
  bool exists(const std::string& name) {
    FILE* f = std::fopen((dir + "/" + name).c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
  }
};


// Clears a field of up to 10 characters from its start.
const std::string CLR = "Home Del Del Del Del Del Del Del Del Del Del";
// F1 opens the output window, two Downs reach the file line, the quoted text is typed and Enter
// accepts it. The blank at the end lets further keys be appended directly.
const std::string TO_FILE = "F1 Down Down \"OUT.PRN\" Enter ";

TEST_F(PrintDialogueTest, StartScreenShowsWindowsStartValuesAndKeyBar) {
  write_file(dir + "/LETTER.TXT", "ABC\r\n");
  // The argument of shortPageBlock is the number of lines on a page, here 5.
  ConfigBlock b = shortPageBlock(5);
  b.printParams.printSwitches = PRINT_SINGLE_SHEETS | PRINT_CONTENTS;
  ASSERT_EQ(start({"LETTER.TXT", "-"}, &b), 0);
  EXPECT_EQ(screen_span(1, 2, 12), "ППП \"Тарвел\"");
  EXPECT_EQ(screen_span(1, 30, 11), "Версия 1.20");
  EXPECT_EQ(screen_span(1, 64, 15), "Велта \"Лирамон\"");
  EXPECT_TRUE(screen_shows("Программа печати документов"));
  EXPECT_TRUE(screen_shows("Куда выводить"));
  EXPECT_TRUE(screen_shows("Как выводить"));
  EXPECT_TRUE(screen_shows("Что выводить"));
  EXPECT_EQ(screen_span(7, 4, 10), "На принтер");
  // The marked colour shows the current choice; the line below it must have the normal colour, so
  // exactly these two are told apart.
  EXPECT_EQ(attr_at(7, 4), b.colourSet[COLOUR_MARKED]);
  EXPECT_EQ(attr_at(8, 4), b.colourSet[COLOUR_NORMAL]);
  EXPECT_EQ(screen_span(14, 4, 9), "Нормально");
  EXPECT_EQ(attr_at(14, 4), b.colourSet[COLOUR_MARKED]);
  // Inner rows of "Что выводить" start at screen row 7, column 37; values at 65.
  EXPECT_EQ(screen_span(7, 65, 2), "1 ");
  // The blanks after a value are part of the check: the rest of the field has to be empty.
  EXPECT_EQ(screen_span(8, 65, 9), "1        ");
  EXPECT_EQ(screen_span(9, 65, 9), "9999     ");
  EXPECT_EQ(screen_span(10, 65, 9), "1        ");
  EXPECT_EQ(screen_span(11, 65, 10), "1         ");
  EXPECT_EQ(screen_span(12, 38, 18), "Файл: LETTER.TXT  ");
  EXPECT_EQ(screen_span(13, 38, 21), "Дополнительные файлы:");
  EXPECT_EQ(screen_span(19, 2, 10), "Содержание");
  // The index switch is not among the two set in the block, so its place on the row stays blank.
  EXPECT_EQ(screen_span(19, 29, 6), "      ");
  EXPECT_EQ(screen_span(19, 56, 22), "На отдельных страницах");
  EXPECT_EQ(screen_row(21), std::string(80, '_'));
  EXPECT_EQ(screen_span(22, 0, 15), "F1Куда выводить");
  EXPECT_EQ(screen_span(22, 27, 14), "F2Как выводить");
  EXPECT_EQ(screen_span(23, 54, 24), "F6На отдельных страницах");
  EXPECT_EQ(screen_span(24, 0, 8), "F7Печать");
  EXPECT_EQ(screen_span(24, 60, 8), "F10Выход");
  // On the key bar the key's name and its text have different colours: "F7" starts at column 0,
  // "Печать" at column 2.
  EXPECT_EQ(attr_at(24, 0), b.colourSet[COLOUR_EXTRA_FRAME]);
  EXPECT_EQ(attr_at(24, 2), b.colourSet[COLOUR_MARKED]);

  // F4–F6 toggle the switches and their texts on row 19.
  keys("F4 F5 F6 F10");
  // Each key flips one start value: contents on to off, index off to on, single sheets on to off.
  // F10 then ends the loop with 0.
  EXPECT_EQ(dialogueLoop(), 0);
  EXPECT_FALSE(printJob.contents);
  EXPECT_TRUE(printJob.index);
  EXPECT_FALSE(printJob.singleSheets);
  EXPECT_EQ(bell_count, 0);
}

TEST_F(PrintDialogueTest, RowNineteenFollowsTheSwitchKeys) {
  write_file(dir + "/LETTER.TXT", "ABC\r\n");
  ConfigBlock b = shortPageBlock(5);
  ASSERT_EQ(start({"LETTER.TXT", "-"}, &b), 0);
  EXPECT_EQ(screen_row(19), std::string(80, ' '));
  keys("F4 F5 F6 F4 Esc");
  keys_at(100, "F10");
  EXPECT_EQ(dialogueLoop(), 0);
  EXPECT_EQ(bell_count, 1);  // Escape is no key of the dialogue
  // The loop has cleared the screen on its way out, so row 19 cannot be read after it. The
  // dialogue is started again, and the test takes the loop's place.
  ASSERT_EQ(start({"LETTER.TXT", "-"}, &b), 0);
  keys("F5 F6");
  for (int i = 0; i < 2; ++i) {
    // Does by hand what the loop does for F5 and F6: read a key, flip the switch, redraw the row.
    uint16_t k = dialogueKey();
    if (k == KEY_F5) printJob.index = !printJob.index;
    if (k == KEY_F6) printJob.singleSheets = !printJob.singleSheets;
    drawSwitches();
  }
  EXPECT_EQ(screen_span(19, 0, 29), std::string(29, ' '));
  EXPECT_EQ(screen_span(19, 29, 6), "Индекс");
  EXPECT_EQ(screen_span(19, 56, 22), "На отдельных страницах");
}

TEST_F(PrintDialogueTest, PrintsDocumentIntoFileChosenInDialogue) {
  write_file(dir + "/LETTER.TXT", "ABC\r\nDEF\r\n");
  ConfigBlock b = shortPageBlock(5);
  keys(TO_FILE + "F7");
  // F10 is held back to a late time so that it is not waiting in the keyboard while the file
  // prints.
  keys_at(10000, "F10");
  EXPECT_EQ(run({"LETTER.TXT", "-"}, &b), 0);
  // The document's bytes, then at most the moves that fill its page.
  std::string out = file("OUT.PRN");
  // Two lines of three letters with their line ends make 10 bytes. From there on only line ends
  // may follow, and an output of exactly 10 bytes passes as well.
  EXPECT_EQ(out.substr(0, 10), "ABC\r\nDEF\r\n");
  EXPECT_EQ(out.find_first_not_of("\r\n", 10), std::string::npos) << out;
  EXPECT_EQ(bell_count, 0);
}

TEST_F(PrintDialogueTest, F7WhileEditingAFieldPrintsWithItsValue) {
  write_file(dir + "/LETTER.TXT", "ABC\r\n");
  ConfigBlock b = shortPageBlock(2);
  // The 2 is typed without Enter, so F7 itself has to take over the field. It also replaces the
  // start value 1 instead of joining it to make 12 or 21.
  keys(TO_FILE + "F3 \"2\" F7");
  keys_at(10000, "F10");
  EXPECT_EQ(run({"LETTER.TXT", "-"}, &b), 0);
  EXPECT_EQ(printJob.copies, 2);
  std::string out = file("OUT.PRN");
  EXPECT_EQ(out.find("ABC"), 0u);
  // The second search starts behind the first hit and must succeed, the third behind the second
  // and must fail: exactly two copies.
  EXPECT_NE(out.find("ABC", 1), std::string::npos);
  EXPECT_EQ(out.find("ABC", out.find("ABC", 1) + 1), std::string::npos);
}

TEST_F(PrintDialogueTest, PrintsOnlyThePageRange) {
  std::string doc;
  for (int i = 1; i <= 12; ++i) doc += "L" + std::to_string(i) + "\r\n";
  write_file(dir + "/LETTER.TXT", doc);
  ConfigBlock b = shortPageBlock(5);
  // With 5 lines to a page the 12 lines make pages L1-L5, L6-L10 and L11-L12. Enter passes the
  // number of copies, then first and last page are both set to 2, so the output must begin with
  // L6.
  keys(TO_FILE + "F3 Enter " + CLR + " \"2\" Enter " + CLR + " \"2\" F7");
  keys_at(10000, "F10");
  EXPECT_EQ(run({"LETTER.TXT", "-"}, &b), 0);
  EXPECT_EQ(printJob.firstPage, 2);
  EXPECT_EQ(printJob.lastPage, 2);
  std::string out = file("OUT.PRN");
  EXPECT_EQ(out.find("L6\r\nL7\r\nL8\r\nL9\r\nL10\r\n"), 0u) << out;
  EXPECT_EQ(out.find("L11"), std::string::npos) << out;
}

// A key script with the state of the job it must leave and the number of bells. Fields the script
// does not touch are expected at their start values: 1 copy, pages 1 to 9999, first number 1,
// paragraph "1", manner 0.
struct FieldCase {
  const char* name;
  std::string script;
  int copies, firstPage, lastPage, firstNumber;
  const char* paragraph;
  int manner;
  int bells;
};

TEST_F(PrintDialogueTest, FieldChecksRefuseWithTheBellAndAdjustTheRange) {
  // The range is not treated alike at both ends. A first page of 20 above a last page of 10 pulls
  // the last page up to 20 without a bell, and 32767 likewise lifts 9999. A last page of 3 below a
  // first page of 5 is refused. A typed manner of 127 is refused too, as that value stands for the
  // odd and even choice.
  const FieldCase cases[] = {
      {"copies 0 refused", "F3 " + CLR + " \"0\" Enter " + CLR + " \"3\" Enter", 3, 1, 9999, 1, "1", 0, 1},
      {"first page 20 moves last page 10", "F3 Enter Enter " + CLR + " \"10\" Up " + CLR + " \"20\" Enter", 1, 20, 20, 1, "1", 0, 0},
      {"first number 5 moves first page", "F3 Down Down Down " + CLR + " \"5\" Enter", 1, 5, 9999, 5, "1", 0, 0},
      {"page above 32767 refused", "F3 Down " + CLR + " \"40000\" Enter " + CLR + " \"32767\" Enter", 1, 32767, 32767, 1, "1", 0, 1},
      {"last page below first refused", "F3 Down " + CLR + " \"5\" Enter " + CLR + " \"3\" Enter " + CLR + " \"7\" Enter", 1, 5, 7, 1, "1", 0, 1},
      {"empty page refused", "F3 Down " + CLR + " Enter \"4\" Enter", 1, 4, 9999, 1, "1", 0, 1},
      {"paragraph 2..3 and empty refused, 2.3 taken", "F3 Down Down Down Down " + CLR + " \"2..3\" Enter " + CLR + " Enter " + CLR + " \"2.3\" Enter", 1, 1, 9999, 1, "2.3", 0, 2},
      {"manner above 126 refused", "F2 Down Down Enter \"127\" Enter " + CLR + " \"40\" Enter", 1, 1, 9999, 1, "1", 40, 2},
      {"odd and even pages", "F2 Down Enter", 1, 1, 9999, 1, "1", 127, 0},
      {"F10 keeps the old number", "F3 " + CLR + " \"7\" F10", 1, 1, 9999, 1, "1", 0, 0},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Bells are counted per case, so the harness is reset before the keys of the next one are
    // scripted.
    harness_reset();
    write_file(dir + "/LETTER.TXT", "ABC\r\n");
    ConfigBlock b = shortPageBlock(5);
    keys(c.script);
    keys_at(10000, "F10");
    // printJob outlives the cases, so the start has to set every field anew: the 3 copies of the
    // first case must be 1 again in the second.
    EXPECT_EQ(run({"LETTER.TXT", "-"}, &b), 0);
    EXPECT_EQ(printJob.copies, c.copies);
    EXPECT_EQ(printJob.firstPage, c.firstPage);
    EXPECT_EQ(printJob.lastPage, c.lastPage);
    EXPECT_EQ(printJob.firstNumber, c.firstNumber);
    EXPECT_STREQ(printJob.paragraphNumber, c.paragraph);
    EXPECT_EQ(printJob.manner, c.manner);
    EXPECT_EQ(bell_count, c.bells);
  }
}

TEST_F(PrintDialogueTest, PageNumbersAreRedisplayedWhenMoved) {
  write_file(dir + "/LETTER.TXT", "ABC\r\n");
  ConfigBlock b = shortPageBlock(5);
  ASSERT_EQ(start({"LETTER.TXT", "-"}, &b), 0);
  // Three Downs lead from the copies to the first number. F4 does not belong to the window: it
  // takes over the 5, ends the window and is returned to the caller.
  keys("Down Down Down " + CLR + " \"5\" F4");
  EXPECT_EQ(whatWindow(), KEY_F4);
  // The first page was 1 and follows the first number to 5; the value on the screen must change
  // with it, not just the one in the job.
  EXPECT_EQ(screen_span(8, 65, 9), "5        ");
  EXPECT_EQ(screen_span(10, 65, 9), "5        ");
}

TEST_F(PrintDialogueTest, OutputNamesThatAreRefused) {
  write_file(dir + "/LETTER.TXT", "ABC\r\n");
  write_file(dir + "/PAGE.$$$", "");
  // Refused are the document itself, also when written with a path, names of work files whether or
  // not they exist (CONTENS.$$$ is not created here), a wildcard, and names beyond the 8 and 3
  // characters of DOS: TOOLONGNAME has 11, TOOL has 4.
  const char* names[] = {"LETTER.TXT", ".\\\\LETTER.TXT", "PAGE.$$$", "CONTENS.$$$", "A*B", "TOOLONGNAME.TXT",
                         "A.TOOL", "X:OUT", "A..B", "DIR\\\\"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    harness_reset();
    ConfigBlock b = shortPageBlock(5);
    ASSERT_EQ(start({"LETTER.TXT", "-"}, &b), 0);
    keys(std::string("Down Down \"") + name + "\" Enter F10");
    EXPECT_EQ(whereWindow(), KEY_F10);
    // Only Enter rings; F10 leaves the window although the refused name is still in the field.
    EXPECT_EQ(bell_count, 1);
  }
  // Checking a name must not open the document for writing, which would empty it.
  EXPECT_EQ(file("LETTER.TXT"), "ABC\r\n");
}

TEST_F(PrintDialogueTest, OutputBecomingTheDocumentIsRefusedWhenPrintingStarts) {
  write_file(dir + "/LETTER.TXT", "ABC\r\n");
  write_file(dir + "/OUT.PRN", "KEEP\r\n");
  ConfigBlock b = shortPageBlock(5);
  // The output is accepted first, then the document is renamed to it.
  keys(TO_FILE + "F3 Down Down Down Down Down " + CLR + " \"OUT.PRN\" F7");
  keys_at(10000, "F10");
  EXPECT_EQ(run({"LETTER.TXT", "-"}, &b), 0);
  EXPECT_STREQ(printJob.documentName, "OUT.PRN");
  // The names are compared again at F7, since the check on entry saw a different document name.
  // The refusal must come before the output file is touched.
  EXPECT_EQ(file("OUT.PRN"), "KEEP\r\n");
  EXPECT_EQ(bell_count, 1);
}

TEST_F(PrintDialogueTest, MissingDocumentGivesMessageZeroAtF7) {
  ConfigBlock b = shortPageBlock(5);
  ASSERT_EQ(start({"NONE.TXT", "-"}, &b), 0);
  keys("Down Down \"OUT.PRN\" Enter");
  EXPECT_TRUE(isEnterKey(whereWindow()));
  // A document that cannot be opened is no reason to end the program: the result is 0 and the
  // message stands on row 20.
  EXPECT_EQ(printFromDialogue(), 0);
  EXPECT_EQ(screen_span(20, 2, 20), "Нельзя открыть файл!");
  EXPECT_EQ(attr_at(20, 2), b.colourSet[COLOUR_AUXILIARY]);
  EXPECT_EQ(bell_count, 1);
  EXPECT_FALSE(exists("OUT.PRN"));

  // The next key drops those typed ahead and clears the message.
  keys("F4 F5");
  keys_at(100, "F6");
  // F4 and F5 were waiting when the message was shown and are dropped; F6 arrives later and is the
  // first key delivered.
  EXPECT_EQ(dialogueKey(), KEY_F6);
  EXPECT_EQ(screen_span(20, 0, 40), std::string(40, ' '));
}

TEST_F(PrintDialogueTest, DocumentAndExtraFilesMustOpenInTheWhatWindow) {
  write_file(dir + "/LETTER.TXT", "ABC\r\n");
  write_file(dir + "/MORE.TXT", "XYZ\r\n");
  // Up from the first field goes round to the last, so five Ups pass the additional files from the
  // end and stop at the document.
  ConfigBlock b = shortPageBlock(3);
  // Field 5 (document) and 7 (first additional file): a missing name shows
  // message 0 and is edited again.
  keys(TO_FILE + "F3 Up Up Up Up Up " + CLR + " \"NONE.TXT\" Enter");
  // Each correction is timed after the message it answers, because keys typed ahead of a message
  // are dropped.
  keys_at(100, CLR + " \"LETTER.TXT\" Enter \"NONE.TXT\" Enter");
  keys_at(200, CLR + " \"MORE.TXT\" F7");
  keys_at(10000, "F10");
  EXPECT_EQ(run({"LETTER.TXT", "-"}, &b), 0);
  EXPECT_STREQ(printJob.extraFiles[0], "MORE.TXT");
  EXPECT_EQ(bell_count, 2);
  // The additional file continues on the document's page: no line ends come between the two texts.
  EXPECT_EQ(file("OUT.PRN").find("ABC\r\nXYZ\r\n"), 0u);
}

TEST_F(PrintDialogueTest, ArrayNameEndsWithMessageFourAndExitCode255) {
  write_file(dir + "/LETTER.TXT", "ABC\r\n");
  ConfigBlock b = shortPageBlock(5);
  // The message waits for a key. The Enter must be used up, which the empty script below confirms.
  keys("Enter");
  EXPECT_EQ(run({"LETTER.TXT", "C:\\CLIENTS"}, &b), 255);
  EXPECT_EQ(bell_count, 1);
  EXPECT_EQ(kbd_script_left(), 0);
  EXPECT_EQ(screen_row(20), std::string(80, ' '));  // the screen restored at the end
}

TEST_F(PrintDialogueTest, DashMeansNoArray) {
  write_file(dir + "/LETTER.TXT", "ABC\r\n");
  ConfigBlock b = shortPageBlock(5);
  keys("F10");
  // A second argument that merely begins with a dash counts as no array, not just the dash alone.
  EXPECT_EQ(run({"LETTER.TXT", "-none"}, &b), 0);
  EXPECT_FALSE(dialogue.addressMode);
}

TEST_F(PrintDialogueTest, WithoutBlockTheDialogueIsVisibleAndPrints) {
  write_file(dir + "/LETTER.TXT", "ABC\r\nDEF\r\n");
  ASSERT_EQ(start({"LETTER.TXT", "-"}), 0);
  EXPECT_EQ(doc_param(printConfig, DOC_LINES_PER_PAGE), 0);
  // The low four bits of a colour are the text, bits 4 to 6 the background. If both were equal, as
  // in 0x00, the text could not be seen.
  for (int entry : {COLOUR_NORMAL, COLOUR_MARKED, COLOUR_AUXILIARY, COLOUR_FRAME, COLOUR_EXTRA_FRAME})
    EXPECT_NE(printColour(entry) & 0x0F, (printColour(entry) >> 4) & 0x07) << entry;
  EXPECT_NE(attr_at(7, 4), 0);
  keys(TO_FILE + "F7");
  keys_at(10000, "F10");
  EXPECT_EQ(dialogueLoop(), 0);
  EXPECT_NE(file("OUT.PRN").find("ABC\r\nDEF\r\n"), std::string::npos);
}

TEST_F(PrintDialogueTest, SingleSheetsWaitBeforeEveryFurtherCopy) {
  struct Case {
    const char* key;
    int copies;
  } cases[] = {{"F2", 2}, {"F3", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    harness_reset();
    write_file(dir + "/LETTER.TXT", "ABC\r\n");
    // One line to a page: the document fills its sheet exactly, and no further line ends appear in
    // the expected bytes.
    ConfigBlock b = shortPageBlock(1);
    // No output file is chosen, so the copies go to the printer port and are read back from there.
    keys("F6 F3 \"2\" F7");
    // This key answers the wait before the second copy: F2 goes on and gives two copies, F3 stops
    // after the first. In the dialogue itself F3 opens a window instead.
    keys_at(5000, c.key);
    keys_at(10000, "F10");
    EXPECT_EQ(run({"LETTER.TXT", "-"}, &b), 0);
    std::string one = "ABC\r\n";
    std::string expected;
    for (int i = 0; i < c.copies; ++i) expected += one;
    EXPECT_EQ(lpt_captured(), expected);
  }
}

TEST_F(PrintDialogueTest, F3DuringPrintingStopsTheRun) {
  std::string doc;
  for (int i = 0; i < 400; ++i) doc += "LINE\r\n";
  write_file(dir + "/LETTER.TXT", doc);
  write_file(dir + "/OUT.PRN", "older");
  ConfigBlock b = shortPageBlock(5);
  keys(TO_FILE + "F7");
  // 400 lines at 5 to a page are 80 pages, so that the run is still busy when F3 arrives.
  keys_at(20, "F3");
  keys_at(10000, "F10");
  EXPECT_EQ(run({"LETTER.TXT", "-"}, &b), 0);
  // A stopped run leaves no cut output under the name: the older file stays.
  EXPECT_EQ(file("OUT.PRN"), "older");
  // Work files for the output have names beginning with a dot, so a single such name in the
  // directory means the stopped run left one behind.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_NE(e.path().filename().string()[0], '.') << "work file left: " << e.path();
}

TEST_F(PrintDialogueTest, ExitClearsTheScreenAndGivesTheCursorBack) {
  write_file(dir + "/LETTER.TXT", "ABC\r\n");
  ConfigBlock b = shortPageBlock(5);
  // Set to a known kind before the start, so that the check after the run shows this value was
  // saved and restored.
  screen.cursor_kind = 2;
  keys("F10");
  EXPECT_EQ(run({"LETTER.TXT", "-"}, &b), 0);
  EXPECT_EQ(screen.cursor_kind, 2);
  EXPECT_EQ(screen.cursor_row, 0);
  EXPECT_EQ(screen.cursor_col, 0);
  // 0x07 is the plain light grey on black of a text screen, not a colour of the block.
  EXPECT_EQ(attr_at(12, 40), 0x07);
  // Line breaks are allowed besides blanks because screen_text separates the rows with them.
  EXPECT_EQ(screen_text().find_first_not_of(" \n"), std::string::npos);
}

}  // namespace
