// Reading a document's header lines from a file, as the shell and the archive
// program do without the editor.
#include <gtest/gtest.h>

#include <string>

#include "edit/document_header.h"
#include "lib/dos.h"
#include "tests/support/harness.h"

namespace {
struct HeaderFiles {
  std::string dir;
  HeaderFiles() {
    harness_reset();
    dir = sandbox_drives();
  }
  ~HeaderFiles() { dos_fail_reads_on_drive(-1); }
  void put(const std::string& name, const std::string& bytes) const { write_file(dir + "/" + name, bytes); }
};

int testFile(const HeaderFiles& f, const std::string& bytes) {
  f.put("T.TXT", bytes);
  int h = dos_open("T.TXT", DOS_READ);
  EXPECT_GE(h, 0);
  int r = documentTest(h);
  dos_close(h);
  return r;
}
}  // namespace

TEST(DocumentHeader, FirstThreeBytesDecide) {
  HeaderFiles f;
  struct Case {
    std::string bytes;
    int result;  // 1 document, 0 not, -1 too short to tell
  } cases[] = {
      {".01240\r\nText\r\n\x1a", 1}, {".01", 1},  {".01 anything", 1}, {" .01240\r\n", 0},
      {".02\r\n", 0},                {".0", -1},  {"", -1},
  };
  for (const Case& c : cases) {
    int r = testFile(f, c.bytes);
    if (c.result < 0)
      EXPECT_LT(r, 0) << c.bytes;
    else
      EXPECT_EQ(r, c.result) << c.bytes;
  }
}

TEST(DocumentHeader, FieldsByLineNumber) {
  HeaderFiles f;
  f.put("D.TXT",
        ".01240\r\n.04Letter to the board\r\n.05Ivanov\r\n.06key one\r\n.15key ten\r\n.16DEP\r\n.17Chief\r\n"
        ".1821010112302305061745\r\n.2160\r\n.03not a header\r\nText line\r\n.19nor this\r\n\x1a");
  DocumentHeader h;
  ASSERT_EQ(readDocumentHeaderFile("D.TXT", h), 1);
  EXPECT_STREQ(headerField(h, headerNameLine), "Letter to the board");
  EXPECT_STREQ(headerField(h, headerAuthorLine), "Ivanov");
  EXPECT_STREQ(headerField(h, headerFirstKeyLine), "key one");
  EXPECT_STREQ(headerField(h, headerFirstKeyLine + 9), "key ten");
  EXPECT_STREQ(headerField(h, headerFirstKeyLine + 1), "");
  EXPECT_STREQ(headerField(h, headerDepartmentLine), "DEP");
  EXPECT_STREQ(headerField(h, headerPositionLine), "Chief");
  EXPECT_STREQ(headerField(h, headerDateLine), "21010112302305061745");
  EXPECT_STREQ(headerField(h, 3), "");
  EXPECT_STREQ(headerField(h, 19), "");
  EXPECT_STREQ(headerField(h, 21), "");
  EXPECT_EQ(h.present, (1u << 4) | (1u << 5) | (1u << 6) | (1u << 15) | (1u << 16) | (1u << 17) | (1u << 18));
}

// Lines end at CR LF, LF, a lone CR or a 0 byte; the text at 0x1A; a text
// longer than its field is cut; a later line replaces an earlier one.
TEST(DocumentHeader, LineEndsLengthsAndTheTextEnd) {
  HeaderFiles f;
  std::string longName(60, 'N');
  f.put("D.TXT", ".01\n.04first\r.04" + longName + "\r\n.05Author\n.16DEPARTMENT" + std::string(1, '\0') +
                     ".17Post\r\n\x1a.06after the end\r\n");
  DocumentHeader h;
  ASSERT_EQ(readDocumentHeaderFile("D.TXT", h), 1);
  EXPECT_EQ(std::string(headerField(h, headerNameLine)), std::string(40, 'N'));
  EXPECT_STREQ(headerField(h, headerAuthorLine), "Author");
  EXPECT_STREQ(headerField(h, headerDepartmentLine), "DEP");
  EXPECT_STREQ(headerField(h, headerPositionLine), "Post");
  EXPECT_STREQ(headerField(h, headerFirstKeyLine), "");
  // A line longer than a header line may be is skipped after its start, never read as a line of its own.
  f.put("L.TXT", ".01\r\n.04" + std::string(300, 'x') + ".05hidden\r\n.05Shown\r\n");
  ASSERT_EQ(readDocumentHeaderFile("L.TXT", h), 1);
  EXPECT_STREQ(headerField(h, headerAuthorLine), "Shown");
}

TEST(DocumentHeader, PlainTextsAndFailures) {
  HeaderFiles f;
  f.put("P.TXT", " .01\r\n.04Name\r\n");
  DocumentHeader h;
  EXPECT_EQ(readDocumentHeaderFile("P.TXT", h), 0);
  EXPECT_EQ(h.present, 0u);
  EXPECT_STREQ(headerField(h, headerNameLine), "");
  EXPECT_EQ(readDocumentHeaderFile("NONE.TXT", h), DOS_ENOFILE);
  f.put("D.TXT", ".01\r\n.04Name\r\n");
  dos_fail_reads_on_drive(2);
  EXPECT_LT(readDocumentHeaderFile("D.TXT", h), 0);
  EXPECT_EQ(h.present, 0u);
  int handle = dos_open("D.TXT", DOS_READ);
  ASSERT_GE(handle, 0);
  EXPECT_LT(documentTest(handle), 0);
  dos_close(handle);
  dos_fail_reads_on_drive(-1);
  // The handle's position does not matter: both read from the start.
  handle = dos_open("D.TXT", DOS_READ);
  char skip[4];
  ASSERT_EQ(dos_read(handle, skip, 4), 4);
  EXPECT_EQ(documentTest(handle), 1);
  EXPECT_EQ(readDocumentHeader(handle, h), 1);
  EXPECT_STREQ(headerField(h, headerNameLine), "Name");
  dos_close(handle);
}

TEST(DocumentHeader, FieldLengths) {
  const int lengths[] = {0, 0, 0, 0, 40, 20, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 3, 5, 20, 0, 0, 0};
  for (int n = 0; n < 22; ++n) EXPECT_EQ(headerFieldLength(n), lengths[n]) << n;
  EXPECT_EQ(formatLineNumber(".17x"), 17);
  EXPECT_EQ(formatLineNumber("17"), -1);
}
