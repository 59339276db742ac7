// TR-PRINT from TARMENU's F4 in a real terminal, installed as the README lays
// it out (programs and arrays in D:\TARVEL, texts in E:\): a document with
// numbered headings, an index term and its contents at the top, then serial
// letters from an address array chosen in the selection window. The expected
// bytes follow the shipped layout and the defaults without a printer
// description: 71 lines a page, one bottom line holding "-  N  -" at column 1,
// margins 1 and 68, red line 5, CR LF for every line move.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/print/address_array.h"
#include "tests/support/tmux.h"

namespace {

const std::string bin = TARVEL_BIN_DIR;
const std::string CRLF = "\r\n";

void waitFor(TmuxSession& s, const std::string& text) { ASSERT_TRUE(tmux_wait_for(s, text)) << tmux_screen(s); }

std::string lines(std::initializer_list<std::string> text) {
  std::string s;
  for (const std::string& l : text) s += cp866(l) + CRLF;
  return s;
}

// One shipped page: 70 text rows, each closed by CR LF, then the numbered
// title line; without a printer description there is no new-page command,
// so the feed is one more line move.
std::string page(std::initializer_list<std::string> rows, int number) {
  std::string s;
  int k = 0;
  for (const std::string& r : rows) s += cp866(r) + CRLF, ++k;
  for (; k < 70; ++k) s += CRLF;
  return s + "-  " + std::to_string(number) + "  -" + CRLF;
}

// A contents line: number column of 5, the text, one blank, then '.' at odd
// and ' ' at even positions up to the page number ending in column 68.
std::string entry(const std::string& number, const std::string& text, int pageNumber) {
  std::string s = number + std::string(5 - number.size(), ' ') + cp866(text) + " ";
  std::string n = std::to_string(pageNumber);
  while (s.size() < 68 - n.size()) s += (s.size() & 1) ? '.' : ' ';
  return utf8(s + n);
}

// The file once it holds `want`, or what it held when the time ran out.
std::string waitForBytes(const TmuxSession& s, const std::string& name, const std::string& want) {
  std::string got;
  for (int i = 0; i < 250; ++i) {
    got = tmux_file(s, name);
    if (got == want) break;
    usleep(20000);
  }
  return got;
}

}  // namespace

TEST(PrintEndToEnd, ContentsIndexAndSerialLettersFromTheMenu) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, tmux_installed_menu()),
            0);
  tmux_install(s, bin, {"TARMENU.EXE", "TR-PRINT.EXE"});
  // Contents at the top, two numbered headings (the second typed with a
  // number of its own), one term.
  write_file(s.dir + "/E/BOOK.TXT", lines({".50", ".351", "Введение", "", ".42Термин", "Первый текст.", ".352",
                                           "3.4 Подробности", "", "Конец."}));
  write_file(s.dir + "/E/LETTER.TXT", lines({"Кому: &ФАМ&    адрес", "Город: &ГОРОД&."}));
  writeArray(s.dir + "/D/TARVEL/ADR", {{"ФАМ", 0, 1, 20}, {"ГОРОД", 0, 1, 15}, {"ТЕЛ", 1, 0, 7}},
             {{"Иванов", "Москва", "123"}, {"Петров", "Тверь", "456"}, {"Ивлев", "Клин", "789"}});
  std::ofstream(s.dir + "/go") << "";

  waitFor(s, "Входной файл:");
  tmux_type(s, "book.txt");
  tmux_keys(s, "Enter");
  waitFor(s, "F4Печать");
  tmux_keys(s, "F4");
  waitFor(s, "Программа печати документов");
  waitFor(s, "Содержание");  // on by the shipped switches
  tmux_keys(s, "F5");
  waitFor(s, "Индекс");
  tmux_keys(s, "F1 Down Down");
  tmux_type(s, "book.prn");
  tmux_keys(s, "Enter");
  waitFor(s, "BOOK.PRN");
  tmux_keys(s, "F7");
  // The measuring pass finds both headings on page 2, the page after the
  // contents; the real pass numbers them again from 1. Level 1 is centred in
  // 68 columns, level 2 shifted by the red line; the term is filed under page 2.
  const std::string book =
      page({entry("1.", "Введение", 2), entry("1.1.", "Подробности", 2)}, 1) +
      page({std::string(28, ' ') + "1. Введение", "", "Первый текст.", "     1.1. Подробности", "", "Конец.", "",
            "Термин, 2"},
           2);
  EXPECT_EQ(utf8(waitForBytes(s, "E/BOOK.PRN", book)), utf8(book));
  waitFor(s, "F7Печать");
  tmux_keys(s, "F10");
  waitFor(s, "Выходной файл:");

  // Back in the output name's field: up to the input name, then down to the array's.
  tmux_keys(s, "Up");
  tmux_type(s, "letter.txt");
  tmux_keys(s, "Enter Down Down Down");
  tmux_type(s, "adr");
  tmux_keys(s, "F4");
  waitFor(s, "Программа печати документов");
  tmux_keys(s, "F4");  // contents off: a letter has no headings
  tmux_keys(s, "F1 Down Down");
  tmux_type(s, "letters.prn");
  tmux_keys(s, "Enter");
  waitFor(s, "LETTERS.PRN");
  tmux_keys(s, "F7");
  waitFor(s, "ФАМ:");
  tmux_type(s, "Ив*");
  tmux_keys(s, "Enter");
  waitFor(s, "F3 конец");
  tmux_keys(s, "F3");
  waitFor(s, "F1 и");
  tmux_keys(s, "F1");  // joined with "и", the town without a condition
  waitFor(s, "ГОРОД:");
  tmux_keys(s, "Enter");
  waitFor(s, "Продолжение");
  // The wait comes before the second letter only. Иванов is one longer than
  // its placeholder and takes one of the blanks after it, Ивлев fits exactly.
  tmux_keys(s, "F2");
  const std::string first = page({"Кому: Иванов   адрес", "Город: Москва."}, 1);
  const std::string second = page({"Кому: Ивлев    адрес", "Город: Клин."}, 1);
  EXPECT_EQ(utf8(waitForBytes(s, "E/LETTERS.PRN", first + second)), utf8(first + second));
  waitFor(s, "F7Печать");
  tmux_keys(s, "F10");
  waitFor(s, "Выходной файл:");
  tmux_keys(s, "F10");
  waitFor(s, "exit=0");
}
