// Whole small documents through the engine to file output, compared byte for byte.
#include <chrono>
#include <functional>

#include "tests/print/print_fixture.h"

namespace {

std::string rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
const std::string CRLF = "\r\n";
std::string sp(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Pages of 2 lines with the page number alone on top line 1.
void numberedPages(PrintFixture&) {
  // The title takes one of the two lines, so each document line becomes a page of its own: p1
  // prints as "1", then "p1".
  set_doc_param(printConfig, DOC_LINES_PER_PAGE, 2);
  set_doc_param(printConfig, DOC_TOP_MARGIN, 1);
  set_doc_param(printConfig, DOC_NUMBERED_LINE_PLACE, 1);
  config_set_text(printConfig.numberedTitleLine, CONFIG_TITLE_LINE_SIZE, "#");
}

struct Row {
  const char* name;
  std::string document;
  // Runs inside the test, after the fixture's set-up, because that loads the shipped block and
  // would overwrite earlier changes. Empty means the fixture's settings stand.
  std::function<void(PrintFixture&)> settings;
  std::string expected;
};

// A description whose only width attribute narrows to 1/255.
std::string narrowingDescription() {
  // Unlike fullDescription, the flags are 0 and there is no new-page sequence, so the output has
  // neither carriage returns nor form feeds and the page is filled with line feeds.
  return bytes({36, 0, 12, 0, 0x00, 1, 0x0A, 0, 0,
                0, 0, 0, 0, 0, 0, 0, 0, 0,   // text attributes 0–9
                1, 0x12,                     // normal width
                1, 0x0E, 1, 255, 1, 0x14,    // width 1: 1/255
                0, 0, 0, 0, 0, 0, 0, 0,      // widths 2–9
                0, 0});
}

// Without a description lines end CR LF and a short last page is filled, so "a" alone on a page of
// four lines gives "a" and four line ends. With fullDescription a carriage return follows text
// only, and a form feed replaces the last line feed. For .301/2 the line is 36 / 2 = 18 units,
// sent as the digits "18"; a page of 4 * 36 = 144 units then holds 8 such lines, hence one line
// feed after a, six after b and the form feed.
std::vector<Row> rows() {
  // The second column starts at column 40: two characters and 38 spaces. M1 is the third page and
  // has no partner.
  const std::string twoColumnCopy = "L1" + sp(38) + "R1" + CRLF + "L2" + sp(38) + "R2" + CRLF + "M1" + CRLF;
  return {
      {"PaginatesWithFieldsAndNumberedTitle",
       doc({".01240", ".2520", ".215", ".231", ".241", cp866(".28-110,Стр #"), cp866(".31-1-1-1,Конец"), "a", "b",
            "c", "d", "e"}),
       nullptr,
       sp(7) + cp866("Стр 1") + "\r\na\r\nb\r\nc\r\n" + sp(15) + cp866("Конец") + CRLF + sp(7) +
           cp866("Стр 2") + "\r\nd\r\ne\r\n\r\n" + sp(15) + cp866("Конец") + CRLF},
      {"DropsEmptyLinesAtPageTopKeepsABlank", doc({"a", ".34", "", " ", "b"}), nullptr,
       "a" + rep(CRLF, 4) + " \r\nb" + rep(CRLF, 3)},
      {"DropsEmptyLineThatWouldStartAPage", doc({"a", "b", "c", "d", "", "", "e"}), nullptr,
       "a\r\nb\r\nc\r\nd\r\ne" + rep(CRLF, 4)},
      {"NeverPrintsDotLines", doc({".abc", ".5", ".", ". x", ".99 text", "a"}), nullptr, "a" + rep(CRLF, 4)},
      {"HyphenSignAndByte255", doc({"ab\x16" "cd\xFF" "ef"}), nullptr, "ab-cd ef" + rep(CRLF, 4)},
      {"LoneCarriageReturnLineEnds", "a\rb\r", nullptr, "a\r\nb" + rep(CRLF, 3)},
      {"LineFeedLineEndsAndNoLastLineEnd", "a\nb", nullptr, "a\r\nb" + rep(CRLF, 3)},
      {"PrintOffset", doc({"a", "b"}), [](PrintFixture&) { printConfig.printParams.printOffset = 3; },
       "   a\r\n   b" + rep(CRLF, 3)},
      {"PageBreakWithAndWithoutCount", doc({"a", ".342", "b", ".343", "c"}), nullptr,
       "a\r\nb\r\n\r\n\r\nc" + rep(CRLF, 4)},
      {"TwoPageBreaksMakeAnEmptyPage", doc({"a", ".34", ".34", "b"}), nullptr,
       "a" + rep(CRLF, 8) + "b" + rep(CRLF, 4)},
      {"OddEvenFromFirstNumberTwo", doc({"p1", "p2", "p3", "p4"}),
       [](PrintFixture& f) {
         numberedPages(f);
         printJob.manner = PRINT_MANNER_EVEN_ODD;
         printJob.firstNumber = 2;
         // Pages are numbered 2 to 5 and the parity of firstPage picks the half to print, so p1
         // and p3 come out as 2 and 4.
         printJob.firstPage = 2;
       },
       "2\r\np1\r\n4\r\np3\r\n"},
      {"OddEvenOddPages", doc({"p1", "p2", "p3", "p4"}),
       [](PrintFixture& f) {
         numberedPages(f);
         printJob.manner = PRINT_MANNER_EVEN_ODD;
       },
       "1\r\np1\r\n3\r\np3\r\n"},
      {"OddEvenEvenPages", doc({"p1", "p2", "p3", "p4"}),
       [](PrintFixture& f) {
         numberedPages(f);
         printJob.manner = PRINT_MANNER_EVEN_ODD;
         // An even first page selects the even pages; the row above leaves it alone and gets 1 and
         // 3.
         printJob.firstPage = 2;
       },
       "2\r\np2\r\n4\r\np4\r\n"},
      {"PageRangeEndsWithoutASecondFeed", doc({"p1", "p2", "p3", "p4", "p5"}),
       [](PrintFixture& f) {
         numberedPages(f);
         printJob.firstPage = 3;
         // Both ends are included, and nothing is sent after page 4.
         printJob.lastPage = 4;
       },
       "3\r\np3\r\n4\r\np4\r\n"},
      {"FirstPageNumber", doc({"p1", "p2"}),
       [](PrintFixture& f) {
         numberedPages(f);
         printJob.firstNumber = 5;
         // firstPage counts in printed numbers, not sheets: the document has two pages, yet 5
         // selects its first.
         printJob.firstPage = 5;
       },
       "5\r\np1\r\n6\r\np2\r\n"},
      {"TwoCopiesOfThreePagesInTwoColumns", doc({"L1", "L2", "R1", "R2", "M1"}),
       [](PrintFixture&) {
         set_doc_param(printConfig, DOC_LINES_PER_PAGE, 2);
         printJob.manner = 40;
         // The line end between the copies fills the second line of the M1 page; after the last
         // copy it is not sent.
         printJob.copies = 2;
       },
       twoColumnCopy + CRLF + twoColumnCopy},
      {"ZeroFilledBlock", doc({"a", "b"}),
       [](PrintFixture&) {
         std::memset(&printConfig, 0, sizeof printConfig);
         // The engine must start again to work from the zeroed block. The job is saved across that
         // start so that the fixture's output kind and file names still hold.
         PrintJob keep = printJob;
         printEngineStart();
         printJob = keep;
         printJob.manner = 0;
       },
       "a\r\nb\r\n"},
      // A page of 0 lines holds one line each: no empty page before the first.
      {"PageTooShortForALineHasNoEmptyPage", doc({".210", "a", "b"}),
       [](PrintFixture& f) { f.description(fullDescription()); }, "a\r\x0c" "b\r\x0c"},
      {"ZeroAndNegativeIntervals", doc({".30-2", ".22-3/0", ".300/-4", ".30-1/0", "a", "b"}), nullptr,
       "a\r\nb" + rep(CRLF, 3)},
      // Descriptions.
      {"FirstCopyLaidOutWithTheDescription", doc({"a", "b"}),
       [](PrintFixture& f) { f.description(fullDescription()); }, "a\r\nb\r\n\n\x0c"},
      {"TextAttributeRange", doc({".372005009", "abcdefghijkl", "xy"}),
       [](PrintFixture& f) { f.description(fullDescription()); },
       "abcd\x1b" "Eefghi\x1b" "Fjkl\r\nxy\r\n\n\x0c"},
      {"RunningEmulatedUnderline", doc({".373-1", "ab", ".373-2", "cd"}),
       [](PrintFixture& f) { f.description(fullDescription()); }, "ab\r__\r\ncd\r\n\n\x0c"},
      {"BackspaceUnderEmulatedUnderline", doc({".373001003", "a\x08" "bc"}),
       [](PrintFixture& f) { f.description(fullDescription()); }, "a\x08" "bc\r_\x08_ \r\n\n\n\x0c"},
      {"EmulatedBoldTwoPasses", doc({".374001002", "ab"}),
       [](PrintFixture& f) { f.description(fullDescription()); }, "ab\rab\rab\r\n\n\n\x0c"},
      {"RelativeWidthRange", doc({".381001002", "abc"}),
       [](PrintFixture& f) { f.description(fullDescription()); }, "\x0e" "ab\x14" "c\r\n\n\n\x0c"},
      {"SpacingCommandForAFraction", doc({".301/2", "a", "b"}),
       [](PrintFixture& f) { f.description(fullDescription()); },
       "a\r\x1b" "318\r\nb\r" + rep("\n", 6) + "\x0c"},
      {"SecondColumnAt540Units", doc({"L", "R"}),
       [](PrintFixture& f) {
         f.description(fullDescription());
         set_doc_param(printConfig, DOC_LINES_PER_PAGE, 1);
         // The offset of 5 and column 40 put R at column 45, or 45 * 12 = 540 units; L fills one
         // column after the offset, which leaves 39 spaces.
         printConfig.printParams.printOffset = 5;
         printJob.manner = 40;
       },
       sp(5) + "L" + sp(39) + "R\r\x0c"},
      {"NewPageCommandWithoutBottomTitlesDoesNotFill", doc({"a"}),
       [](PrintFixture& f) {
         f.description(fullDescription());
         // With this mode the form feed comes straight after the text; other one-line documents
         // here first get three line feeds.
         set_doc_param(printConfig, DOC_TITLE_MODE, -2);
       },
       "a\r\x0c"},
      {"TitlesFromTheNextPageOn", doc({".29-3", "p1", "p2"}), numberedPages, "\r\np1\r\n2\r\np2\r\n"},
      {"TitleAlignedByPageParity", doc({".255", "p1", "p2"}),
       [](PrintFixture& f) {
         numberedPages(f);
         // The right margin of 5 puts the 1 of the odd page after four spaces, while the 2 of the
         // even page stands at the left.
         set_doc_param(printConfig, DOC_NUMBERED_LINE_MANNER, -2);
       },
       "    1\r\np1\r\n2\r\np2\r\n"},
      {"AttributeWithoutEndCommandEndsWithNormalText", doc({".375002003", "abcd"}),
       [](PrintFixture& f) { f.description(fullDescription()); }, "a\x1bWbc\x1b" "5d\r\n\n\n\x0c"},
      {"RunningWidthSwitchedOffRestoresWidth", doc({".381-1", "ab", ".381-2", "cd"}),
       [](PrintFixture& f) {
         f.description(fullDescription());
         // The offset shows where the width changes: the first line's space comes before the start
         // sequence, and on the second line the end sequence comes before the space, so both
         // offsets are in normal width.
         printConfig.printParams.printOffset = 1;
       },
       " \x0e" "ab\r\n\x14 cd\r\n\n\x0c"},
      {"WidthRatioOf1To255", doc({".381-1", "ab", "cd"}),
       [](PrintFixture& f) {
         f.description(narrowingDescription());
         set_doc_param(printConfig, DOC_LINES_PER_PAGE, 3);
         // One normal character is 12 units, but 12 * 1 / 255 rounds down to 0 and counts as 1
         // unit. With the width still running on the second line, the same offset therefore takes
         // 12 spaces.
         printConfig.printParams.printOffset = 1;
       },
       " \x0e" "ab\n" + sp(12) + "cd\n\n"},
  };
}

// GoogleTest finds this by the type's namespace; without it a failing row would be shown as raw
// bytes of the struct.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class PrintDocument : public ::testing::TestWithParam<Row> {};

TEST_P(PrintDocument, FileBytes) {
  const Row& row = GetParam();
  PrintFixture f;
  f.setUp();
  // Calling an empty std::function throws, so rows with nullptr must be skipped here.
  if (row.settings) row.settings(f);
  auto start = std::chrono::steady_clock::now();
  int result = 0;
  std::string out = f.printFile(row.document, &result);
  // The bound catches layouts that crawl when a height, interval or width is zero or tiny, as
  // several rows have it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_GE(result, 0);
  EXPECT_EQ(out, row.expected);
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, PrintDocument, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

// Sequences of 254 bytes on every attribute, 20 ranges, wide shifts and
// narrow widths, a title of page-number signs: no buffer is overrun and no
// character is dropped, however long the line's bytes grow.
TEST(PrintBuffers, LongSequencesAndShiftsNeverOverrun) {
  PrintFixture f;
  f.setUp();
  // The line height is 1 and a normal character 100 units wide; the 254 opens the normal-text
  // sequence. The filler letters n, s, e, w and W avoid x, which is counted at the end.
  std::string dop = bytes({1, 0, 100, 0, 0x03, 1, 0x0A, 1, 0x0C, 254});
  dop += std::string(254, 'n');
  for (int n = 1; n <= 9; ++n) dop += bytes({254}) + std::string(254, 's') + bytes({0, 0, 254}) + std::string(254, 'e');
  dop += bytes({254}) + std::string(254, 'w');
  // Each width is absolute, 1 unit, and has no end sequence, so shifts measured in 100-unit
  // characters must be made with very narrow ones.
  for (int n = 1; n <= 9; ++n) dop += bytes({254}) + std::string(254, 'W') + bytes({1, 0, 0});
  dop += bytes({0, 0});
  f.description(dop);
  // The offset alone is 255 * 100 = 25500 units, far beyond the 255 characters of a text line.
  printConfig.printParams.printOffset = 255;
  printJob.manner = 126;
  std::vector<std::string> lines = {".2532767", std::string(".28-1-1-1,") + std::string(252, '#'), ".26 900"};
  // All ranges cover columns 1 to 255, so the sequences of every attribute and width pile up
  // around the same characters.
  for (int n = 1; n <= 9; ++n) lines.push_back(".37" + std::to_string(n) + "001255");
  for (int n = 1; n <= 9; ++n) lines.push_back(".38" + std::to_string(n) + "001255");
  lines.push_back(".381-1");
  for (int i = 0; i < 6; ++i) lines.push_back(std::string(255, 'x'));
  std::string d;
  for (auto& l : lines) d += l + "\r\n";
  int result = 0;
  std::string out = f.printFile(d, &result);
  EXPECT_GE(result, 0);
  // No attribute here is emulated by extra passes, so each x must appear exactly once: 6 * 255 =
  // 1530.
  EXPECT_EQ(std::count(out.begin(), out.end(), 'x'), 6 * 255);
}

}  // namespace
