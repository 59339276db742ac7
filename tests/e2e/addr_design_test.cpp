// TR-ADDR started from TARMENU in a real terminal, installed as the README
// lays it out: a form designed, changed, and the three files on disk.
#include "tests/addr/e2e_fixture.h"

using namespace addr_e2e;

// Drives the form designer through the menu and then compares the bytes it saved. A title and
// three fields are entered, the form is saved with F3, reopened, and the number field's length is
// changed from 7 to 9 before a second save. Each group of keys waits for text on the screen,
// because the terminal runs on its own and early keys could reach the wrong screen. The files are
// read after the menu has exited.
TEST(AddrEndToEnd, AFormDesignedFromTheMenuLiesOnDisk) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, installedMenu()), 0);
  install(s);
  ASSERT_TRUE(tmux_wait_for(s, "Имя:")) << tmux_screen(s);
  ASSERT_TRUE(tmux_wait_for(s, "F10Выход")) << tmux_screen(s);
  tmux_keys(s, "Down Down Down Down");
  tmux_type(s, "ADR");
  tmux_keys(s, "F5");
  ASSERT_TRUE(tmux_wait_for(s, "Форма: ADR")) << tmux_screen(s);
  ASSERT_TRUE(tmux_wait_for(s, "F1 - Описание формы")) << tmux_screen(s);

  tmux_keys(s, "F1");
  ASSERT_TRUE(tmux_wait_for(s, "Для перемещения используйте клавиши:")) << tmux_screen(s);
  tmux_type(s, "Список адресов");
  tmux_keys(s, "Enter");
  // The two flags are number and key, in that order, as the stored items show: ФАМ is no number
  // but a key.
  newField(s, "ФАМ", false, true, 20);
  tmux_keys(s, "Enter");
  newField(s, "ГОРОД", false, true, 15);
  tmux_keys(s, "Enter");
  newField(s, "ТЕЛ", true, false, 7);
  tmux_keys(s, "F3");
  ASSERT_TRUE(tmux_wait_for(s, "F2 - Изменение формы")) << tmux_screen(s);

  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "ГОРОД:")) << tmux_screen(s);
  // Three Tabs reach ТЕЛ, the third field, which the status line confirms.
  tmux_keys(s, "Tab Tab Tab");
  ASSERT_TRUE(tmux_wait_for(s, "Поле содержит число и оно неключевое. Его длина: 7")) << tmux_screen(s);
  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "Исправление поля")) << tmux_screen(s);
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "Содержание поля")) << tmux_screen(s);
  // These Enters keep the number and key settings, so that the 9 lands in the length.
  tmux_keys(s, "Enter Enter");
  tmux_type(s, "9");
  tmux_keys(s, "Enter Escape");
  ASSERT_TRUE(tmux_wait_for(s, "Поле содержит число и оно неключевое. Его длина: 9")) << tmux_screen(s);
  tmux_keys(s, "F3");
  ASSERT_TRUE(tmux_wait_for(s, "F2 - Изменение формы")) << tmux_screen(s);
  tmux_keys(s, "Escape");
  ASSERT_TRUE(tmux_wait_for(s, "F10Выход")) << tmux_screen(s);
  tmux_keys(s, "F10");
  ASSERT_TRUE(tmux_wait_for(s, "exit=0")) << tmux_screen(s);

  std::string d = s.dir + "/D/TARVEL/";
  // The title is stored as one item a word: the second starts at column 7, after six letters and a
  // blank.
  EXPECT_EQ(tmux_file(s, "D/TARVEL/ADR.frm"),
            textItem(0, 0, "Список"_t) + textItem(0, 7, "адресов"_t) + fieldItem(1, 0, "ФАМ"_t, 0, 1, 20, 1) +
                fieldItem(2, 0, "ГОРОД"_t, 0, 1, 15, 2) + fieldItem(3, 0, "ТЕЛ"_t, 1, 0, 9, 3));
  // The key record is 20 + 15 = 35 bytes long, and no records exist yet.
  EXPECT_EQ(tmux_file(s, "D/TARVEL/ADR.inx"), word(35) + word(0));
  EXPECT_EQ(tmux_file(s, "D/TARVEL/ADR.dat"), word(9) + word(0));
  EXPECT_EQ(names(d), (std::vector<std::string>{"ADR.dat", "ADR.frm", "ADR.inx", "TARMENU.EXE", "TR-ADDR.EXE"}));
}
