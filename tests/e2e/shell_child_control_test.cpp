// A user's command that is stopped or killed never leaves the menu stopped:
// the menu takes the terminal back and answers its keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/tmux.h"

namespace {
const std::string bin = TARVEL_BIN_DIR;

// TARMENU installed in the sandbox: programs in D:\TARVEL, texts in E:\.
std::vector<std::string> installed_menu() {
  // `$PWD` is expanded before `cd E`, so the drives stay rooted in the sandbox. The exit status
  // goes one level up, to the sandbox root, where leave_menu reads it.
  return {"/bin/sh", "-c",
          "mkdir -p D/TARVEL E && cp " + bin + "/TARMENU.EXE D/TARVEL/ && "
          "export TARVEL_DRIVES=\"C=$PWD;D=$PWD/D;E=$PWD/E\"; cd E; "
          "../D/TARVEL/TARMENU.EXE; echo exit=$? > ../exit.txt"};
}

void open_dos_functions(TmuxSession& s) {
  ASSERT_TRUE(tmux_wait_for(s, "F10Выход")) << tmux_screen(s);
  tmux_keys(s, "F8");
  ASSERT_TRUE(tmux_wait_for(s, "Команда")) << tmux_screen(s);
}

// F10 is repeated, with up to a second's wait each time, until the main menu shows. The loop must
// stop there, because one more F10 on the main menu ends the program.
void leave_menu(TmuxSession& s) {
  bool back = false;
  for (int i = 0; i < 5 && !back; ++i) {
    tmux_keys(s, "F10");
    back = tmux_wait_for(s, "Входной файл:", 1000);
  }
  ASSERT_TRUE(back) << tmux_screen(s);
  tmux_keys(s, "F10");
  EXPECT_EQ(tmux_wait_file(s, "exit.txt"), "exit=0\n") << tmux_screen(s);
}
}  // namespace

TEST(ShellChildControl, StopKeyDuringACommandLeavesTheMenuRunning) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, installed_menu()), 0);
  open_dos_functions(s);
  tmux_keys(s, "F7");
  ASSERT_TRUE(tmux_wait_for(s, "Введите команду:")) << tmux_screen(s);
  // The one-second sleep keeps the command running when Ctrl+Z arrives about 300 ms after Enter;
  // "finished" then proves it ran to its end.
  tmux_type(s, "sleep 1; echo finished");
  tmux_keys(s, "Enter");
  usleep(300000);
  tmux_keys(s, "C-z");
  ASSERT_TRUE(tmux_wait_for(s, "продолжается")) << tmux_screen(s);
  ASSERT_TRUE(tmux_wait_for(s, "finished", 5000)) << tmux_screen(s);
  EXPECT_EQ(tmux_screen(s).find("Stopped"), std::string::npos) << tmux_screen(s);
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "Команда")) << tmux_screen(s);
  leave_menu(s);
}

TEST(ShellChildControl, KilledCommandProcessorGivesTheTerminalBack) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, installed_menu()), 0);
  open_dos_functions(s);
  tmux_keys(s, "F8");
  usleep(300000);
  // `$$` is expanded by the command processor itself, so the file holds the pid of the very
  // process to kill.
  tmux_type(s, "echo $$ > ../shell.pid");
  tmux_keys(s, "Enter");
  std::string pid = tmux_wait_file(s, "shell.pid");
  ASSERT_FALSE(pid.empty()) << tmux_screen(s);
  // SIGKILL cannot be caught, so the command processor gets no chance to restore the terminal and
  // the menu has to do it.
  ASSERT_EQ(kill(std::stoi(pid), SIGKILL), 0);
  ASSERT_TRUE(tmux_wait_for(s, "Команда")) << tmux_screen(s);
  leave_menu(s);
}
