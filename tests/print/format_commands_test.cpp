// The format command language on the layout state.
#include <functional>

#include "print/print_layout.h"
#include "tests/print/print_fixture.h"

namespace {

// The field is a function, so the table can be built before the command runs and still read the
// global layout afterwards.
struct Command {
  const char* line;
  std::function<int()> field;
  int expected;
};

class FormatCommands : public ::testing::Test {
 protected:
  PrintFixture f;
  // The table tests call this again before each row; replacing run whole also drops the measuring
  // flag another test sets.
  void SetUp() override {
    f.setUp();
    printer.stdLineHeight = 10;  // fractions show the line height
    resetLayout();
    run = PrintRun{};
    run.lastPage = 9999;
    run.outputKind = OUTPUT_FILE;
  }
  int exec(const std::string& line) { return executeFormatLine(line.data(), static_cast<int>(line.size())); }
};

// Two digits pick the command and the rest is its argument. Intervals scale by the line height:
// 3/2 gives 10 * 3 / 2 = 15. Zero or no number gives 1, and 30000/1 would reach 300000, so it
// stops at 32767.
TEST_F(FormatCommands, EveryActedOnCommandChangesItsField) {
  const Command table[] = {
      {".2133", [] { return layout.pageLines; }, 33},
      {".22 3/2", [] { return layout.fieldInterval; }, 15},
      {".220", [] { return layout.fieldInterval; }, 1},
      {".22-3/2", [] { return layout.fieldInterval; }, 10},   // negative: one line height
      {".223/0", [] { return layout.fieldInterval; }, 30},    // divisor below 1 counts as 1
      {".23\t7", [] { return layout.topLines; }, 7},
      {".230", [] { return layout.topLines; }, 0},
      {".24+2", [] { return layout.bottomLines; }, 2},
      {".2550/60", [] { return layout.rightMargin; }, 50},
      {".2650/60", [] { return layout.titleWidth; }, 0},
      {".26 4/1", [] { return layout.leftMargin; }, 4},
      {".279/5", [] { return layout.redLine; }, 9},
      {".303/2", [] { return layout.textInterval; }, 15},
      {".30x", [] { return layout.textInterval; }, 1},
      {".2199999999", [] { return layout.pageLines; }, 32767},  // no 16-bit overflow
      {".30 30000/1", [] { return layout.textInterval; }, 32767},
  };
  for (const Command& c : table) {
    SetUp();
    EXPECT_EQ(exec(c.line), 0) << c.line;
    EXPECT_EQ(c.field(), c.expected) << c.line;
  }
}

// Ten lines of 10 units make 100; the two bottom lines at the field interval of 20 take 40,
// leaving 60. The interval comes last, so the height must be worked out again after it changes
// too.
TEST_F(FormatCommands, UsableHeightFollowsPageLinesFieldsAndInterval) {
  exec(".2110");
  exec(".242");
  exec(".222");
  EXPECT_EQ(layout.usableHeight, 10 * 10 - 2 * 20);
}

// The title width is taken over only while unset, so the second margin moves the text edge to 70
// and leaves titles at 60.
TEST_F(FormatCommands, FirstRightMarginFixesTitleWidth) {
  exec(".2560");
  exec(".2570");
  EXPECT_EQ(layout.titleWidth, 60);
  EXPECT_EQ(layout.rightMargin, 70);
}

// After the command come kind, place and alignment, then a comma and the text: -1-10,text reads as
// -1, -1, 0 and "text". Parts that a line does not reach keep their reset values.
TEST_F(FormatCommands, TitleDefinitions) {
  struct {
    const char* line;
    int t, kind, place, align;
    const char* text;
  } table[] = {
      {".28-1-10,text", 0, -1, -1, 0, "text"},
      {".28-13-1", 0, -1, 3, -1, "-  #  -"},   // no comma: the text stays
      {".28-3 3-1", 0, -3, -1, -1, "-  #  -"},  // stops after the kind
      {".28 -1-10,x", 0, -1, -1, -1, "-  #  -"}, // not '-' first: nothing
      {".31-212,", 1, -2, 1, 2, ""},             // a comma with no text keeps the text
      {".33-11-2,Z", 3, -1, 1, -2, "Z"},
  };
  for (auto& c : table) {
    SetUp();
    exec(c.line);
    const TitleLine& t = layout.titles[c.t];
    EXPECT_EQ(t.kind, c.kind) << c.line;
    EXPECT_EQ(t.line, c.place) << c.line;
    EXPECT_EQ(t.align, c.align) << c.line;
    EXPECT_STREQ(t.text, c.text) << c.line;
  }
}

TEST_F(FormatCommands, TitleKindsAllAtOnce) {
  exec(".29-3");
  for (const TitleLine& t : layout.titles) EXPECT_EQ(t.kind, -3);
  exec(".29-4");
  exec(".293");
  for (const TitleLine& t : layout.titles) EXPECT_EQ(t.kind, -3);
}

// In .372005009 the 2 is the attribute and 005 to 009 the columns. Widths share the list as
// negative numbers, so .381001002 is stored with attribute -1.
TEST_F(FormatCommands, RangesAndRunningSwitches) {
  exec(".372005009");
  exec(".381001002");
  exec(".372000000");  // last column 0
  exec(".370001002");  // attribute 0
  exec(".372009005");  // first after last
  exec(".372");        // too short
  ASSERT_EQ(layout.lineRangeCount, 2);
  EXPECT_EQ(layout.lineRanges[0].attr, 2);
  EXPECT_EQ(layout.lineRanges[0].first, 5);
  EXPECT_EQ(layout.lineRanges[0].last, 9);
  EXPECT_EQ(layout.lineRanges[1].attr, -1);
  // Two ranges are already held, so 25 more would make 27; those past MAX_RANGES are dropped.
  for (int i = 0; i < 25; ++i) exec(".371001002");
  EXPECT_EQ(layout.lineRangeCount, MAX_RANGES);

  exec(".372-1");
  exec(".375-1");
  exec(".383-1");
  EXPECT_EQ(layout.runningAttrs, (1 << 2) | (1 << 5));
  EXPECT_EQ(layout.runningWidths, 1 << 3);
  // The digit before -2 does not choose what ends: .371-2 clears bits 2 and 5 together, while the
  // widths keep their own mask.
  exec(".371-2");
  EXPECT_EQ(layout.runningAttrs, 0);
  EXPECT_EQ(layout.runningWidths, 1 << 3);

  // The first digit after the command is the title, the second the attribute or width, then the
  // columns.
  exec(".3922001004");
  exec(".4031003004");
  exec(".395001004");  // title 5 does not exist
  EXPECT_EQ(layout.titles[2].rangeCount, 1);
  EXPECT_EQ(layout.titles[3].rangeCount, 1);
  EXPECT_EQ(layout.titles[3].ranges[0].attr, -1);
}

// A second .351 clears level 2 but leaves level 3 at 1, so the .353 after it gives 2, not 1.
TEST_F(FormatCommands, HeadingNumbersResetOnlyTheNextLevel) {
  int numbers[5][3];
  const char* lines[] = {".351", ".352", ".353", ".351", ".353"};
  for (int i = 0; i < 5; ++i) {
    exec(lines[i]);
    for (int l = 1; l <= 3; ++l) numbers[i][l - 1] = layout.levelCounters[l];
  }
  int expected[5][3] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 1}, {2, 0, 2}};
  for (int i = 0; i < 5; ++i)
    for (int l = 0; l < 3; ++l) EXPECT_EQ(numbers[i][l], expected[i][l]) << i << " " << l;
}

TEST_F(FormatCommands, HeadingLevelNeverAboveFive) {
  exec(".355");
  exec(".35x");
  exec(".51");
  EXPECT_EQ(layout.headingLevel, 5);
  // This puts the level at -1, and the next .51 raises it by one to 0.
  exec(".36 0");
  EXPECT_EQ(layout.headingLevel, -1);
  exec(".51");
  EXPECT_EQ(layout.headingLevel, 0);
}

// The given number is the first one issued: the next .352 yields 2.3, not 2.4.
TEST_F(FormatCommands, ParagraphNumberStartsTheCounters) {
  parseParagraphNumber("2.3");
  exec(".352");
  EXPECT_EQ(layout.levelCounters[1], 2);
  EXPECT_EQ(layout.levelCounters[2], 3);
}

// Each term takes one byte beyond its text, so two of 100 use 202 of 256. A dropped or empty term
// uses nothing, and a shorter one can still follow: "short" adds 6.
TEST_F(FormatCommands, IndexTermsFitIn256Bytes) {
  std::string term(100, 'x');
  exec(".42" + term);
  exec(".42" + term);
  exec(".42" + term);  // 202 used, 54 free: dropped
  exec(".42");
  exec(".42short");
  EXPECT_EQ(layout.indexTermsLength, 202 + 6);
}

TEST_F(FormatCommands, MeasuringPassSkipsTitlesRangesAndTerms) {
  run.measuring = true;
  exec(".28-110,new");
  exec(".372001002");
  exec(".373-1");
  exec(".392001002");
  exec(".42term");
  // Page geometry still has to change while measuring, unlike the commands above.
  exec(".2140");
  EXPECT_STREQ(layout.titles[0].text, "-  #  -");
  EXPECT_EQ(layout.lineRangeCount, 0);
  EXPECT_EQ(layout.runningAttrs, 0);
  EXPECT_EQ(layout.titles[2].rangeCount, 0);
  EXPECT_EQ(layout.indexTermsLength, 0);
  EXPECT_EQ(layout.pageLines, 40);
}

TEST_F(FormatCommands, NonCommandsAndAcceptedCommandsChangeNothing) {
  // No reset between the lines: one comparison of the whole struct at the end covers them all.
  PrintLayout before = layout;
  for (const char* line : {".", ".a1", ".1", ".1x", ".01240", ".04Name", ".18", ".41x", ".43", ".49", ".52", ".99"})
    EXPECT_EQ(exec(line), 0) << line;
  EXPECT_EQ(std::memcmp(&before, &layout, sizeof layout), 0);
}

}  // namespace
