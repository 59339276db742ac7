// The rescue when the terminal is gone, in process: the hang-up is noted as
// its signal handler notes it, and the editor's next key wait acts on it.
#include <signal.h>
#include <sys/stat.h>

#include <csetjmp>
#include <string>

#include "lib/platform.h"
#include "tests/edit/edit_session.h"

namespace {
// The editing loop after a hang-up was noted: its first key wait takes the
// way out. Returns the exit code.
int loopAfterHangUp() {
  platform_hangup_arrived(SIGHUP);
  std::jmp_buf trap;
  platform_exit_trap = &trap;
  int code = -1;
  if (setjmp(trap) == 0) {
    editingLoop();
  } else {
    code = platform_exit_code;
  }
  platform_exit_trap = nullptr;
  return code;
}

std::string savedByF2(const std::string& input, const std::string& typing) {
  EditSession s;
  s.put("A.TXT", input);
  EXPECT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, typing + " F2 \"С\""), 0);
  return s.get("A.TXT");
}
}  // namespace

// The rescue holds the bytes F2 "С" saves, under the first free name; the
// text itself and an earlier rescue stay; the work files go.
TEST(TextRescue, HangUpWritesWhatSavingWouldWriteBesideTheOutput) {
  const std::string input = numberedLines(3000);  // beyond the window: swap files in use
  const std::string typing = "Ctrl+End \"the end\" Ctrl+Home \"start \"";
  std::string expected = savedByF2(input, typing);
  EditSession s;
  s.put("A.TXT", input);
  s.put("A.SAV", "older");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runCommands(typing);
  EXPECT_EQ(loopAfterHangUp(), 128 + SIGHUP);
  EXPECT_EQ(s.get("A.SA1"), expected);
  EXPECT_EQ(s.get("A.SAV"), "older");
  EXPECT_EQ(s.get("A.TXT"), input);
  for (const char* work : {"down.$$$", "up.$$$", "out.$$$", "lock.$$$"}) EXPECT_EQ(s.get(work), "") << work;
  textCleanup();
}

// Once saving has begun the swap files are used up: a hang-up then writes no
// rescue, and the text kept by a failed replacement stays where it is.
TEST(TextRescue, NoRescueOnceSavingHasBegun) {
  EditSession s;
  s.put("A.TXT", "text\r\n\x1a");
  ASSERT_EQ(mkdir(s.path("OUT.TXT").c_str(), 0755), 0);
  ASSERT_EQ(openEditor({"A.TXT", "OUT.TXT", "0"}), 0);
  textSavePieceHook = [](int, long) { platform_hangup_arrived(SIGHUP); };
  std::jmp_buf trap;
  platform_exit_trap = &trap;
  int code = -1;
  if (setjmp(trap) == 0)
    textSaveToOutput();
  else
    code = platform_exit_code;
  platform_exit_trap = nullptr;
  textSavePieceHook = nullptr;
  EXPECT_EQ(code, 128 + SIGHUP) << "the hang-up came in the wait of the failure message";
  EXPECT_EQ(s.get("TEXT0001.SAV"), "text\r\n\x1a");
  EXPECT_EQ(s.get("OUT.SAV"), "");
  textCleanup();
}

// A start on an output with a rescued text names the newest one on row 0,
// and the editing goes on as usual.
TEST(TextRescue, StartTellsOfTheRescuedText) {
  EditSession s;
  s.put("A.TXT", "text\r\n\x1a");
  s.put("A.SAV", "older");
  s.put("A.SA1", "newer");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  EXPECT_EQ(screen_row(0).rfind("Спасенный текст: A.SA1 ", 0), 0u) << screen_row(0);
  runKeys("\"x\" F2 \"С\"");
  editorFinish();
  EXPECT_EQ(s.get("A.TXT"), "xtext\r\n\x1a");
  EXPECT_EQ(s.get("A.SA1"), "newer");
}
