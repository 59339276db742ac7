// Print runs against real spooler commands, a failing output drive and long
// printer sequences: never frozen, nothing held back at a wait, the spooler's
// reason shown, no cut output file, no character dropped.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "lib/dos.h"
#include "lib/screen.h"
#include "print/run_control.h"
#include "tests/print/print_fixture.h"

namespace {

int promptNumber = 0;
uint32_t promptTick = 0;
void notePrompt(int n) {
  promptNumber = n;
  promptTick = bios_ticks();
}

class SpoolerRun : public ::testing::Test {
 protected:
  PrintFixture f;
  void SetUp() override {
    f.setUp();
    lpt_capture_stop();
    printJob.outputKind = OUTPUT_PRINTER;
    write_file(f.dir + "/DOC.TXT", doc({"ab", "cd"}));
    printerPromptShown = notePrompt;
    promptNumber = 0;
  }
  void TearDown() override {
    printerPromptShown = nullptr;
    continueWaitShown = nullptr;
    unsetenv("TARVEL_LPT1");
    lpt_capture_start();
  }
  void spooler(const std::string& command) { setenv("TARVEL_LPT1", ("|" + command).c_str(), 1); }
  // The spooler's pid, which it wrote itself before it began.
  pid_t spoolerPid() {
    std::string s;
    for (int i = 0; i < 200 && s.empty(); ++i) {
      s = read_file(f.dir + "/pid");
      if (s.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return static_cast<pid_t>(std::atol(s.c_str()));
  }
};

const std::string page = "ab\r\ncd\r\n\r\n\r\n";

// A spooler that takes the job and never finishes: a busy printer, never a
// frozen program. The prompt comes after the busy ticks and Escape gives up;
// F3 gives up at once. Either way the spooler is ended and the user told.
TEST_F(SpoolerRun, SpoolerThatNeverFinishesIsABusyPrinterAndIsEndedOnGivingUp) {
  struct Case {
    const char* name;
    bool f3;  // F3 during the wait, else Escape at the prompt
  };
  for (const Case& c : {Case{"escape at the prompt", false}, Case{"F3 while busy", true}}) {
    SCOPED_TRACE(c.name);
    f.setUp();
    lpt_capture_stop();
    printJob.outputKind = OUTPUT_PRINTER;
    write_file(f.dir + "/DOC.TXT", doc({"ab", "cd"}));
    promptNumber = 0;
    spooler("echo $$ >" + f.dir + "/pid; exec sleep 600");
    uint32_t start = bios_ticks();
    if (c.f3) kbd_script_push_at(start + 100, KEY_F3);
    else keysLater({KEY_ESC});
    EXPECT_LT(printRun(), 0);
    pid_t pid = spoolerPid();
    ASSERT_GT(pid, 0);
    if (c.f3) {
      EXPECT_EQ(promptNumber, 0);
    } else {
      EXPECT_EQ(promptNumber, 3);
      EXPECT_GE(promptTick - start, static_cast<uint32_t>(lptBusyTicks));
      EXPECT_LT(promptTick - start, static_cast<uint32_t>(lptBusyTicks) + 30);
    }
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_TRUE(screen_shows("Задание снято с очереди печати")) << screen_text();
    EXPECT_NE(kill(pid, 0), 0);  // ended and reaped
  }
}

// Single sheets: at the wait for the next sheet the page before it is at the
// printer, not held back until the next one.
TEST_F(SpoolerRun, SingleSheetWaitFindsThePageAtThePrinter) {
  set_doc_param(printConfig, DOC_LINES_PER_PAGE, 1);
  printJob.singleSheets = true;
  spooler("cat >" + f.dir + "/OUT");
  static std::string atWait;
  static std::string outPath;
  outPath = f.dir + "/OUT";
  atWait.clear();
  continueWaitShown = [] {
    for (int i = 0; i < 200 && atWait.size() < 4; ++i) {  // cat writes it in its own time
      atWait = read_file(outPath);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  keysLater({KEY_F2});
  EXPECT_EQ(printRun(), 0);
  EXPECT_EQ(atWait, "ab\r\n");  // the first page and the new line of the wait
  EXPECT_EQ(read_file(f.dir + "/OUT"), "ab\r\ncd\r\n");
}

// A spooler that refuses the job: its own first line of standard error on the
// message row after ours, converted to the package's bytes; nothing on the
// screen otherwise, and no prompt that could never succeed.
TEST_F(SpoolerRun, RefusalShowsTheSpoolersReason) {
  struct Case {
    const char* command;
    const char* shown;
  };
  const Case cases[] = {
      {"echo 'lpr: queue disabled' >&2; echo second line >&2; exit 1", "Очередь печати не приняла задание: lpr: queue disabled"},
      {"cat >/dev/null; echo 'очередь отключена' >&2; exit 2", "Очередь печати не приняла задание: очередь отключена"},
      {"no-such-spooler-here", "no-such-spooler-here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    clearPrintMessage();
    promptNumber = 0;
    spooler(c.command);
    EXPECT_LT(printRun(), 0);
    EXPECT_EQ(promptNumber, 0);
    EXPECT_TRUE(screen_shows(c.shown)) << screen_text();
    EXPECT_FALSE(screen_shows("second line"));
    EXPECT_FALSE(screen_shows("Ошибка ввода/вывода"));
  }
}

class FileRun : public ::testing::Test {
 protected:
  PrintFixture f;
  void SetUp() override { f.setUp(); }
  void TearDown() override { dos_fail_writes_on_drive(-1); }
};

// A disk that fills during a file output: message 1, and no cut file under the
// output's name; an older file of that name stays as it was.
TEST_F(FileRun, FailedWritesLeaveNoCutOutput) {
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "an older file" : "no file before");
    std::filesystem::remove(f.dir + "/OUT.PRN");
    if (older) write_file(f.dir + "/OUT.PRN", "older");
    write_file(f.dir + "/DOC.TXT", doc({"ab", "cd"}));
    dos_fail_writes_on_drive(2);
    EXPECT_LT(printRun(), 0);
    dos_fail_writes_on_drive(-1);
    EXPECT_TRUE(screen_shows("Ошибка ввода/вывода в рабочем файле!"));
    clearPrintMessage();
    EXPECT_EQ(std::filesystem::exists(f.dir + "/OUT.PRN"), older);
    if (older) {
      EXPECT_EQ(read_file(f.dir + "/OUT.PRN"), "older");
    }
    for (const auto& e : std::filesystem::directory_iterator(f.dir))
      EXPECT_NE(e.path().filename().string()[0], '.') << "work file left: " << e.path();
  }
  EXPECT_EQ(f.printFile(doc({"ab", "cd"})), page);  // and a good run replaces it
}

// Attribute sequences of 200 bytes switched eight times in one line overflow
// a line buffer: the line still prints whole, byte for byte.
TEST_F(FileRun, LongSequencesNeverDropALinesText) {
  std::string dop = bytes({1, 0, 1, 0, 0x03, 1, 0x0A, 1, 0x0C, 0});
  std::string on(200, 'S'), off(200, 'E');
  dop += bytes({200}) + on + bytes({0, 0, 200}) + off;
  dop += std::string(8, '\0');   // text attributes 2–9
  dop += std::string(10, '\0');  // the normal width and widths 1–9
  dop += bytes({0, 0});          // no spacing command, no start sequence
  f.description(dop);
  ASSERT_EQ(openOutput(), 0);
  const AttrRange ranges[] = {{1, 1, 1}, {1, 3, 3}, {1, 5, 5}, {1, 7, 7}};
  ASSERT_EQ(printLine("abcdefghij", 10, ranges, 4, false), 0);
  ASSERT_EQ(closeOutput(true), 0);
  std::string expected = on + "a" + off + "b" + on + "c" + off + "d" + on + "e" + off + "f" + on + "g" + off + "hij\r";
  EXPECT_EQ(read_file(f.dir + "/OUT.PRN"), expected);
}

}  // namespace
