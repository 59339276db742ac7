// The list screen, its keys, archiving and the children of F9 and F10.
#include <sstream>

#include "lib/text.h"
#include "tests/arch/arch_fixture.h"

namespace {

// Draws catalogues of a chosen size and compares the shadow screen cell by cell. entries builds
// the numbered documents, run plays the keys, and the row, span and attribute readers look at what
// the program left behind. Bells are counted as differences, since the counter runs on across
// runs. A page holds 18 entries, on rows 3 to 20, which the paging cases rely on.
std::vector<EntryText> entries(int n) {
  std::vector<EntryText> v;
  for (int i = 1; i <= n; ++i) {
    EntryText e;
    e.name = "D" + std::to_string(i);
    e.docName = "Документ " + std::to_string(i);
    e.author = "Автор " + std::to_string(i);
    e.date = "251231";
    v.push_back(e);
  }
  return v;
}

// Each number is followed by a space, the last one too, so expected strings must end in a space.
std::string attrs(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += std::to_string(ArchTest::scrAttr(row, c)) + " ";
  return s;
}

}  // namespace

TEST_F(ArchTest, ListScreenRowsAndHelpInBothForms) {
  std::vector<EntryText> v = entries(2);
  // The Cyrillic letters after the escapes are no hex digits, so each escape ends after its two
  // digits; a Latin c there would be swallowed.
  v[1].docName = "Имя\x01с\x02маркерами";
  v[1].date = "99AB01";
  write_file(host("E/DOCS/CATALOG.DAT"), catalogueOf(v));
  run("\"DOCS\\\\CATALOG.DAT\" Enter Down Esc");
  // The name is cut where the count begins.
  EXPECT_EQ(scrRow(0), "Каталог: DOCS\\CATALOG.DA Число документов: 2                     Стр.N: 1       ");
  EXPECT_EQ(scrRow(1), " N    Имя документа                             Автор                 Дата      ");
  EXPECT_EQ(scrRow(2), "----  ----------------------------------------  --------------------  ----------");
  EXPECT_EQ(scrRow(3), "   1  Документ 1                                Автор 1               31.12.2025");
  // Marker bytes are glyphs; a date that is no date is blank.
  EXPECT_EQ(scrSpan(4, 0, 6), "   2  ");
  EXPECT_EQ(scrSpan(4, 70, 10), std::string(10, ' '));
  std::string rule;
  // The line glyph takes several bytes in UTF-8, so it is appended as a string 80 times.
  for (int i = 0; i < 80; ++i) rule += "─";
  EXPECT_EQ(scrRow(21), rule);
  EXPECT_EQ(scrSpan(22, 0, 36), "F1Архивирование  F2Удаление  F3Поиск");
  EXPECT_EQ(scrSpan(23, 0, 40), "F9Редактирование текста  F10Печать      ");
  EXPECT_NE(scrRow(24).find("для позиционирования в архиве"), std::string::npos);
  const int n = attr_normal, b = attr_bright, h = attr_hint;
  // The label fills columns 0 to 7; column 8 is the plain blank and column 9 starts the bright
  // name.
  EXPECT_EQ(attrs(0, 8, 9), std::to_string(n) + " " + std::to_string(b) + " ");
  EXPECT_EQ(attrs(22, 0, 2), std::to_string(b) + " " + std::to_string(b) + " " + std::to_string(h) + " ");
  EXPECT_EQ(scrAttr(1, 0), attr_frame);
  EXPECT_EQ(scrAttr(2, 0), attr_box);
  EXPECT_EQ(scrAttr(21, 0), attr_box);
  for (int c = 0; c < 80; ++c) ASSERT_EQ(scrAttr(4, c), h) << c;  // the highlight after Down
  for (int c = 0; c < 80; ++c) ASSERT_EQ(scrAttr(3, c), n) << c;

  // An empty catalogue: the short help, and every key but F1 and Escape beeps.
  write_file(host("E/EMPTY"), catHeader(0));
  int bells = bell_count;
  // Five keys, F2 to PgDn, should give five bells; Esc adds none.
  run("\"EMPTY\" Enter F2 F3 F9 Down PgDn Esc");
  EXPECT_EQ(bell_count - bells, 5);
  EXPECT_EQ(scrSpan(22, 0, 15), "F1Архивирование");
  EXPECT_EQ(scrRow(23), std::string(80, ' '));
  EXPECT_EQ(scrSpan(24, 0, 8), "КЛЧВыход");
}

TEST_F(ArchTest, HighlightWrapsAndTheNineteenthEntryMakesASecondPage) {
  write_file(host("E/CAT"), catalogueOf(entries(5)));
  run("\"CAT\" Enter Down Down Down Down Down Esc");
  EXPECT_EQ(scrAttr(3, 0), attr_hint);
  run("\"CAT\" Enter Up Esc");
  // Up from the first of five entries wraps to the last, on row 3 + 4 = 7.
  EXPECT_EQ(scrAttr(7, 0), attr_hint);

  write_file(host("E/CAT"), catalogueOf(entries(18)));
  int bells = bell_count;
  run("\"CAT\" Enter PgDn Esc");
  EXPECT_EQ(bell_count - bells, 1);
  EXPECT_NE(scrRow(0).find("Стр.N: 1"), std::string::npos);

  write_file(host("E/CAT"), catalogueOf(entries(19)));
  run("\"CAT\" Enter Down PgDn Esc");
  EXPECT_NE(scrRow(0).find("Стр.N: 2"), std::string::npos);
  // Sixteen cells hold the number, two blanks and ten characters of the name, so "Документ 19" is
  // cut after its 1.
  EXPECT_EQ(scrSpan(3, 0, 16), "  19  Документ 1");
  // PgDn puts the highlight on the first line, although Down had moved it to the second.
  EXPECT_EQ(scrAttr(3, 0), attr_hint);
  EXPECT_EQ(scrRow(4), std::string(80, ' '));
}
