// TR-SETUP in a real terminal, started from TARMENU: a printer description
// written byte for byte, copied into the program directory with the shell's
// DOS functions, then the print and document parameters that name it installed
// into TARMENU.EXE, and a text printed through TR-PRINT with them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

TEST(SetupEndToEnd, PrinterDescriptionAndItsNameInstalled) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, tmux_installed_menu()),
            0);
  tmux_install(s, bin, {"TARMENU.EXE", "TR-SETUP.EXE", "TR-PRINT.EXE"});
  {
    std::ofstream text(s.dir + "/E/FIFTY.TXT", std::ios::binary);
    for (int i = 1; i <= 50; ++i) text << "line " << i << "\r\n";
  }
  const std::string program = s.dir + "/D/TARVEL/TARMENU.EXE";
  std::string original = read_all(program);
  size_t at = original.find(std::string("InTr") + "LaCe");
  ASSERT_NE(at, std::string::npos);
  std::ofstream(s.dir + "/go") << "";

  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);
  tmux_keys(s, "F9");
  ASSERT_TRUE(tmux_wait_for(s, "Программа установки")) << tmux_screen(s);
  tmux_keys(s, "F4");
  ASSERT_TRUE(tmux_wait_for(s, "Введите клавишу прерывания:")) << tmux_screen(s);
  tmux_keys(s, "C-x F10");
  ASSERT_TRUE(tmux_wait_for(s, "Введите имя выходного файла:")) << tmux_screen(s);
  tmux_type(s, "TESTPRN");
  tmux_keys(s, "F10");
  ASSERT_TRUE(tmux_wait_for(s, "Высота стандартной строки:")) << tmux_screen(s);
  tmux_type(s, "1");
  tmux_keys(s, "F10");
  tmux_type(s, "1");
  tmux_keys(s, "F10");
  ASSERT_TRUE(tmux_wait_for(s, "Обрабатывает ли принтер <Back Space>")) << tmux_screen(s);
  tmux_type(s, "НН");
  ASSERT_TRUE(tmux_wait_for(s, "Команда перехода на новую строку:")) << tmux_screen(s);
  tmux_keys(s, "Enter C-j F10 C-l F10 F10");
  ASSERT_TRUE(tmux_wait_for(s, "Описание атрибута N: 1")) << tmux_screen(s);
  tmux_type(s, "ННННННННН");
  ASSERT_TRUE(tmux_wait_for(s, "Команда установки нормальной ширины:")) << tmux_screen(s);
  for (int i = 0; i < 11; ++i) tmux_keys(s, "F10");
  ASSERT_TRUE(tmux_wait_for(s, "Стартирущая последовательность сохранена в файл")) << tmux_screen(s);
  tmux_type(s, "Н");
  ASSERT_TRUE(tmux_wait_for(s, "Стартирующая последовательность:")) << tmux_screen(s);
  tmux_keys(s, "C-r F10");
  ASSERT_TRUE(tmux_wait_for(s, "Выберите F1")) << tmux_screen(s);
  // A description alone changes nothing of the block: Esc asks nothing.
  tmux_keys(s, "Escape");
  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);
  // Sizes 1 and 1, no capabilities, CR LF, form feed, then the normal text,
  // nine attributes, the normal width, nine widths and the spacing kind all absent.
  const std::string want =
      std::string("\x01\x00\x01\x00\x00\x02\x0D\x0A\x01\x0C", 10) + std::string(21, '\0') + "\x01\x12";
  EXPECT_EQ(read_all(s.dir + "/E/TESTPRN.DOP"), want);
  EXPECT_EQ(read_all(program), original);

  // The shell's copy puts it into the program directory.
  tmux_keys(s, "F8");
  ASSERT_TRUE(tmux_wait_for(s, "F1Копирование")) << tmux_screen(s);
  tmux_keys(s, "F1");
  ASSERT_TRUE(tmux_wait_for(s, "От:")) << tmux_screen(s);
  tmux_type(s, "TESTPRN.DOP");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "К:")) << tmux_screen(s);
  tmux_type(s, "D:\\TARVEL");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "F10Возврат")) << tmux_screen(s);
  EXPECT_EQ(read_all(s.dir + "/D/TARVEL/TESTPRN.DOP"), want);
  tmux_keys(s, "F10");
  ASSERT_TRUE(tmux_wait_for(s, "F9Установка")) << tmux_screen(s);

  // The printer file named in F6, the page length in F5, each saved; then installed.
  tmux_keys(s, "F9");
  ASSERT_TRUE(tmux_wait_for(s, "Программа установки")) << tmux_screen(s);
  tmux_keys(s, "F6");
  ASSERT_TRUE(tmux_wait_for(s, "Имя файла с описанием принтера:")) << tmux_screen(s);
  for (int i = 0; i < 6; ++i) tmux_keys(s, "Down");
  tmux_type(s, "TESTPRN");
  tmux_keys(s, "Escape");
  ASSERT_TRUE(tmux_wait_for(s, "Сохранить изменения")) << tmux_screen(s);
  tmux_type(s, "Д");
  ASSERT_TRUE(tmux_wait_for(s, "Выберите F1")) << tmux_screen(s);
  tmux_keys(s, "F5");
  ASSERT_TRUE(tmux_wait_for(s, "Число строк в странице:")) << tmux_screen(s);
  tmux_keys(s, "Delete Delete Delete");
  tmux_type(s, "20");
  tmux_keys(s, "Escape");
  ASSERT_TRUE(tmux_wait_for(s, "Сохранить изменения")) << tmux_screen(s);
  tmux_type(s, "Д");
  ASSERT_TRUE(tmux_wait_for(s, "Выберите F1")) << tmux_screen(s);
  tmux_keys(s, "F9");
  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);

  ConfigBlock want_block = shipped_config();
  config_set_text(want_block.printParams.printerFile, CONFIG_PRINTER_FILE_SIZE, "TESTPRN");
  set_doc_param(want_block, DOC_LINES_PER_PAGE, 20);
  std::string stored = read_all(program);
  ASSERT_EQ(stored.size(), original.size());
  EXPECT_EQ(stored.substr(0, at), original.substr(0, at));
  EXPECT_EQ(stored.substr(at, CONFIG_SIZE), std::string(reinterpret_cast<const char*>(&want_block), CONFIG_SIZE));
  EXPECT_EQ(stored.substr(at + CONFIG_SIZE), original.substr(at + CONFIG_SIZE));

  // Fifty lines through TR-PRINT into a file, with the description and page length in force.
  tmux_type(s, "fifty.txt");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "F4Печать")) << tmux_screen(s);
  tmux_keys(s, "F4");
  ASSERT_TRUE(tmux_wait_for(s, "Программа печати документов")) << tmux_screen(s);
  tmux_keys(s, "F1 Down Down");
  tmux_type(s, "out.prn");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "OUT.PRN")) << tmux_screen(s);
  // Pages of 20 lines: 19 text lines, each ended by the description's CR LF,
  // then the numbered title line closed by its form feed; no start sequence.
  std::string page_want;
  for (int page = 1, line = 1; page <= 3; ++page) {
    for (int row = 0; row < 19; ++row, ++line)
      page_want += (line <= 50 ? "line " + std::to_string(line) : std::string()) + "\r\n";
    page_want += "-  " + std::to_string(page) + "  -\f";
  }
  tmux_keys(s, "F7");
  std::string out;
  for (int i = 0; i < 250 && out != page_want; ++i) {
    usleep(20000);
    out = read_all(s.dir + "/E/OUT.PRN");
  }
  EXPECT_EQ(out, page_want);
  EXPECT_EQ(out.find('\x12'), std::string::npos);
  ASSERT_TRUE(tmux_wait_for(s, "F7Печать")) << tmux_screen(s);
  tmux_keys(s, "F10");
  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);

  tmux_keys(s, "F10");
  EXPECT_TRUE(tmux_wait_for(s, "exit=0")) << tmux_screen(s);
}
