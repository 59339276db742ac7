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

TEST(Hangup, EditorWithHangupIgnoredEndsAndLeavesNoWorkFiles) {
  REQUIRE_TMUX();
  char tmpl[] = "/tmp/tarvel-hangup-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  write_file(dir + "/A.TXT", "some text\r\n\x1a");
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
