// The whole road of TR-ADDR from TARMENU in a real terminal: a form, three
// records, a mask search, a list printed into the printer file, a second form
// and a transfer into it; the files' bytes at the end.
#include "tests/addr/e2e_fixture.h"

using namespace addr_e2e;

namespace {

// Takes one set of records through entry, mask search, printing and transfer, then checks the
// bytes of the resulting files. The records entered for the first form are the source of the later
// steps, so their order and spelling decide the search hits, the printed list and the second
// form's files. Keys go out once the screen shows the expected text, which keeps the steps in line
// with the running program. The expected bytes are built from padded fields and length and count
// words.
void waitFor(TmuxSession& s, const std::string& text) { ASSERT_TRUE(tmux_wait_for(s, text)) << tmux_screen(s); }

// Needs the command prompt on screen and returns to it, so calls can follow one another. Escape
// ends the input after the third field, and Д answers the question whether to add the record.
void addRecord(TmuxSession& s, const std::string& fam, const std::string& city, const std::string& tel) {
  tmux_keys(s, "F4");
  waitFor(s, "Добавление записи");
  tmux_type(s, fam);
  tmux_keys(s, "Enter");
  tmux_type(s, city);
  tmux_keys(s, "Enter");
  tmux_type(s, tel);
  tmux_keys(s, "Escape");
  waitFor(s, "Добавить запись");
  tmux_type(s, "Д");
  waitFor(s, "*** Введите команду ***");
}

// Fields are filled with NUL bytes, not blanks. The length counts bytes, which equals characters
// in CP866; longer text would be cut.
std::string padded(const char* cp866Text, int length) {
  std::string v = cp866Text;
  v.resize(length, '\0');
  return v;
}

}  // namespace

TEST(AddrEndToEnd, DesignFillSearchPrintAndTransfer) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, installedMenu()), 0);
  install(s);
  waitFor(s, "F10Выход");
  tmux_keys(s, "Down Down Down Down");
  tmux_type(s, "ADR");
  tmux_keys(s, "F5");
  waitFor(s, "Форма: ADR");

  tmux_keys(s, "F1");
  waitFor(s, "Для перемещения используйте клавиши:");
  newField(s, "ФАМ", false, true, 20);
  tmux_keys(s, "Enter");
  newField(s, "ГОРОД", false, true, 15);
  tmux_keys(s, "Enter");
  newField(s, "ТЕЛ", true, false, 7);
  tmux_keys(s, "F3");
  waitFor(s, "F4 - Обслуживание данных");

  tmux_keys(s, "F4");
  waitFor(s, "*** Введите команду ***");
  addRecord(s, "Иванов", "Москва", "123");
  addRecord(s, "Петров", "Тверь", "456");
  addRecord(s, "Ивлев", "Клин", "789");
  tmux_keys(s, "Escape");
  waitFor(s, "F4 - Обслуживание данных");

  tmux_keys(s, "F4");
  waitFor(s, "*** Введите команду ***");
  tmux_keys(s, "F1");
  waitFor(s, "Задание маски для поиска.");
  // The mask fits Иванов and Ивлев but not Петров, so F2 gives two hits and then the message.
  tmux_type(s, "Ив*");
  tmux_keys(s, "Escape");
  waitFor(s, "*** Введите команду ***");
  tmux_keys(s, "F2");
  waitFor(s, "ФАМ:Иванов");
  tmux_keys(s, "F2");
  waitFor(s, "ФАМ:Ивлев");
  tmux_keys(s, "F2");
  waitFor(s, "Не найдена запись, соответствующая маске!");
  tmux_keys(s, "Enter");
  waitFor(s, "*** Введите команду ***");
  tmux_keys(s, "Escape");
  waitFor(s, "F5 - Печать");

  tmux_keys(s, "F5");
  waitFor(s, "Размер бумаги для печати:");
  tmux_keys(s, "Enter");  // 55 lines, 127 positions
  waitFor(s, "Задание условии");
  tmux_keys(s, "Delete");
  tmux_type(s, "Ив*");
  tmux_keys(s, "Enter");
  waitFor(s, "для движения");
  tmux_keys(s, "Down Enter");  // "конец" for ФАМ
  waitFor(s, "конец");
  tmux_keys(s, "Down Down Enter");  // "конец": ГОРОД takes no part
  waitFor(s, "Подготовьте печать и выберите способ печати:");
  tmux_keys(s, "F1");
  waitFor(s, "F5 - Печать");
  tmux_keys(s, "Escape");
  waitFor(s, "F10Выход");

  // This form swaps the two key fields and adds ИНДЕКС, so a transfer that copied whole records or
  // went by position would give other bytes.
  tmux_type(s, "ADR2");
  tmux_keys(s, "F5");
  waitFor(s, "Форма: ADR2");
  tmux_keys(s, "F1");
  waitFor(s, "Для перемещения используйте клавиши:");
  newField(s, "ГОРОД", false, true, 15);
  tmux_keys(s, "Enter");
  newField(s, "ФАМ", false, true, 20);
  tmux_keys(s, "Enter");
  newField(s, "ТЕЛ", true, false, 7);
  tmux_keys(s, "Enter");
  newField(s, "ИНДЕКС", true, false, 6);
  tmux_keys(s, "F3");
  waitFor(s, "F3 - Пересылка данных");
  tmux_keys(s, "F3");
  waitFor(s, "Введите имя входной формы:");
  tmux_keys(s, "Delete Delete Delete Delete");
  tmux_type(s, "ADR");
  tmux_keys(s, "Enter");
  waitFor(s, "Введите имя выходной формы:");
  // Enter alone accepts the output form, which the ADR2 files below show to be the right one.
  tmux_keys(s, "Enter");
  waitFor(s, "Продолжать");
  tmux_type(s, "Д");
  waitFor(s, "F3 - Пересылка данных");
  tmux_keys(s, "Escape");
  waitFor(s, "F10Выход");
  tmux_keys(s, "F10");
  waitFor(s, "exit=0");

  // Three key records of 20 + 15 = 35 bytes, in the order they were entered.
  std::string key = padded("Иванов"_t, 20) + padded("Москва"_t, 15) + padded("Петров"_t, 20) + padded("Тверь"_t, 15) +
                    padded("Ивлев"_t, 20) + padded("Клин"_t, 15);
  EXPECT_EQ(tmux_file(s, "D/TARVEL/ADR.inx"), word(35) + word(3) + key);
  EXPECT_EQ(tmux_file(s, "D/TARVEL/ADR.dat"), word(7) + word(3) + padded("123", 7) + padded("456", 7) + padded("789", 7));
  // A column is as wide as its field plus one blank: ФАМ takes 3 + 18 = 21 cells and ГОРОД 5 + 11
  // = 16. Numbers stand at the right of their 7 cells, so 14 blanks follow Москва: 10 to fill its
  // column and 4 before 123.
  std::string head = std::string("ФАМ"_t) + std::string(18, ' ') + "ГОРОД"_t + std::string(11, ' ') + "ТЕЛ"_t + "\r\n\r\n";
  EXPECT_EQ(tmux_file(s, "LPT1.PRN"), head + "Иванов"_t + std::string(15, ' ') + "Москва"_t + std::string(14, ' ') +
                                          "123\r\n" + "Ивлев"_t + std::string(16, ' ') + "Клин"_t + std::string(16, ' ') +
                                          "789\r\n\f");
  // The same values with ГОРОД first: 15 + 20 is again 35, but the bytes are ordered by the new
  // form.
  EXPECT_EQ(tmux_file(s, "D/TARVEL/ADR2.inx"),
            word(35) + word(3) + padded("Москва"_t, 15) + padded("Иванов"_t, 20) + padded("Тверь"_t, 15) +
                padded("Петров"_t, 20) + padded("Клин"_t, 15) + padded("Ивлев"_t, 20));
  // A record is now 7 + 6 = 13 bytes; ИНДЕКС has no source field, so its six bytes stay NUL.
  EXPECT_EQ(tmux_file(s, "D/TARVEL/ADR2.dat"), word(13) + word(3) + padded("123", 13) + padded("456", 13) +
                                                   padded("789", 13));
  EXPECT_EQ(names(s.dir + "/D/TARVEL"),
            (std::vector<std::string>{"ADR.dat", "ADR.frm", "ADR.inx", "ADR2.dat", "ADR2.frm", "ADR2.inx",
                                      "TARMENU.EXE", "TR-ADDR.EXE"}));
}
