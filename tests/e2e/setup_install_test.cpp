// TR-SETUP in a real terminal, started from TARMENU as the README installs it:
// a colour and a command key changed, installed into the running shell and
// into TARMENU.EXE; the running shell keeps its colours, the editor it starts
// takes the new ones and the new key, and the menu started again shows them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "shell/config_block.h"
#include "tests/support/tmux.h"

namespace {
const std::string bin = TARVEL_BIN_DIR;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The colours tmux reports for a CGA attribute (ANSI numbering, bright + 8).
int ansi(int cga) {
  static const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return order[cga & 7] + (cga & 8);
}

// The cell where `text` (UTF-8) first starts on the screen, or {-1, -1}.
std::pair<int, int> find_text(const std::vector<std::vector<TmuxCell>>& cells, const std::string& text) {
  for (size_t r = 0; r < cells.size(); ++r) {
    std::string line;
    std::vector<size_t> starts;
    for (const TmuxCell& c : cells[r]) {
      starts.push_back(line.size());
      line += c.glyph;
    }
    size_t at = line.find(text);
    if (at == std::string::npos) continue;
    for (size_t c = 0; c < starts.size(); ++c)
      if (starts[c] == at) return {static_cast<int>(r), static_cast<int>(c)};
  }
  return {-1, -1};
}

// The attribute of the cell where `text` starts, as "fg/bg", or "missing".
std::string colour_of(TmuxSession& s, const std::string& text) {
  auto cells = tmux_cells(s);
  auto [r, c] = find_text(cells, text);
  if (r < 0) return "missing";
  return std::to_string(cells[r][c].fg) + "/" + std::to_string(cells[r][c].bg);
}

// Polls until the screen no longer shows the text; false on time-out.
bool wait_gone(TmuxSession& s, const std::string& text) {
  for (int i = 0; i < 250; ++i) {
    if (tmux_screen(s).find(text) == std::string::npos) return true;
    usleep(20000);
  }
  return false;
}

std::string colour(int cga) { return std::to_string(ansi(cga & 0x0F)) + "/" + std::to_string(ansi((cga >> 4) & 7)); }
}  // namespace

TEST(SetupEndToEnd, ColourAndCommandKeyInstalledIntoTarmenu) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c",
                           "while [ ! -f go ]; do sleep 0.05; done; "
                           "export TARVEL_DRIVES=\"C=$PWD;D=$PWD/D;E=$PWD/E\"; cd E; "
                           "../D/TARVEL/TARMENU.EXE; echo exit=$?; "
                           "while [ ! -f ../again ]; do sleep 0.05; done; "
                           "../D/TARVEL/TARMENU.EXE; echo again=$?; sleep 30"}),
            0);
  tmux_install(s, bin, {"TARMENU.EXE", "TR-SETUP.EXE", "TR-EDIT.EXE"});
  std::ofstream(s.dir + "/E/A.TXT", std::ios::binary) << "first\r\nsecond\r\nthird\r\n";
  const std::string program = s.dir + "/D/TARVEL/TARMENU.EXE";
  std::string original = read_all(program);
  const std::string marker = std::string("InTr") + "LaCe";
  size_t at = original.find(marker);
  ASSERT_NE(at, std::string::npos);
  std::ofstream(s.dir + "/go") << "";

  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);
  ASSERT_EQ(colour_of(s, "Входной файл:"), colour(0x1F));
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

  // The running shell keeps the roles it took at its start.
  EXPECT_EQ(colour_of(s, "Входной файл:"), colour(0x1F)) << tmux_screen(s);

  // The editor it starts takes the new colour and the new key; F3 still deletes too.
  tmux_type(s, "a.txt");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "F1Редактирование текста")) << tmux_screen(s);
  tmux_keys(s, "F1");
  ASSERT_TRUE(tmux_wait_for(s, "first")) << tmux_screen(s);
  EXPECT_EQ(colour_of(s, "first"), colour(0x27));
  tmux_keys(s, "C-y");
  EXPECT_TRUE(wait_gone(s, "first")) << tmux_screen(s);
  tmux_keys(s, "F3");
  EXPECT_TRUE(wait_gone(s, "second")) << tmux_screen(s);
  EXPECT_TRUE(tmux_wait_for(s, "third")) << tmux_screen(s);
  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "Сохранить или Уничтожить")) << tmux_screen(s);
  tmux_type(s, "С");
  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);
  EXPECT_EQ(read_all(s.dir + "/E/A.TXT"), "third\r\n\x1a");

  tmux_keys(s, "F10");
  ASSERT_TRUE(tmux_wait_for(s, "exit=0")) << tmux_screen(s);

  // Started again, the menu shows its screen in the new normal colour.
  std::ofstream(s.dir + "/again") << "";
  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);
  EXPECT_EQ(colour_of(s, "Входной файл:"), colour(0x27)) << tmux_screen(s);
  tmux_keys(s, "F10");
  EXPECT_TRUE(tmux_wait_for(s, "again=0")) << tmux_screen(s);
}
