// TR-EDIT when its terminal goes away: the text as it stands is written
// beside the output with ".SAV", the output is untouched, no work file stays,
// and the next start on that output tells of the rescued text on row 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/harness.h"
#include "tests/support/tmux.h"

namespace {
const std::string editor = TARVEL_BIN_DIR "/TR-EDIT.EXE";

struct RescueDir {
  std::string dir;
  RescueDir() {
    char tmpl[] = "/tmp/tarvel-rescue-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~RescueDir() { (void)!system(("rm -rf " + dir).c_str()); }
  std::string file(const std::string& name) const { return read_file(dir + "/" + name); }
};

// The editor on A.TXT in the directory, its process id in pid.txt.
int startEditor(TmuxSession& s, const RescueDir& d) {
  return tmux_start(s, {"/bin/sh", "-c", "cd " + d.dir + " && echo $$ > pid.txt && exec " + editor + " A.TXT A.TXT 0"},
                    {"TARVEL_DRIVES=C=" + d.dir});
}

// Ended: gone, or a zombie its tmux server has not reaped yet.
bool ended(pid_t pid) {
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  size_t paren = stat.rfind(')');
  return stat.empty() || (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z');
}

bool waitForEnd(pid_t pid) {
  for (int i = 0; i < 200; ++i) {
    if (ended(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  kill(pid, SIGKILL);
  return false;
}

void expectNoWorkFiles(const RescueDir& d) {
  for (const char* work : {"down.$$$", "up.$$$", "out.$$$", "lock.$$$"})
    EXPECT_EQ(d.file(work), "") << work << " was left behind";
}
}  // namespace

// The terminal goes (the tmux server killed): the typing is in A.SAV, and a
// second start says so.
TEST(EditRescue, ClosedTerminalKeepsTheTypingBesideTheText) {
  REQUIRE_TMUX();
  RescueDir d;
  const std::string text = "some text\r\nmore\r\n\x1a";
  write_file(d.dir + "/A.TXT", text);
  {
    TmuxSession s;
    ASSERT_EQ(startEditor(s, d), 0);
    ASSERT_TRUE(tmux_wait_for(s, "some text")) << tmux_screen(s);
    tmux_keys(s, "Down End");
    tmux_type(s, " typed");
    ASSERT_TRUE(tmux_wait_for(s, "more typed")) << tmux_screen(s);
    pid_t pid = std::stoi(d.file("pid.txt"));
    tmux_stop(s);
    ASSERT_TRUE(waitForEnd(pid)) << "the editor outlived its terminal";
  }
  EXPECT_EQ(d.file("A.SAV"), "some text\r\nmore typed\r\n\x1a") << "the bytes F2 \"С\" would save";
  EXPECT_EQ(d.file("A.TXT"), text) << "the text itself is never replaced by a rescue";
  expectNoWorkFiles(d);

  TmuxSession again;
  ASSERT_EQ(startEditor(again, d), 0);
  ASSERT_TRUE(tmux_wait_for(again, "Спасенный текст: A.SAV")) << tmux_screen(again);
  ASSERT_TRUE(tmux_wait_for(again, "some text")) << tmux_screen(again);
  tmux_keys(again, "Down");
  ASSERT_TRUE(tmux_wait_for(again, "Колонка")) << "the status line comes back after a key\n" << tmux_screen(again);
}

// SIGTERM with part of a long text in the swap files: the whole text is
// rescued, next to an earlier rescue rather than over it.
TEST(EditRescue, TerminatedEditorRescuesTheWholeTextUnderTheNextName) {
  REQUIRE_TMUX();
  RescueDir d;
  std::string big;
  for (int i = 0; i < 4000; ++i) big += "line " + std::to_string(i) + " of a text that spills\r\n";
  write_file(d.dir + "/A.TXT", big + "\x1a");
  write_file(d.dir + "/A.SAV", "an earlier rescue");
  TmuxSession s;
  ASSERT_EQ(startEditor(s, d), 0);
  ASSERT_TRUE(tmux_wait_for(s, "line 0 of")) << tmux_screen(s);
  tmux_keys(s, "C-End");
  tmux_type(s, "tail");
  ASSERT_TRUE(tmux_wait_for(s, "tail")) << tmux_screen(s);
  ASSERT_NE(d.file("down.$$$"), "") << "the text above the window is swapped out";
  pid_t pid = std::stoi(d.file("pid.txt"));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(waitForEnd(pid)) << "SIGTERM did not end the editor";
  EXPECT_EQ(d.file("A.SA1"), big + "tail\r\n\x1a");
  EXPECT_EQ(d.file("A.SAV"), "an earlier rescue");
  EXPECT_EQ(d.file("A.TXT"), big + "\x1a");
  expectNoWorkFiles(d);
}
