// Saving: the ".bak" copy, the atomic replace with its permission bits, the
// disk-full dialogue with write failures injected per drive, the work files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "edit/editor.h"
#include "edit/text_window.h"
#include "edit/work_files.h"
#include "lib/dos.h"
#include "lib/platform.h"
#include "tests/edit/text_store_fixture.h"
#include "tests/support/harness.h"

namespace {

std::string numberedText(int lines) {
  std::string s;
  for (int i = 0; i < lines; ++i) s += "строка " + std::to_string(i) + " текста\r\n";
  return cp866(s) + '\x1A';
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

mode_t modeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

struct Saving : TextStoreTest {
  std::string other;  // drive D

  void SetUp() override {
    char tmpl[] = "/tmp/tarvel-d-XXXXXX";
    other = mkdtemp(tmpl);
    start("D=" + other);
  }
  void TearDown() override {
    dos_fail_writes_on_drive(-1);
    textSavePieceHook = nullptr;
    platform_exit_trap = nullptr;
    TextStoreTest::TearDown();
  }

  // Saves as the end of the editor does; returns the exit code of whichever
  // way out was taken (the disk-full dialogue ends the editor itself).
  int saveAndEnd() {
    std::jmp_buf trap;
    platform_exit_trap = &trap;
    if (setjmp(trap) == 0) return textSaveToOutput();
    platform_exit_trap = nullptr;
    return platform_exit_code;
  }
};

TEST_F(Saving, BakCopyIsCutAtTheLastDotOfTheFileName) {
  ASSERT_EQ(mkdir((dir + "/SUB").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir + "/D.IR").c_str(), 0755), 0);
  struct Case { std::string cwd, name, file, bak; } cases[] = {
      {"SUB", "..\\X.TXT", "X.TXT", "X.bak"},
      {"", "NOTE", "NOTE", "NOTE.bak"},
      {"", "D.IR\\NOTE", "D.IR/NOTE", "D.IR/NOTE.bak"},
  };
  editor.config.editorFlags |= 0x02;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(dos_chdir(c.cwd.empty() ? "\\" : c.cwd.c_str()), 0);
    write_file(dir + "/" + c.file, "old\r\n\x1A");
    editor.hasInput = true;
    std::strcpy(editor.inputName, c.name.c_str());
    std::strcpy(editor.outputName, c.name.c_str());
    ASSERT_EQ(textInputOpen(c.name.c_str()), 0);
    textOpen();
    insertLine("new");
    EXPECT_EQ(textSaveToOutput(), 0);
    EXPECT_EQ(read_file(dir + "/" + c.file), "new\r\nold\r\n\x1A");
    EXPECT_EQ(read_file(dir + "/" + c.bak), "old\r\n\x1A");
    textCleanup();
  }
}

// The same file under another spelling of its name is still "input equals
// output"; without the flag, or with another output, there is no copy.
TEST_F(Saving, BakCopyOnlyWhenSavedOverItselfWithTheFlag) {
  editor.config.editorFlags |= 0x02;
  open("note.txt", "NOTE.TXT", "old\r\n\x1A");
  EXPECT_EQ(textSaveToOutput(), 0);
  EXPECT_TRUE(exists(dir + "/note.bak"));
  textCleanup();
  unlink((dir + "/note.bak").c_str());

  editor.config.editorFlags &= ~0x02;
  open("note.txt", "note.txt", "old\r\n\x1A");
  EXPECT_EQ(textSaveToOutput(), 0);
  EXPECT_FALSE(exists(dir + "/note.bak"));
  textCleanup();

  editor.config.editorFlags |= 0x02;
  open("note.txt", "OTHER.TXT", "old\r\n\x1A");
  EXPECT_EQ(textSaveToOutput(), 0);
  EXPECT_FALSE(exists(dir + "/note.bak"));
  EXPECT_EQ(read_file(dir + "/OTHER.TXT"), "old\r\n\x1A");
}

// The output keeps its permission bits; only the swap files are private,
// and no work file is left afterwards.
TEST_F(Saving, ReplaceKeepsPermissionsAndWorkFilesArePrivate) {
  std::string text = numberedText(20000);
  write_file(dir + "/OUT.TXT", "old");
  chmod((dir + "/OUT.TXT").c_str(), 0640);
  open("IN.TXT", "OUT.TXT", text);
  lineDown(LONG_MAX);
  lineUp(5000);
  ASSERT_TRUE(exists(dir + "/down.$$$"));
  ASSERT_TRUE(exists(dir + "/up.$$$"));
  EXPECT_EQ(modeOf(dir + "/down.$$$"), 0600u);
  EXPECT_EQ(modeOf(dir + "/up.$$$"), 0600u);
  EXPECT_EQ(textSaveToOutput(), 0);
  EXPECT_TRUE(read_file(dir + "/OUT.TXT") == text);
  EXPECT_EQ(modeOf(dir + "/OUT.TXT"), 0640u);
  for (const char* f : {"down.$$$", "up.$$$", "out.$$$", "lock.$$$"}) EXPECT_FALSE(exists(dir + "/" + f)) << f;
}

// A swap file name planted as a link is replaced, never written through.
TEST_F(Saving, WorkFilesDoNotFollowSymbolicLinks) {
  write_file(other + "/victim", "precious");
  ASSERT_EQ(symlink((other + "/victim").c_str(), (dir + "/down.$$$").c_str()), 0);
  open("IN.TXT", "OUT.TXT", numberedText(20000));
  lineDown(LONG_MAX);
  EXPECT_EQ(read_file(other + "/victim"), "precious");
  struct stat st;
  ASSERT_EQ(lstat((dir + "/down.$$$").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

// When the output cannot be replaced, the text moves from "out.$$$" to a name
// of its own, the old output is untouched, the user is told that name, and
// the code is a failure.
TEST_F(Saving, FailedReplaceKeepsOutAndSaysSo) {
  ASSERT_EQ(mkdir((dir + "/OUT.TXT").c_str(), 0755), 0);
  open("IN.TXT", "OUT.TXT", "text\r\n\x1A");
  keys("Enter");
  EXPECT_EQ(textSaveToOutput(), 1);
  EXPECT_EQ(read_file(dir + "/TEXT0001.SAV"), "text\r\n\x1A");
  EXPECT_TRUE(screen_row(0).find("Текст сохранен в TEXT0001.SAV ") != std::string::npos) << screen_row(0);
  textCleanup();
  EXPECT_TRUE(exists(dir + "/TEXT0001.SAV"));  // kept on the way out too
  EXPECT_FALSE(exists(dir + "/out.$$$"));
}

TEST_F(Saving, LateWriteErrorAtTheEndKeepsOutAndTheOutput) {
  write_file(dir + "/OUT.TXT", "old\r\n\x1A");
  open("IN.TXT", "OUT.TXT", "text\r\n\x1A");
  dos_fail_closes_on_drive(2);
  keys("Enter");
  EXPECT_EQ(textSaveToOutput(), 1);
  dos_fail_closes_on_drive(-1);
  EXPECT_EQ(read_file(dir + "/TEXT0001.SAV"), "text\r\n\x1A") << "the only copy of the text stays";
  EXPECT_EQ(read_file(dir + "/OUT.TXT"), "old\r\n\x1A") << "the output is not replaced by a doubtful file";
  EXPECT_TRUE(screen_row(0).find("Текст сохранен в TEXT0001.SAV ") != std::string::npos) << screen_row(0);
  textCleanup();
  EXPECT_TRUE(exists(dir + "/TEXT0001.SAV"));
}

TEST_F(Saving, InputThatCannotBeReadToItsEndIsNeverReplaced) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + " of a text longer than one piece\r\n";
  text += "\x1A";
  open("IN.TXT", "IN.TXT", text);
  dos_fail_reads_on_drive(2);  // the disk goes bad after the first piece
  lineDown(1000000);
  dos_fail_reads_on_drive(-1);
  keys("Enter");
  EXPECT_EQ(textSaveToOutput(), 1);
  EXPECT_EQ(read_file(dir + "/IN.TXT"), text) << "a text missing its rest never replaces the whole";
  EXPECT_TRUE(exists(dir + "/TEXT0001.SAV"));
  EXPECT_TRUE(screen_row(0).find("Текст сохранен в TEXT0001.SAV ") != std::string::npos) << screen_row(0);
}

// A kept text is never the next session's "out.$$$": a second failed save
// keeps its text under the next free name, and a good save leaves both.
TEST_F(Saving, KeptTextsSurviveLaterSessions) {
  ASSERT_EQ(mkdir((dir + "/OUT.TXT").c_str(), 0755), 0);
  const char* const texts[] = {"first\r\n\x1A", "second\r\n\x1A"};
  for (const char* text : texts) {
    open("IN.TXT", "OUT.TXT", text);
    keys("Enter");
    EXPECT_EQ(textSaveToOutput(), 1);
    textCleanup();
  }
  EXPECT_TRUE(screen_row(0).find("Текст сохранен в TEXT0002.SAV ") != std::string::npos) << screen_row(0);
  ASSERT_EQ(rmdir((dir + "/OUT.TXT").c_str()), 0);
  open("IN.TXT", "OUT.TXT", "third\r\n\x1A");
  EXPECT_EQ(textSaveToOutput(), 0);
  EXPECT_EQ(read_file(dir + "/OUT.TXT"), "third\r\n\x1A");
  EXPECT_EQ(read_file(dir + "/TEXT0001.SAV"), "first\r\n\x1A");
  EXPECT_EQ(read_file(dir + "/TEXT0002.SAV"), "second\r\n\x1A");
}

TEST_F(Saving, SecondEditorInTheSameDirectoryIsRefused) {
  ASSERT_EQ(textLock(), 0);
  EXPECT_TRUE(exists(dir + "/lock.$$$"));
  EXPECT_EQ(textLock(), -1);  // another open of the lock file conflicts, as another process would
  textCleanup();
  EXPECT_FALSE(exists(dir + "/lock.$$$"));
  EXPECT_EQ(textLock(), 0);
}

TEST_F(Saving, OutputNamesThatAreWorkFilesAreRefused) {
  for (const char* name : {"out.$$$", "OUT.$$$", "down.$$$", ".\\UP.$$$", "C:\\LOCK.$$$", "Block.$$$"})
    EXPECT_EQ(textOutputNameOk(name), -1) << name;
  for (const char* name : {"OUT.TXT", "D:out.$$$", "X"}) EXPECT_EQ(textOutputNameOk(name), 0) << name;
}

// --- the disk-full dialogue, with writes on drive C failing ---

struct DiskFullCase {
  const char* what;
  int failStep;  // the saving step whose first write fails (0: the first write at all)
  long down;     // lines to move before saving: far down, then back up by `back`
  long back;
};

class DiskFull : public Saving, public ::testing::WithParamInterface<DiskFullCase> {};

int failStep = 0;
void failAtStep(int step, long) {
  if (step >= failStep) dos_fail_writes_on_drive(2);
}

// A new name on another drive receives the whole text, whichever step of
// saving failed; nothing is missing, the named files are unchanged.
TEST_P(DiskFull, NewNameOnAnotherDriveReceivesTheWholeText) {
  const DiskFullCase& c = GetParam();
  std::string text = numberedText(40000);
  text.pop_back();
  text += "конец без перевода строки";  // so the unread rest is visible as such
  write_file(dir + "/OUT.TXT", "old output");
  open("IN.TXT", "OUT.TXT", text);
  lineDown(c.down);
  lineUp(c.back);
  failStep = c.failStep;
  textSavePieceHook = failAtStep;
  // Read to its end, the text gains its last line end and the 0x1A.
  std::string expected = textInputIsOpen() ? text : text + "\r\n\x1A";
  keys("\"D:NEW.TXT\" Enter");
  EXPECT_EQ(saveAndEnd(), 0);
  EXPECT_TRUE(read_file(other + "/NEW.TXT") == expected) << read_file(other + "/NEW.TXT").size() << " of " << text.size();
  EXPECT_FALSE(exists(dir + "/out.$$$"));
  EXPECT_FALSE(exists(dir + "/down.$$$"));
  EXPECT_FALSE(exists(dir + "/up.$$$"));
  EXPECT_EQ(read_file(dir + "/OUT.TXT"), "old output");
  EXPECT_TRUE(read_file(dir + "/IN.TXT") == text);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, DiskFull,
    ::testing::Values(DiskFullCase{"down blocks", 3, LONG_MAX, 10000},
                      DiskFullCase{"window", 4, 20000, 100},
                      DiskFullCase{"window after down", 4, LONG_MAX, 100},
                      DiskFullCase{"up blocks", 5, LONG_MAX, 30000},
                      DiskFullCase{"unread rest", 6, 10, 0},
                      DiskFullCase{"final 0x1A", 6, LONG_MAX, 0}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n) if (ch == ' ') ch = '_';
      return n;
    });

// A swap file that cannot be written while editing goes to the same dialogue.
TEST_F(Saving, FullDiskWhileEditingRecoversTheText) {
  std::string text = numberedText(40000);
  open("IN.TXT", "OUT.TXT", text);
  dos_fail_writes_on_drive(2);
  keys("\"D:NEW.TXT\" Enter");
  std::jmp_buf trap;
  platform_exit_trap = &trap;
  if (setjmp(trap) == 0) {
    lineDown(LONG_MAX);
    FAIL() << "the dialogue did not end the editor";
  }
  EXPECT_EQ(platform_exit_code, 0);
  EXPECT_TRUE(read_file(other + "/NEW.TXT") == text);
}

// The input, "out.$$$" and the swap files are refused (a beep each); Escape
// then ends without writing anything and removes the partial "out.$$$".
TEST_F(Saving, RefusedNamesThenEscapeWriteNothing) {
  std::string text = numberedText(40000);
  write_file(dir + "/OUT.TXT", "old output");
  open("IN.TXT", "OUT.TXT", text);
  lineDown(LONG_MAX);
  lineUp(10000);
  dos_fail_writes_on_drive(2);
  int bells = bell_count;
  keys("\"IN.TXT\" Enter BS BS BS BS BS BS "
       "\"OUT.$$$\" Enter BS BS BS BS BS BS BS "
       "\"DOWN.$$$\" Enter Esc");
  EXPECT_EQ(saveAndEnd(), 0);
  EXPECT_GE(bell_count - bells, 3);
  EXPECT_FALSE(exists(dir + "/out.$$$"));
  EXPECT_FALSE(exists(dir + "/down.$$$"));
  EXPECT_FALSE(exists(dir + "/up.$$$"));
  EXPECT_EQ(read_file(dir + "/OUT.TXT"), "old output");
  EXPECT_TRUE(read_file(dir + "/IN.TXT") == text);
}

// A new name on the full drive too: the fatal end, and no half-written file
// passes for the text.
TEST_F(Saving, FullNewDriveIsTheFatalEnd) {
  open("IN.TXT", "OUT.TXT", numberedText(1000));
  dos_fail_writes_on_drive(2);
  keys("\"NEW.TXT\" Enter Enter");
  EXPECT_EQ(saveAndEnd(), 1);
  EXPECT_FALSE(exists(dir + "/NEW.TXT"));
  EXPECT_FALSE(exists(dir + "/out.$$$"));
  EXPECT_FALSE(exists(dir + "/OUT.TXT"));
}

}  // namespace
