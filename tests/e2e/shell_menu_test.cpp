// TARMENU in a real terminal, installed as the README lays it out: the
// programs in D:\TARVEL, the texts in E:\. Programs not built yet are skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "lib/text.h"
#include "tests/support/tmux.h"

namespace {
const std::string bin = TARVEL_BIN_DIR;

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The session's shell waits for "go", so the installation can be laid into the
// sandbox first; the terminal settings are kept before and after TARMENU.
std::vector<std::string> installed_menu() {
  return {"/bin/sh", "-c",
          "while [ ! -f go ]; do sleep 0.05; done; "
          "export TARVEL_DRIVES=\"C=$PWD;D=$PWD/D;E=$PWD/E\"; cd E; stty -a > ../before.txt; "
          "../D/TARVEL/TARMENU.EXE; code=$?; stty -a > ../after.txt; exit $code"};
}

void install(const TmuxSession& s, const std::vector<std::string>& programs) {
  std::vector<std::string> built;
  for (const std::string& p : programs)
    if (exists(bin + "/" + p)) built.push_back(p);
  tmux_install(s, bin, built);
  std::ofstream(s.dir + "/E/LETTER.TXT", std::ios::binary) << ".01240\r\n" << "Дорогой друг!"_t << "\r\n\x1a";
}

void go(const TmuxSession& s) { std::ofstream(s.dir + "/go") << ""; }
}  // namespace

TEST(ShellEndToEnd, TypicalRoadFromTheMenu) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, installed_menu()), 0);
  install(s, {"TARMENU.EXE", "TR-EDIT.EXE", "TR-PRINT.EXE"});
  go(s);
  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);
  ASSERT_TRUE(tmux_wait_for(s, "F10Выход")) << tmux_screen(s);
  tmux_type(s, "letter.txt");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "Документ:Да")) << tmux_screen(s);
  ASSERT_TRUE(tmux_wait_for(s, "F1Редактирование текста")) << tmux_screen(s);

  if (exists(bin + "/TR-EDIT.EXE")) {
    tmux_keys(s, "F1");
    ASSERT_TRUE(tmux_wait_for(s, "Дорогой друг!")) << tmux_screen(s);
    tmux_keys(s, "F2");
    ASSERT_TRUE(tmux_wait_for(s, "Сохранить или Уничтожить")) << tmux_screen(s);
    tmux_type(s, "С");
    ASSERT_TRUE(tmux_wait_for(s, "Выходной файл:LETTER.TXT")) << tmux_screen(s);
  }
  if (exists(bin + "/TR-PRINT.EXE")) {
    tmux_keys(s, "F4");
    ASSERT_TRUE(tmux_wait_for(s, "Программа печати документов")) << tmux_screen(s);
    tmux_keys(s, "F10");
    ASSERT_TRUE(tmux_wait_for(s, "F4Печать")) << tmux_screen(s);
  }
  tmux_keys(s, "F6");
  ASSERT_TRUE(tmux_wait_for(s, "   Нельзя стартировать TR-ARCH")) << tmux_screen(s);

  // The message's bells come first, and the key read after a message drops
  // whatever was typed ahead: offer F7 until the listing takes it.
  bool asked = false;
  for (int i = 0; i < 5 && !asked; ++i) {
    tmux_keys(s, "F7");
    asked = tmux_wait_for(s, "Введите маску:????????.???", 1000);
  }
  ASSERT_TRUE(asked) << tmux_screen(s);
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "│    LETTER.TXT")) << tmux_screen(s);
  ASSERT_TRUE(tmux_wait_for(s, "Нажмите любую клавишу")) << tmux_screen(s);
  EXPECT_EQ(tmux_screen(s).find("Нельзя стартировать"), std::string::npos) << "the message went with the key";
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "F7Директория")) << tmux_screen(s);

  tmux_keys(s, "F10");
  EXPECT_EQ(tmux_wait_exit(s), 0) << tmux_screen(s);
  EXPECT_EQ(tmux_file(s, "before.txt"), tmux_file(s, "after.txt"));
  EXPECT_NE(tmux_file(s, "after.txt"), "");
}

TEST(ShellEndToEnd, CtrlCEndsTheChildNotTheShell) {
  REQUIRE_TMUX();
  if (!exists(bin + "/tool_shell_child")) GTEST_SKIP() << "tool_shell_child not built";
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, installed_menu(), {"SHELL_CHILD_MODE=sleep"}), 0);
  install(s, {"TARMENU.EXE"});
  tmux_install_program(s, bin + "/tool_shell_child", "TR-SETUP.EXE");
  go(s);
  ASSERT_TRUE(tmux_wait_for(s, "F9Установка")) << tmux_screen(s);
  tmux_keys(s, "F9");
  // The child has the terminal: the menu is gone from the screen.
  for (int i = 0; i < 100 && tmux_screen(s).find("F9Установка") != std::string::npos; ++i) usleep(20000);
  tmux_keys(s, "C-c");
  ASSERT_TRUE(tmux_wait_for(s, "F9Установка", 5000)) << tmux_screen(s);
  tmux_keys(s, "F10");
  EXPECT_EQ(tmux_wait_exit(s), 0) << tmux_screen(s);
}
