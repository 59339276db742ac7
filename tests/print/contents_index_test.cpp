// Headings, contents and index through the engine to file output, compared
// byte for byte; the index tree and the work files on their own.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>

#include "lib/dos.h"
#include "print/contents_index.h"
#include "print/run_control.h"
#include "print/work_file.h"
#include "tests/print/print_fixture.h"

namespace {

const std::string CRLF = "\r\n";
std::string sp(int n) { return std::string(static_cast<size_t>(n), ' '); }

// One page of `pageLines` lines on file output: its lines, the rest of the
// page as line ends, and the feed.
std::string page(std::initializer_list<std::string> lines, int pageLines) {
  std::string s;
  int k = 0;
  for (const std::string& l : lines) s += (k++ ? CRLF : "") + cp866(l);
  for (int i = k; i <= pageLines; ++i) s += CRLF;
  return s;
}

// A contents line: the number column and text, one blank, then dots at odd
// columns (counted from 0) up to the page number ending in column `right`.
std::string entry(const std::string& head, int pageNumber, int right = 40) {
  std::string s = cp866(head) + " ";
  std::string n = std::to_string(pageNumber);
  while (static_cast<int>(s.size()) < right - static_cast<int>(n.size())) s += (s.size() & 1) ? '.' : ' ';
  return utf8(s + n);
}

void contentsOn(PrintFixture&) {
  printJob.contents = true;
  printConfig.printParams.contentsDepth = 5;
  for (int i = 0; i < 6; ++i) printConfig.printParams.firstLineStyle[i] = printConfig.printParams.nextLineStyle[i] = 0;
}

struct Row {
  std::string name;
  std::string document;
  std::function<void(PrintFixture&)> settings;
  std::string expected;
};

std::string docOf(const std::vector<std::string>& l) {
  std::string s;
  for (const std::string& x : l) s += cp866(x) + "\r\n";
  return s + "\x1A";
}

std::vector<Row> rows() {
  std::vector<Row> r;
  // Three-line heading, a heading at the foot of a full page, level 0, contents at the end.
  r.push_back({"ContentsAtTheEnd",
               docOf({".2540", ".261", ".270", ".351", "Первая", "вторая", "третья", "", ".352", "3.4 Раздел", "",
                      ".51", "Итог", ""}),
               contentsOn,
               page({"1. Первая", "вторая", "третья", ""}, 4) + page({"1.1. Раздел", "", "Итог", ""}, 4) +
                   page({entry("1.   Первая вторая третья", 1), entry("1.1. Раздел", 2), entry("     Итог", 2)}, 4)});
  r.push_back({"StartingNumber23",
               docOf({".2540", ".261", ".270", ".352", "7.7 Раздел", "", ".351", "Глава", ""}),
               [](PrintFixture& f) {
                 contentsOn(f);
                 std::strcpy(printJob.paragraphNumber, "2.3");
               },
               page({"2.3. Раздел", "", "3. Глава", ""}, 4) +
                   page({entry("2.3. Раздел", 1), entry("3.   Глава", 1)}, 4)});
  // Heading styles: first line / following lines, right margin 20, red line 3.
  struct Style {
    uint8_t first, next;
    std::string a, b;
  } styles[] = {
      {0, 0, "   1. абв рся", "эюя"},
      {1, 1, sp(5) + "1. абв рся", sp(8) + "эюя"},
      {2, 2, "1. абв рся", sp(3) + "эюя"},
      {0, 2, "   1. абв рся", sp(6) + "эюя"},
      {3, 3, sp(5) + "1. абв рся", sp(8) + "эюя"},
      {4, 4, "   1. АБВ РСЯ", "ЭЮЯ"},
  };
  for (const Style& s : styles) {
    uint8_t first = s.first, next = s.next;
    r.push_back({"", docOf({".2520", ".261", ".273", ".351", "абв рся", "эюя", ""}),
                 [first, next](PrintFixture&) {
                   printConfig.printParams.firstLineStyle[1] = first;
                   printConfig.printParams.nextLineStyle[1] = next;
                 },
                 page({s.a, s.b, ""}, 4)});
    r.back().name = "Style" + std::to_string(first) + "_" + std::to_string(next);
  }
  // Level 0 keeps its leading blanks in the indent of the following lines.
  r.push_back({"LevelZeroUnderFirstLetter", docOf({".2520", ".261", ".273", ".51", "  Итог", "дальше", ""}),
               [](PrintFixture&) { printConfig.printParams.nextLineStyle[0] = 2; },
               page({"     Итог", "     дальше", ""}, 4)});
  // A shift that would push the line past 255 stops there; no shift below 0.
  r.push_back({"ShiftsStayInTheLine", docOf({".2520", ".261", ".27900", ".351", "абв", "", ".27-5", ".351", "где", ""}),
               nullptr, page({sp(249) + "1. абв", "", "2. где", ""}, 4)});
  // The index: capitals before small letters, 30 characters decide, a page once.
  const std::string t30 = "abcdefghijklmnopqrstuvwxyz0123";
  r.push_back({"Index",
               docOf({".2110", ".2540", ".261", ".270", ".42Бета", ".42" + t30 + "1", "x", ".42Альфа", ".42Бета", "y",
                      ".34", ".42Бета", ".42Бета", ".42альфа", ".42" + t30 + "2", "z"}),
               [](PrintFixture&) { printJob.index = true; },
               page({"x", "y"}, 10) + page({"z", "", t30 + ", 1, 2", "", "Альфа, 1", "", "Бета, 1, 2", "", "альфа, 2"}, 10)});
  // A long page list goes on after a comma with red-line blanks; no blank
  // line at the top of a page.
  {
    std::vector<std::string> d = {".2520", ".261", ".272"};
    for (int i = 0; i < 6; ++i) d.insert(d.end(), {".42Слово", "x", ".34"});
    std::string expected;
    for (int i = 0; i < 6; ++i) expected += page({"x"}, 4);
    expected += page({"Слово, 1, 2, 3,", "   4, 5, 6"}, 4);
    r.push_back({"IndexContinuation", docOf(d), [](PrintFixture&) { printJob.index = true; }, expected});
  }
  // Contents at command 50 with 30 entries needing two more pages: the
  // entry before the command keeps its page, those after gain 2.
  {
    std::vector<std::string> d = {".2110", ".2540", ".261", ".270", ".351", "Вступление", ".34", ".50"};
    for (int k = 2; k <= 30; ++k) d.insert(d.end(), {".351", "H" + std::to_string(k)});
    std::vector<std::string> contents = {entry("1.  Вступление", 1)};
    for (int k = 2; k <= 30; ++k) {
      std::string n = std::to_string(k) + ".";
      contents.push_back(entry(n + sp(4 - static_cast<int>(n.size())) + "H" + std::to_string(k), 5 + (k - 2) / 10));
    }
    std::string e = page({"1. Вступление"}, 10);
    for (int p = 0; p < 3; ++p) {
      std::string s;
      for (int i = 0; i < 10; ++i) s += (i ? CRLF : "") + cp866(contents[p * 10 + i]);
      e += s + CRLF;
    }
    for (int p = 0; p < 3; ++p) {
      int k0 = 2 + p * 10, count = p < 2 ? 10 : 9;
      std::string pg;
      for (int i = 0; i < count; ++i) pg += (i ? CRLF : "") + std::to_string(k0 + i) + ". H" + std::to_string(k0 + i);
      for (int i = count; i <= 10; ++i) pg += CRLF;
      e += pg;
    }
    r.push_back({"ContentsAtCommand50", docOf(d), contentsOn, e});
  }
  // The measuring pass leaves nothing behind: the red line set after command
  // 50 and a term pending before it act only where they stand.
  r.push_back({"MeasuringPassRestores",
               docOf({".2110", ".2540", ".261", ".270", "a", ".42Терм", ".50", ".351", "Глава", "", ".273", ".351",
                      "Конец"}),
               [](PrintFixture& f) {
                 contentsOn(f);
                 printJob.index = true;
               },
               page({"a", entry("1. Глава", 2), entry("2. Конец", 2)}, 10) +
                   page({"1. Глава", "", "   2. Конец", "", "Терм, 2"}, 10)});
  return r;
}

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class ContentsIndex : public ::testing::TestWithParam<Row> {};

TEST_P(ContentsIndex, FileBytes) {
  const Row& row = GetParam();
  PrintFixture f;
  f.setUp();
  clearPrintMessage();
  printJob.contents = printJob.index = false;
  for (int i = 0; i < 6; ++i) printConfig.printParams.firstLineStyle[i] = printConfig.printParams.nextLineStyle[i] = 0;
  if (row.settings) row.settings(f);
  int result = 0;
  std::string out = f.printFile(row.document, &result);
  EXPECT_GE(result, 0);
  EXPECT_FALSE(printMessageShown());
  EXPECT_EQ(utf8(out), utf8(row.expected));
  EXPECT_NE(access((f.dir + "/CONTENS.$$$").c_str(), F_OK), 0);
  EXPECT_NE(access((f.dir + "/INDEX.$$$").c_str(), F_OK), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ContentsIndex, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& i) { return i.param.name; });

// ---- The index tree and the work files --------------------------------------------

struct WorkFiles : ::testing::Test {
  PrintFixture f;
  void SetUp() override {
    f.setUp();
    clearPrintMessage();
    printJob.contents = printJob.index = true;
    printConfig.printParams.contentsDepth = 5;
  }
  bool gone() {
    return access((f.dir + "/CONTENS.$$$").c_str(), F_OK) != 0 && access((f.dir + "/INDEX.$$$").c_str(), F_OK) != 0;
  }
};

// Filed directly: 5 then 3 both kept, page 0 is a page, twenty pages over three blocks.
TEST_F(WorkFiles, IndexPagesFiledInOrder) {
  std::string document = doc({".2540", ".261", ".270", "x"});
  static std::function<void()> more;
  more = [] {
    for (int p : {5, 3, 3, 0}) addIndexTerm("Alpha", p);
    for (int p = 1; p <= 20; ++p) addIndexTerm("Beta", p);
  };
  static int (*realStart)() = printHooks.startCopy;
  printHooks.startCopy = [] {
    int r = realStart();
    more();
    return r;
  };
  std::string out = f.printFile(document);
  printHooks.startCopy = realStart;
  // Right margin 40: a line longer than 34 ends at its comma.
  EXPECT_EQ(out, "x\r\n\r\nAlpha, 5, 3, 0\r\n\r\n"
                 "Beta, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,\r\n 11, 12, 13, 14, 15, 16, 17, 18, 19,\r\n 20\r\n\r\n");
  EXPECT_TRUE(gone());
}

// Three times as many terms as are held in memory, more nodes than are kept
// in memory, all visited in every round: a term comes again after its slot
// went to others, its block fills after it went back to the file, a page
// repeated across that gap is listed once, links rewritten in kept nodes
// reach the file.
TEST_F(WorkFiles, HeldBlocksAndNodesGoBackInTime) {
  printJob.contents = false;
  static std::vector<std::string> terms;
  const int count = 3 * indexHeldTerms;
  terms.clear();
  for (int i = 0; i < count; ++i) {
    char t[16];
    std::snprintf(t, sizeof t, "T%05d", i);
    terms.push_back(t);
  }
  std::vector<std::string> order = terms;
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  terms.swap(order);
  static int (*realStart)() = printHooks.startCopy;
  printHooks.startCopy = [] {
    int r = realStart();
    for (int p : {0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9})
      for (const std::string& t : terms) addIndexTerm(t.c_str(), p);
    return r;
  };
  std::string out = f.printFile(doc({".2580", ".261", ".270", "x"}));
  printHooks.startCopy = realStart;
  std::vector<std::string> listed;
  for (size_t at = 0, end; (end = out.find("\r\n", at)) != std::string::npos; at = end + 2)
    if (out.compare(at, 1, "T") == 0) listed.push_back(out.substr(at, end - at));
  ASSERT_EQ(listed.size(), static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    char t[64];
    std::snprintf(t, sizeof t, "T%05d, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9", i);
    ASSERT_EQ(listed[static_cast<size_t>(i)], t);
  }
  EXPECT_TRUE(gone());
}

// A tree of 21 000 nodes, each the greater child of the one before, prints
// with a stack of its own.
TEST_F(WorkFiles, DegenerateTreePrints) {
  printJob.contents = false;
  static std::string dir;
  dir = f.dir;
  static int (*realStart)() = printHooks.startCopy;
  printHooks.startCopy = [] {
    int r = realStart();
    std::string bytes;
    const uint32_t nodes = 21000;
    for (uint32_t i = 0; i < nodes; ++i) {
      IndexTermNode n{};
      IndexPageBlock b{};
      char term[32];
      std::snprintf(term, sizeof term, "T%06u", i);
      std::memset(n.term, ' ', sizeof n.term);
      std::memcpy(n.term, term, 7);
      n.firstPages = n.lastPages = i * 3 + 2;
      n.greater = i + 1 < nodes ? (i + 1) * 3 : 0;
      b.pages[0] = 1;
      b.count = 1;
      bytes.append(reinterpret_cast<const char*>(&n), sizeof n).append(reinterpret_cast<const char*>(&b), sizeof b);
    }
    write_file(dir + "/INDEX.$$$", bytes);  // the same file, written in place
    indexAdoptBlocks(nodes * 3);
    return r;
  };
  std::string out = f.printFile(doc({".2140", "x"}));
  printHooks.startCopy = realStart;
  EXPECT_NE(out.find("T000000, 1\r\nT000001, 1\r\n"), std::string::npos);
  EXPECT_NE(out.find("T020999, 1\r\n"), std::string::npos);
  EXPECT_TRUE(gone());
}

TEST_F(WorkFiles, GoneAfterEveryEnd) {
  // F3 in the measuring pass
  static int (*realPlace)() = printHooks.placeContents;
  printHooks.placeContents = [] {
    keys("F3");
    return realPlace();
  };
  int r = 0;
  f.printFile(doc({"a", ".50", "b", "c"}), &r);
  printHooks.placeContents = realPlace;
  EXPECT_EQ(r, -1);
  EXPECT_TRUE(gone());
  // a write failure: message 1
  harness_reset();
  f.setUp();
  clearPrintMessage();
  printJob.contents = printJob.index = true;
  dos_fail_writes_on_drive(2);
  f.printFile(doc({".42Term", "a"}), &r);
  dos_fail_writes_on_drive(-1);
  EXPECT_LT(r, 0);
  EXPECT_TRUE(printMessageShown());
  EXPECT_TRUE(gone());
  // contents narrower than 10 columns: the copy ends without a message
  harness_reset();
  f.setUp();
  clearPrintMessage();
  printJob.contents = true;
  f.printFile(doc({".2515", ".261", ".351", "Глава"}), &r);
  EXPECT_EQ(r, -1);
  EXPECT_FALSE(printMessageShown());
  EXPECT_TRUE(gone());
}

// A planted link keeps its target; a second program's work files are not
// taken over: message 1 for the copy.
TEST_F(WorkFiles, LinkAndSecondProgram) {
  write_file(f.dir + "/TARGET", "keep");
  ASSERT_EQ(symlink((f.dir + "/TARGET").c_str(), (f.dir + "/INDEX.$$$").c_str()), 0);
  int r = 0;
  f.printFile(doc({".42Term", "a"}), &r);
  EXPECT_GE(r, 0);
  EXPECT_EQ(read_file(f.dir + "/TARGET"), "keep");
  EXPECT_TRUE(gone());

  PrintWorkFile other;
  ASSERT_EQ(workFileCreate(&other, "INDEX.$$$"), 0);
  f.printFile(doc({".42Term", "a"}), &r);
  EXPECT_LT(r, 0);
  EXPECT_TRUE(printMessageShown());
  EXPECT_EQ(access((f.dir + "/INDEX.$$$").c_str(), F_OK), 0);
  workFileDelete(&other);
  struct stat st;
  EXPECT_NE(stat((f.dir + "/CONTENS.$$$").c_str(), &st), 0);
}

}  // namespace
