// TR-SETUP in a real terminal, started from TARMENU as the README installs it:
// a colour and a command key changed, installed into the running shell and
// into TARMENU.EXE.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "shell/config_block.h"
#include "tests/support/tmux.h"

namespace {
const std::string bin = TARVEL_BIN_DIR;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void copy_program(const TmuxSession& s, const std::string& name) {
  std::string to = s.dir + "/D/TARVEL/" + name;
  std::ofstream(to, std::ios::binary) << read_all(bin + "/" + name);
  chmod(to.c_str(), 0755);
}
}  // namespace

TEST(SetupEndToEnd, ColourAndCommandKeyInstalledIntoTarmenu) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c",
                           "while [ ! -f go ]; do sleep 0.05; done; "
                           "export TARVEL_DRIVES=\"C=$PWD;D=$PWD/D;E=$PWD/E\"; cd E; "
                           "../D/TARVEL/TARMENU.EXE; echo exit=$?; sleep 30"}),
            0);
  for (const char* d : {"/D", "/D/TARVEL", "/E"}) mkdir((s.dir + d).c_str(), 0755);
  copy_program(s, "TARMENU.EXE");
  copy_program(s, "TR-SETUP.EXE");
  const std::string program = s.dir + "/D/TARVEL/TARMENU.EXE";
  std::string original = read_all(program);
  const std::string marker = std::string("InTr") + "LaCe";
  size_t at = original.find(marker);
  ASSERT_NE(at, std::string::npos);
  std::ofstream(s.dir + "/go") << "";

  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);
  tmux_keys(s, "F9");
  ASSERT_TRUE(tmux_wait_for(s, "Программа установки")) << tmux_screen(s);

  // "Нормальный текст" from 0x1F one row down to 0x27.
  tmux_keys(s, "F1");
  ASSERT_TRUE(tmux_wait_for(s, "Нормальный текст")) << tmux_screen(s);
  tmux_keys(s, "Down Escape");
  ASSERT_TRUE(tmux_wait_for(s, "Сохранить изменения")) << tmux_screen(s);
  tmux_type(s, "Д");
  ASSERT_TRUE(tmux_wait_for(s, "Выберите F1")) << tmux_screen(s);

  // Ctrl+X interrupts, Enter confirms; "Стереть строку" gets Ctrl+Y.
  tmux_keys(s, "F3");
  ASSERT_TRUE(tmux_wait_for(s, "Клавиша прерывания:")) << tmux_screen(s);
  tmux_keys(s, "C-x Enter");
  ASSERT_TRUE(tmux_wait_for(s, "Движение курсора")) << tmux_screen(s);
  const int groups[] = {6, 13, 8, 8, 9, 15};
  for (int g = 0; g < 6; ++g) {
    if (g > 0) {
      ASSERT_TRUE(tmux_wait_for(s, "Нажмите  любую клавишу!")) << tmux_screen(s);
      tmux_keys(s, "Space");
    }
    for (int c = 0; c < groups[g]; ++c) tmux_keys(s, g == 2 && c == 6 ? "C-y" : "Enter");
  }
  ASSERT_TRUE(tmux_wait_for(s, "Сохранить новые команды")) << tmux_screen(s);
  tmux_type(s, "Д");
  ASSERT_TRUE(tmux_wait_for(s, "Выберите F1")) << tmux_screen(s);

  tmux_keys(s, "F9");
  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);

  ConfigBlock want = shipped_config();
  want.colourSet[COLOUR_NORMAL] = 0x27;
  want.charKeyTable[0x19] = 0x21;
  std::string stored = read_all(program);
  ASSERT_EQ(stored.size(), original.size());
  EXPECT_EQ(stored.substr(0, at), original.substr(0, at));
  EXPECT_EQ(stored.substr(at, CONFIG_SIZE), std::string(reinterpret_cast<const char*>(&want), CONFIG_SIZE));
  EXPECT_EQ(stored.substr(at + CONFIG_SIZE), original.substr(at + CONFIG_SIZE));
  struct stat st;
  ASSERT_EQ(stat(program.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);

  tmux_keys(s, "F10");
  EXPECT_TRUE(tmux_wait_for(s, "exit=0")) << tmux_screen(s);
}
