// TR-ARCH in a real terminal, started from TARMENU as the README installs it:
// a new catalogue, two documents archived, a search, the real editor on the
// result, a deletion, and the catalogue's bytes afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "lib/text.h"
#include "tests/support/tmux.h"

namespace {
// Archives two letters from the menu, searches for one, opens it in the editor, deletes it and
// compares the stored catalogue. The screen is awaited between steps, since the programs run in a
// separate terminal. The catalogue is read after TR-ARCH has returned to the menu. The first
// letter's bytes are kept from the start, so that an editor session left without saving can be
// shown to have changed nothing.
const std::string bin = TARVEL_BIN_DIR;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which the size check would catch.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A field of `size` bytes: text, a NUL when `nul`, blanks after.
std::string field(const std::string& text, size_t size, bool nul) {
  // The length includes the NUL, so text must be shorter than the field when one is wanted; the
  // resize would otherwise cut it off.
  std::string f = text;
  if (nul) f += '\0';
  f.resize(size, ' ');
  return f;
}
}  // namespace

TEST(ArchEndToEnd, ArchiveSearchEditAndDeleteFromTheMenu) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, tmux_installed_menu()),
            0);
  tmux_install(s, bin, {"TARMENU.EXE", "TR-ARCH.EXE", "TR-EDIT.EXE"});
  // The text after .04 becomes the document name and that after .05 the author, as the stored
  // entry shows.
  const std::string letter1 = std::string(".01240\r\n.04") + "Первое письмо"_t + "\r\n.05" + "Иванов"_t + "\r\n" +
                              "Текст первого письма"_t + "\r\n\x1a";
  std::ofstream(s.dir + "/E/LETTER1.DOC", std::ios::binary) << letter1;
  std::ofstream(s.dir + "/E/LETTER2.DOC", std::ios::binary)
      << ".01240\r\n.04" << "Второе письмо"_t << "\r\n.05" << "Петров"_t << "\r\n" << "Текст второго письма"_t << "\r\n\x1a";
  // Written last, when the programs and both letters are in place; the first wait for the menu
  // comes after it.
  std::ofstream(s.dir + "/go") << "";

  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);
  tmux_keys(s, "F6");
  ASSERT_TRUE(tmux_wait_for(s, "Введите имя каталога:")) << tmux_screen(s);
  tmux_type(s, "ARCHIV");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "Каталог: ARCHIV")) << tmux_screen(s);

  // Each file name is paired with the author whose appearance shows that the letter has been
  // archived.
  const char* const letters[][2] = {{"LETTER1.DOC", "Иванов"}, {"LETTER2.DOC", "Петров"}};
  for (const auto& l : letters) {
    tmux_keys(s, "F1");
    ASSERT_TRUE(tmux_wait_for(s, "Введите имя файла, содержащего документ.")) << tmux_screen(s);
    tmux_type(s, l[0]);
    tmux_keys(s, "Enter");
    ASSERT_TRUE(tmux_wait_for(s, l[1])) << tmux_screen(s);
  }
  ASSERT_TRUE(tmux_wait_for(s, "Число документов: 2")) << tmux_screen(s);

  tmux_keys(s, "F3");
  ASSERT_TRUE(tmux_wait_for(s, "F8В тексте")) << tmux_screen(s);
  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "Автор:")) << tmux_screen(s);
  tmux_type(s, "ив*");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "Число документов: 1")) << tmux_screen(s);
  EXPECT_NE(tmux_screen(s).find("Первое письмо"), std::string::npos) << tmux_screen(s);
  // Петров was on the main list, so this absence shows that the result list has replaced it.
  EXPECT_EQ(tmux_screen(s).find("Петров"), std::string::npos) << tmux_screen(s);

  tmux_keys(s, "F9");
  ASSERT_TRUE(tmux_wait_for(s, "Текст первого письма")) << tmux_screen(s);
  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "Сохранить или Уничтожить")) << tmux_screen(s);
  // У chooses to discard the text and Д confirms it. The wait that follows expects the search
  // screen, because the editor was started from the result list.
  tmux_type(s, "У");
  ASSERT_TRUE(tmux_wait_for(s, "Вы уверены ?")) << tmux_screen(s);
  tmux_type(s, "Д");
  ASSERT_TRUE(tmux_wait_for(s, "F8В тексте")) << tmux_screen(s);

  tmux_keys(s, "Escape");
  ASSERT_TRUE(tmux_wait_for(s, "F2Удаление")) << tmux_screen(s);
  ASSERT_TRUE(tmux_wait_for(s, "Число документов: 2")) << tmux_screen(s);
  // The first line, LETTER1's, carries the highlight; the second does not.
  std::vector<std::vector<TmuxCell>> cells = tmux_cells(s);
  std::string first;
  // Thirteen cells from column 6 hold exactly "Первое письмо": 6 + 1 + 6.
  for (int c = 6; c < 19; ++c) first += cells[3][c].glyph;
  EXPECT_EQ(first, "Первое письмо");
  // A highlight may reach the terminal as other colours or as reverse video, so a difference in
  // one of the three is enough.
  EXPECT_TRUE(cells[3][0].bg != cells[4][0].bg || cells[3][0].fg != cells[4][0].fg ||
              cells[3][0].reverse != cells[4][0].reverse)
      << tmux_screen(s);

  // The highlight is on LETTER1, so this deletes the first entry and the second has to move up.
  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "Стереть помеченный документ?")) << tmux_screen(s);
  tmux_type(s, "Д");
  ASSERT_TRUE(tmux_wait_for(s, "Число документов: 1")) << tmux_screen(s);
  tmux_keys(s, "Escape");
  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);

  // The header counting 1, LETTER2's entry moved into place 1 and left at place 2.
  std::string entry = field("", 12, true) + field("E:", 3, true) + field("\\", 65, true) +
                      field("LETTER2", 9, true) + field(".DOC", 5, true) + field("Второе письмо"_t, 40, false) +
                      field("Петров"_t, 20, false) + std::string(100 + 3 + 5 + 6, ' ');
  // The explicit length 2 keeps the zero byte of the count, at which a plain literal would end.
  // The header is 2 + 10 + 1 + 5 = 18 bytes.
  std::string header = std::string("\x01\x00", 2) + "ППП ТАРВЕЛ"_t + std::string(1, '\0') + std::string(5, ' ');
  std::string stored = read_all(s.dir + "/E/ARCHIV");
  // An entry takes 268 bytes, so 18 + 2 * 268 = 554: deleting lowers the count but does not
  // shorten the file.
  EXPECT_EQ(stored.size(), 554u);
  EXPECT_EQ(stored, header + entry + entry);
  EXPECT_EQ(read_all(s.dir + "/E/LETTER1.DOC"), letter1);  // the editor was left without saving
  struct stat st;
  // Both work catalogues must be gone once the program has ended.
  EXPECT_NE(stat((s.dir + "/E/w1").c_str(), &st), 0);
  EXPECT_NE(stat((s.dir + "/E/w2").c_str(), &st), 0);

  tmux_keys(s, "F10");
  EXPECT_TRUE(tmux_wait_for(s, "exit=0")) << tmux_screen(s);
}
