// Search: each criterion over one small catalogue, criteria narrowing, dates
// and their refusals, the text search. A result list is read from the shadow
// screen after Ctrl+C in a date field ends the program right there.
#include "lib/text.h"
#include "tests/arch/arch_fixture.h"

namespace {

// Runs searches over four entries whose authors, keys, departments and dates differ enough to tell
// the criteria apart. The document name equals the file name, so found can identify hits by
// reading the name column of the list. It opens a date field after the search and stops the
// program there, which leaves the result on the shadow screen. Refused dates and empty results are
// judged by the last message box instead.
std::vector<EntryText> sample() {
  auto make = [](const char* name, const char* author, std::vector<std::string> keys, const char* dept,
                 const char* date) {
    EntryText e;
    e.name = name, e.docName = name, e.author = author, e.keys = keys, e.department = dept, e.date = date;
    return e;
  };
  return {
      make("IVANOV", "Иванов", {"КЛЮЧ1"}, "001", "891231"),
      make("IVASHOV", "Ивашов", {"", "", "", "", "", "", "", "", "", "КЛЮЧ2"}, "002", "900101"),
      make("PETROV", "Петров", {"ДРУГОЙ"}, "001", "950601"),
      make("NOBODY", "", {}, "", "250101"),
  };
}

}  // namespace

class ArchSearchTest : public ArchTest {
 protected:
  // The document names listed after the keys (given after F3), in order.
  std::vector<std::string> found(const std::string& search) {
    // F6 opens the date field in which Ctrl+C ends the program; leaving by Esc would bring back
    // the main list.
    run("\"CAT\" Enter F3 " + search + " F6 Ctrl+C");
    std::vector<std::string> names;
    for (int r = 3; r < 21; ++r) {
      // Ten cells from column 6 are enough for the short names here, but a longer one would be
      // cut. Only the page on screen is read.
      std::string n = scrSpan(r, 6, 10);
      while (!n.empty() && n.back() == ' ') n.pop_back();
      if (!n.empty()) names.push_back(n);
    }
    return names;
  }
};

TEST_F(ArchSearchTest, CriteriaFindWhatTheyShould) {
  write_file(host("E/CAT"), catalogueOf(sample()));
  // Author and key patterns ignore case, and a blank author pattern matches even the entry without
  // an author. F6 finds dates before the given day and F7 dates from that day on: for 01.01.1990
  // the entry 900101 is left out by F6 and found by F7. The year 25 counts as 2025, so NOBODY is
  // the latest.
  struct Case {
    std::string keys;
    std::vector<std::string> names;
  } cases[] = {
      {"F2 \"ив*\" Enter", {"IVANOV", "IVASHOV"}},
      {"F2 \"*шов\" Enter", {"IVASHOV"}},
      {"F2 \"?ванов\" Enter", {"IVANOV"}},
      {"F2 \"   \" Enter", {"IVANOV", "IVASHOV", "PETROV", "NOBODY"}},
      {"F4 \"001\" Enter", {"IVANOV", "PETROV"}},
      {"F3 \"/ключ1/КЛЮЧ2\" Enter", {"IVANOV", "IVASHOV"}},
      {"F3 \"/a/b/c/d/e/f/g/h/i/j/КЛЮЧ1\" Enter", {}},  // the eleventh key is ignored
      {"F6 \"01011990\" Enter", {"IVANOV"}},
      {"F7 \"01011990\" Enter", {"IVASHOV", "PETROV", "NOBODY"}},
      {"F6 \"01012000\" Enter", {"IVANOV", "IVASHOV", "PETROV"}},
      {"F7 \"01012000\" Enter", {"NOBODY"}},
      {"F4 \"001\" Enter F2 \"П*\" Enter", {"PETROV"}},  // two criteria narrow
  };
  for (const Case& k : cases) {
    std::vector<std::string> names = found(k.keys);
    if (k.names.empty()) {
      EXPECT_EQ(lastBox(), "В архиве нет документа, удовлетворяющего заданному условию!") << k.keys;
    } else {
      EXPECT_EQ(names, k.names) << k.keys;
    }
  }
}

TEST_F(ArchSearchTest, DatesAreCheckedBeforeSearching) {
  write_file(host("E/CAT"), catalogueOf(sample()));
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {
      {"29021900", "В этом месяце нет такого дня !"},  // 1900 is no leap year
      {"01131990", "Ошибочный месяц !"},
      {"31041990", "В этом месяце нет такого дня !"},
      {"01012051", "Год не в периоде 1900 - 2050 !"},
  };
  for (const Case& k : cases) {
    // The first Enter submits the date, the second closes the message, and Ctrl+C ends the program
    // in the field.
    run(std::string("\"CAT\" Enter F3 F6 \"") + k.typed + "\" Enter Enter Ctrl+C");
    EXPECT_EQ(lastBox(), k.message) << k.typed;
  }
  // The 29th of February 2000 is taken; the cursor keeps to the ten cells.
  std::vector<std::string> names = found("F7 \"29022000\" Right Right Enter");
  EXPECT_EQ(names, std::vector<std::string>{"NOBODY"});
}

TEST_F(ArchSearchTest, TextSearchIsExactAndSkipsMissingFilesWithABell) {
  std::string longLine(300, 'x');
  // The word lies past 300 bytes of the same line, so a search that looks just at a line's start
  // would miss it.
  write_file(host("E/IVANOV.DOC"), ".01\r\n" + longLine + cp866("Искомое слово") + "\r\n");
  // The lower-case first letter must keep this file out, unlike in the author search.
  write_file(host("E/IVASHOV.DOC"), ".01\r\n" + cp866("искомое слово") + "\r\n");
  // PETROV.DOC and NOBODY.DOC are missing.
  write_file(host("E/CAT"), catalogueOf(sample()));
  int bells = bell_count;
  std::vector<std::string> names = found("F8 \"Искомое\" Enter");
  EXPECT_EQ(names, std::vector<std::string>{"IVANOV"});
  EXPECT_EQ(bell_count - bells, 2);
}

TEST_F(ArchSearchTest, AShorterSecondResultIsShownFromPageOne) {
  std::vector<EntryText> v;
  for (int i = 0; i < 40; ++i) {
    EntryText e;
    e.name = "D" + std::to_string(i), e.docName = e.name, e.department = "001";
    // The numbers 0, 15 and 30 get the rare author, so the second search keeps three of forty.
    e.author = i % 15 == 0 ? "Хомов" : "Петров";
    v.push_back(e);
  }
  write_file(host("E/CAT"), catalogueOf(v));
  // Forty hits make pages of 18, 18 and 4. The keys go to the second line of page three before
  // narrowing, so a kept page or highlight would show up in the checks below.
  std::vector<std::string> names = found("F4 \"001\" Enter PgDn PgDn Down F2 \"Х*\" Enter");
  EXPECT_EQ(names, (std::vector<std::string>{"D0", "D15", "D30"}));
  EXPECT_NE(scrRow(0).find("Стр.N: 1"), std::string::npos) << scrRow(0);
  EXPECT_EQ(scrAttr(3, 0), attr_hint);
  EXPECT_EQ(scrAttr(3, 79), attr_hint);
  EXPECT_NE(scrAttr(4, 0), attr_hint);
}
