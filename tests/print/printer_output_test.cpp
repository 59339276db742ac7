// Printer output: the start sequence and the closing reset, the prompts when
// the printer is not ready, the terminal window.
#include "lib/keyboard.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "print/run_control.h"
#include "tests/print/print_fixture.h"

namespace {

std::string promptScreen;
int promptNumber = 0;
uint32_t promptTick = 0;
void notePrompt(int n) {
  promptNumber = n;
  promptTick = bios_ticks();
  promptScreen = screen_text();
}

class PrinterOutput : public ::testing::Test {
 protected:
  PrintFixture f;
  void SetUp() override {
    f.setUp();
    printJob.outputKind = OUTPUT_PRINTER;
    write_file(f.dir + "/DOC.TXT", doc({"ab", "cd"}));
    printerPromptShown = notePrompt;
    promptNumber = 0;
    promptScreen.clear();
  }
  void TearDown() override { printerPromptShown = nullptr; }
};

const std::string page = "ab\r\ncd\r\n\r\n\r\n";

TEST_F(PrinterOutput, OutOfPaperThenReadyLosesNoByte) {
  lpt_capture_status(LPT_PAPEROUT | LPT_NOTBUSY | LPT_SELECTED, 1);
  lpt_capture_status(LPT_NOTBUSY | LPT_SELECTED, 1);
  keysLater({KEY_ENTER});
  EXPECT_EQ(printRun(), 0);
  EXPECT_EQ(promptNumber, 2);
  EXPECT_NE(promptScreen.find("Поставьте бумагу на печатающее устройство"), std::string::npos);
  EXPECT_NE(promptScreen.find("и нажмите ВВОД   или КЛЮЧдля отказа"), std::string::npos);
  EXPECT_EQ(lpt_captured(), page);
  EXPECT_FALSE(screen_shows("Поставьте бумагу"));  // the prompt is gone again
}

TEST_F(PrinterOutput, BusyFor180TicksAsksForOnLine) {
  lpt_capture_status(LPT_SELECTED, 181);  // busy: the first check and 180 ticks
  lpt_capture_status(LPT_NOTBUSY | LPT_SELECTED, 1);
  keysLater({KEY_ENTER});
  uint32_t start = bios_ticks();
  EXPECT_EQ(printRun(), 0);
  EXPECT_EQ(promptNumber, 3);
  EXPECT_GE(promptTick - start, 180u);
  EXPECT_NE(promptScreen.find("Установите печатающее устройство в режиме ON LINE"), std::string::npos);
  EXPECT_EQ(lpt_captured(), page);
}

TEST_F(PrinterOutput, EscapeAtAPromptSendsNothingMore) {
  lpt_capture_status(LPT_NOTBUSY | LPT_SELECTED, 2);  // "ab" goes out
  lpt_capture_status(LPT_IOERROR | LPT_SELECTED, 1);
  keysLater({key_for_char('x'), KEY_ESC});
  int bells = bell_count;
  EXPECT_EQ(printRun(), -1);
  EXPECT_EQ(promptNumber, 1);
  EXPECT_NE(promptScreen.find("Включите печатающее устройство"), std::string::npos);
  EXPECT_EQ(bell_count - bells, 3);  // before and after it opens, and the refused key
  EXPECT_EQ(lpt_captured(), "ab");  // no closing reset either
}

TEST_F(PrinterOutput, TimeOutReportedByAWriteStopsWithoutAPrompt) {
  lpt_capture_status(LPT_NOTBUSY | LPT_SELECTED, 2);
  lpt_capture_status(LPT_TIMEOUT, 1);  // the check before "b" passed; its write times out
  EXPECT_EQ(printRun(), -1);
  EXPECT_EQ(promptNumber, 0);
  EXPECT_EQ(lpt_captured(), "a");
}

TEST_F(PrinterOutput, SingleSheetsWaitBetweenPagesButNotAfterTheLast) {
  set_doc_param(printConfig, DOC_LINES_PER_PAGE, 1);
  printJob.singleSheets = true;
  keysLater({KEY_F2});
  EXPECT_EQ(printRun(), 0);
  EXPECT_EQ(kbd_script_left(), 0);
  // page 1, one new line at the wait, page 2 and its feed, the closing reset's nothing
  EXPECT_EQ(lpt_captured(), "ab\r\ncd\r\n");
}

TEST_F(PrinterOutput, TerminalWaitsAtEveryPage) {
  printJob.outputKind = OUTPUT_TERMINAL;
  set_doc_param(printConfig, DOC_LINES_PER_PAGE, 1);
  keysLater({KEY_F2, KEY_F3});
  EXPECT_EQ(printRun(), -1);  // F3 at the second page's wait
  EXPECT_EQ(kbd_script_left(), 0);
  EXPECT_EQ(lpt_captured(), "");
}

// F1 between lines pauses the run: F2 goes on, F3 stops, other keys beep.
TEST_F(PrinterOutput, F1PausesUntilF2OrF3) {
  struct Case {
    const char* keys;
    int result;
    std::string sent;
    int bells;
  } cases[] = {{"F1 F2", 0, page, 0}, {"F1 \"x\" F2", 0, page, 1}, {"F1 F3", -1, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    f.setUp();
    printJob.outputKind = OUTPUT_PRINTER;
    write_file(f.dir + "/DOC.TXT", doc({"ab", "cd"}));
    keys(c.keys);
    EXPECT_EQ(printRun(), c.result);
    EXPECT_EQ(lpt_captured(), c.sent);
    EXPECT_EQ(bell_count, c.bells);
    EXPECT_EQ(kbd_script_left(), 0);
  }
}

// Without a block a page has 0 lines: every line is a page of its own, and
// the first wait already shows the first line.
TEST_F(PrinterOutput, ZeroFilledBlockOnTheTerminalWaitsOncePerLine) {
  std::memset(&printConfig, 0, sizeof printConfig);
  PrintJob keep = printJob;
  printEngineStart();
  printJob = keep;
  printJob.manner = 0;
  printJob.outputKind = OUTPUT_TERMINAL;
  keysLater({KEY_F2, KEY_F2, KEY_F3});
  EXPECT_EQ(printRun(), 0);
  EXPECT_EQ(kbd_script_left(), 1);
}

TEST_F(PrinterOutput, TerminalWindowShowsLinesAndIsRestored) {
  printJob.outputKind = OUTPUT_TERMINAL;
  vid_text(5, 0, "under", 0x07);
  ASSERT_EQ(openOutput(), 0);
  run = PrintRun{};
  run.outputKind = OUTPUT_TERMINAL;
  run.firstPage = 1;
  run.lastPage = 9999;
  run.beforeFirstPage = true;
  ASSERT_EQ(printTextLine("first", 5), 0);
  ASSERT_EQ(printTextLine("a\tb\x08" "c", 5), 0);
  EXPECT_EQ(screen_span(5, 0, 6), "first ");
  EXPECT_EQ(screen_span(6, 0, 9), "a       c");
  EXPECT_EQ(attr_at(5, 0), printConfig.colourSet[COLOUR_EXTRA_FRAME]);
  closeOutput(true);
  EXPECT_EQ(screen_span(5, 0, 5), "under");
}

}  // namespace
