// A program whose terminal hangs up while the hang-up signal is ignored (started
// under nohup, say) must still end, and clean up, instead of waiting for ever.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/harness.h"
#include "tests/support/tmux.h"

// A directory of its own outside the tmux sandbox, holding A.TXT; "" on failure.
static std::string text_directory() {
  char tmpl[] = "/tmp/tarvel-hangup-XXXXXX";
  if (!mkdtemp(tmpl)) return "";
  write_file(std::string(tmpl) + "/A.TXT", "some text\r\n\x1a");
  return tmpl;
}

TEST(Hangup, EditorWithHangupIgnoredEndsAndLeavesNoWorkFiles) {
  REQUIRE_TMUX();
  std::string dir = text_directory();
  ASSERT_FALSE(dir.empty());
  TmuxSession s;
  ASSERT_EQ(tmux_start(s,
                       {"/bin/sh", "-c",
                        "cd " + dir + " && trap '' HUP && echo $$ > pid.txt && exec " TARVEL_BIN_DIR
                        "/TR-EDIT.EXE A.TXT A.TXT 0"},
                       {"TARVEL_DRIVES=C=" + dir}),
            0);
  ASSERT_TRUE(tmux_wait_for(s, "some text")) << tmux_screen(s);
  std::string pid_text = read_file(dir + "/pid.txt");
  ASSERT_FALSE(pid_text.empty());
  pid_t pid = std::stoi(pid_text);
  struct stat st;
  ASSERT_EQ(stat((dir + "/lock.$$$").c_str(), &st), 0) << "the editor holds its lock";

  tmux_stop(s);  // the terminal goes away
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    ended = kill(pid, 0) != 0;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) kill(pid, SIGKILL);
  EXPECT_TRUE(ended) << "the editor kept waiting for keys from a terminal that is gone";
  EXPECT_NE(stat((dir + "/lock.$$$").c_str(), &st), 0) << "work files are deleted";
  EXPECT_EQ(read_file(dir + "/A.TXT"), "some text\r\n\x1a");
  EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

// Gone, or a zombie that no one has reaped yet (the tmux server that started it is dead).
static bool running(pid_t pid) {
  if (kill(pid, 0) != 0) return false;
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

// The menu's header animation and the print dialogue poll the keyboard: both
// end within a second when the terminal goes and no signal comes.
TEST(Hangup, MenuAndPrintDialogueEndWhenTheirTerminalIsGone) {
  REQUIRE_TMUX();
  const char* programs[] = {"TARMENU.EXE", "TR-PRINT.EXE A.TXT -"};
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    std::string dir = text_directory();
    ASSERT_FALSE(dir.empty());
    TmuxSession s;
    ASSERT_EQ(tmux_start(s,
                         {"/bin/sh", "-c",
                          "cd " + dir + " && cp " TARVEL_BIN_DIR "/TARMENU.EXE " TARVEL_BIN_DIR
                          "/TR-PRINT.EXE . && trap '' HUP && echo $$ > pid.txt && exec ./" +
                              std::string(program)},
                         {"TARVEL_DRIVES=C=" + dir}),
              0);
    std::string pid_text;
    for (int i = 0; i < 100 && pid_text.empty(); ++i) {
      pid_text = read_file(dir + "/pid.txt");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(pid_text.empty());
    pid_t pid = std::stoi(pid_text);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // at its menu or dialogue
    ASSERT_EQ(kill(pid, 0), 0) << tmux_screen(s);
    tmux_stop(s);
    bool ended = false;
    for (int i = 0; i < 20 && !ended; ++i) {
      ended = !running(pid);
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) kill(pid, SIGKILL);
    EXPECT_TRUE(ended) << "it kept running without its terminal";
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
  }
}

// SIGTERM to the menu while the editor has the terminal (the menu started by a
// shell that stays, so no hang-up comes from the terminal): the editor gets it
// and rescues the typing, then both are gone; the terminal is never left to two.
TEST(Hangup, TermToTheMenuReachesTheEditorItRuns) {
  REQUIRE_TMUX();
  std::string dir = text_directory();
  ASSERT_FALSE(dir.empty());
  TmuxSession s;
  ASSERT_EQ(tmux_start(s,
                       {"/bin/sh", "-c",
                        "cd " + dir + " && cp " TARVEL_BIN_DIR "/TARMENU.EXE " TARVEL_BIN_DIR
                        "/TR-EDIT.EXE . && { ./TARMENU.EXE & echo $! > pid.txt; wait; sleep 30; }"},
                       {"TARVEL_DRIVES=C=" + dir}),
            0);
  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);
  pid_t menu = std::stoi(read_file(dir + "/pid.txt"));
  tmux_type(s, "A.TXT");
  tmux_keys(s, "Enter F1");
  ASSERT_TRUE(tmux_wait_for(s, "some text")) << tmux_screen(s);
  tmux_type(s, "x");
  ASSERT_TRUE(tmux_wait_for(s, "xsome text")) << tmux_screen(s);
  kill(menu, SIGTERM);
  std::string saved;
  for (int i = 0; i < 40 && (saved.empty() || running(menu)); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    saved = read_file(dir + "/A.SAV");
  }
  EXPECT_EQ(saved, "xsome text\r\n\x1a");
  EXPECT_FALSE(running(menu));
  EXPECT_EQ(read_file(dir + "/A.TXT"), "some text\r\n\x1a");
  struct stat st;
  EXPECT_NE(stat((dir + "/lock.$$$").c_str(), &st), 0) << "the editor's work files are gone";
  if (running(menu)) kill(menu, SIGKILL);
  tmux_stop(s);
  EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}
