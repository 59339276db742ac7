// A document's leading lines at opening: recognised or not, header lines
// kept, the date line renewed, the format block parsed, checked, rewritten.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "edit/document.h"
#include "edit/editor.h"
#include "edit/text_window.h"
#include "lib/dos.h"
#include "tests/edit/text_store_fixture.h"
#include "tests/support/harness.h"

namespace {

struct Opening : TextStoreTest {
  char now[11];

  void SetUp() override {
    TextStoreTest::SetUp();
    currentTimeDigits(now);
  }

  // Opens the bytes as TR-EDIT's start does and returns the saved file.
  std::string openAndSave(const std::string* bytes, int mode = 0) {
    editor.modeDigit = mode;
    editor.hasInput = bytes != nullptr;
    std::strcpy(editor.outputName, "OUT.TXT");
    if (bytes) openInput("IN.TXT", *bytes);
    textOpen();
    currentTimeDigits(now);
    openText();
    EXPECT_EQ(textSaveToOutput(), 0);
    return read_file(dir + "/OUT.TXT");
  }
  std::string openAndSave(const std::string& bytes, int mode = 0) { return openAndSave(&bytes, mode); }
  // The date line as written at this opening, given its creation time.
  std::string dateLine(const std::string& created) { return ".18" + created + now + "\r\n"; }
};

// The format block of the shipped configuration, in its fixed order.
const std::string shippedBlock =
    ".2171\r\n.230\r\n.241\r\n.2568/68\r\n.261/1\r\n.275/5\r\n.301/1\r\n.221/1\r\n"
    ".28-1-1-1,-  #  -\r\n";

TEST_F(Opening, NewDocumentIsExactlyTheFirstLineDateAndBlock) {
  std::string saved = openAndSave(nullptr, 1);
  EXPECT_EQ(saved, ".01240\r\n" + dateLine(now) + shippedBlock + "\x1A");
  EXPECT_EQ(editor.editFlags & (flagDocument | flagWordWrap | flagJustify),
            flagDocument | flagWordWrap | flagJustify);
  EXPECT_EQ(tabStops[0], 6);  // red line 5 + 1, and no other
  EXPECT_EQ(tabStops[1], 0);
}

TEST_F(Opening, PlainTextsKeepTheirLinesAndGetPlainLayout) {
  for (const char* text : {" .01 blank first\r\nb\r\n\x1A", "plain\r\n.2110\r\n\x1A"}) {
    SCOPED_TRACE(text);
    editor.editFlags = 0;
    EXPECT_EQ(openAndSave(std::string(text)), text);
    EXPECT_TRUE(editor.editFlags & flagShowFormat);
    EXPECT_FALSE(editor.editFlags & flagDocument);
    EXPECT_EQ(docFormat.leftBorder, 1);
    EXPECT_EQ(docFormat.rightBorder, 239);
    EXPECT_EQ(tabStops[0], 4);
    EXPECT_EQ(tabStops[49], 151);
    EXPECT_EQ(tabStops[50], 0);
    textCleanup();
  }
  EXPECT_EQ(openAndSave(nullptr, 0), "\x1A");  // a new plain text in mode 0
}

// Header lines and unknown lines stay; the date's creation time is kept; the
// block is parsed, checked and written back in its order.
TEST_F(Opening, ExistingDocumentIsRewrittenInItsOrder) {
  std::string in =
      ".01 anything\r\n.04Letter\r\n.05Author\r\n.16DEP\r\n.1821010112300000000000\r\n"
      ".2510\r\n.2412\r\n.45unknown\r\n.232\r\n.29-2\r\n.31-1 1 0,x\r\n.31-11-1,Top title\r\n"
      ".30 2/0\r\n.22 3/4\r\nText line\r\n.2160\r\n\x1A";
  std::string saved = openAndSave(in);
  std::string want = ".01 anything\r\n.04Letter\r\n.05Author\r\n.16DEP\r\n" + dateLine("2101011230") +
                     ".45unknown\r\n"
                     ".2171\r\n.232\r\n.241\r\n.2510/10\r\n.261/1\r\n.275/5\r\n.302/1\r\n.223/4\r\n.29-2\r\n"
                     ".28-1-1-1,-  #  -\r\n.31-11-1,Top title\r\nText line\r\n.2160\r\n\x1A";
  EXPECT_EQ(saved, want);
  EXPECT_EQ(docFormat.oldRight, 10);
  EXPECT_EQ(docFormat.bottomField, 1);  // 12 lines is more than a field may have
}

TEST_F(Opening, DateLineRenewed) {
  struct Case { std::string line, created; } cases[] = {
      {".1821010112309999999999", "2101011230"},
      {".18123", ""},                     // fewer than ten digits: now
      {".18", ""},
      {".1812345678x9", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string saved = openAndSave(".01\r\n" + c.line + "\r\n.2171\r\nx\r\n\x1A");
    std::string created = c.created.empty() ? std::string(now) : c.created;
    EXPECT_EQ(saved.substr(0, 5 + 25), ".01\r\n" + dateLine(created));
    textCleanup();
  }
  // Without a date line one is made with both times now.
  EXPECT_EQ(openAndSave(".01\r\nx\r\n\x1A").substr(0, 30), ".01\r\n" + dateLine(now));
}

// The block ends at a line that is not a format line (digits required) or
// has a number below 21; numbers that overflow are invalid.
TEST_F(Opening, BlockEndsAndBadNumbers) {
  std::string saved = openAndSave(".01\r\n.2199999\r\n.2a5\r\n.2140\r\n\x1A");
  std::regex r("^\\.01\r\n\\.18[0-9]{20}\r\n\\.2171\r\n[\\s\\S]*\r\n\\.2a5\r\n\\.2140\r\n\x1A$");
  EXPECT_TRUE(std::regex_match(saved, r)) << saved;
  EXPECT_EQ(docFormat.linesPerPage, 71);
}

TEST_F(Opening, FormatLinesParse) {
  DocFormat f;
  docDefaults(f, editor.config);
  EXPECT_EQ(parseFormatLine(".28-1-11,-  #  -", f), formatTitle0);
  EXPECT_EQ(f.titleMode[0], -1);
  EXPECT_EQ(f.titlePlace[0], -1);
  EXPECT_EQ(f.titleAlign[0], 1);
  EXPECT_STREQ(f.titleText[0], "-  #  -");
  EXPECT_EQ(parseFormatLine(".31-2 1", f), 0);    // place outside the fields
  EXPECT_EQ(f.titleMode[1], -2);
  EXPECT_EQ(parseFormatLine(".29-4", f), 0);
  EXPECT_EQ(parseFormatLine(".29-3", f), formatNumbering);
  EXPECT_EQ(f.numberingMode, -3);
  EXPECT_EQ(parseFormatLine(".25\t -7/3", f), formatRightBorder);
  EXPECT_EQ(f.rightBorder, -7);
  EXPECT_EQ(parseFormatLine(".2540000", f), 0);
  EXPECT_EQ(f.rightBorder, -7);
  EXPECT_EQ(formatLineNumber(".2x"), -1);
  EXPECT_EQ(formatLineNumber(".0"), -1);
  std::string longTitle = ".28-1-10," + std::string(300, 't');
  ASSERT_EQ(parseFormatLine(longTitle.c_str(), f), formatTitle0);
  EXPECT_EQ(std::strlen(f.titleText[0]), 239u);
}

TEST_F(Opening, ValidationRestoresConfigurationValues) {
  struct Case { int16_t lines, top, bottom, left, right, red; uint16_t restored; } cases[] = {
      {71, 0, 1, 1, 68, 5, 0},
      {71, 10, 1, 1, 68, 5, formatTopField},
      {71, 0, -1, 1, 68, 5, formatBottomField},
      {3, 2, 1, 1, 68, 5, formatLinesPerPage | formatTopField | formatBottomField},
      {100, 0, 1, 1, 68, 5, formatLinesPerPage | formatTopField | formatBottomField},
      {71, 0, 1, 1, 240, 5, formatLeftBorder | formatRightBorder | formatRedLine},
      {71, 0, 1, 0, 68, 5, formatLeftBorder | formatRightBorder | formatRedLine},
      {71, 0, 1, 67, 68, 5, formatLeftBorder | formatRightBorder | formatRedLine},
      {71, 0, 1, 1, 68, -1, formatLeftBorder | formatRightBorder | formatRedLine},
      {71, 0, 1, 1, 239, 237, 0},
  };
  for (const Case& c : cases) {
    DocFormat f;
    docDefaults(f, editor.config);
    f.linesPerPage = c.lines, f.topField = c.top, f.bottomField = c.bottom;
    f.leftBorder = c.left, f.rightBorder = c.right, f.redLine = c.red;
    EXPECT_EQ(validateFormat(f, editor.config), c.restored) << c.lines << " " << c.top << " " << c.right;
    if (c.restored & formatRightBorder) {
      EXPECT_EQ(f.rightBorder, 68);
    }
  }
}

// Settings outside the editor's ranges are clamped before they can index a
// row image; the title line is cut to 239 characters.
TEST_F(Opening, ConfigurationDefaultsAreClamped) {
  auto setWord = [&](int w, int v) {
    editor.config.docParams[2 * w] = static_cast<uint8_t>(v & 0xFF);
    editor.config.docParams[2 * w + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  };
  setWord(4, 300);
  setWord(3, 0);
  setWord(5, 500);
  setWord(1, 20);
  std::memset(editor.config.numberedTitleLine, 'n', sizeof editor.config.numberedTitleLine);
  DocFormat f;
  docDefaults(f, editor.config);
  EXPECT_EQ(f.rightBorder, 239);
  EXPECT_EQ(f.leftBorder, 1);
  EXPECT_EQ(f.redLine, 237);
  EXPECT_EQ(f.topField, 9);
  EXPECT_EQ(std::strlen(f.titleText[0]), 239u);
  EXPECT_EQ(validateFormat(f, editor.config), 0);
}

}  // namespace
