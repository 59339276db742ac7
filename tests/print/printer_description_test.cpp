// Reading printer descriptions, their defaults, states and failures.
#include "lib/dos.h"
#include "print/run_control.h"
#include "tests/print/print_fixture.h"

namespace {

// Most tests start from one complete description, fullDescription(), and follow it through
// parsing, damaged variants, encoding back to bytes and saving to a file. The early tests work on
// local values, while the DescriptionFile tests go through the loader or a whole print run, whose
// outcome is kept in the global printer. Offsets and expected strings are spelled out byte by
// byte, so a change to the file layout or to fullDescription() must be followed here.
PrinterDescription parse(const std::string& b, int* result) {
  PrinterDescription d;
  *result = parsePrinterDescription(reinterpret_cast<const uint8_t*>(b.data()), static_cast<int>(b.size()), &d);
  return d;
}

TEST(PrinterDescription, ReadsEveryEntry) {
  int r;
  PrinterDescription d = parse(fullDescription(), &r);
  ASSERT_EQ(r, 0);
  EXPECT_EQ(d.stdLineHeight, 36);
  EXPECT_EQ(d.stdCharWidth, 12);
  EXPECT_EQ(d.capabilities, 3);
  EXPECT_EQ(d.newLine.length, 1);
  EXPECT_EQ(d.newPage.bytes[0], 0x0C);
  // In the special form the length field holds a marker instead of a byte count, and the one byte
  // that follows goes into param.
  EXPECT_EQ(d.text[3].start.length, SEQ_SPECIAL);
  EXPECT_EQ(d.text[4].start.param, 2);
  EXPECT_EQ(d.text[5].width, 24);
  EXPECT_EQ(d.text[5].end.length, 0);
  // Width 1 is relative, 2/1 of the normal width, while width 2 is absolute.
  EXPECT_EQ(d.widths[1].multiplier, 2);
  EXPECT_EQ(d.widths[1].divisor, 1);
  EXPECT_EQ(d.widths[2].width, 10);
  EXPECT_EQ(d.spacingKind, 3);
  EXPECT_EQ(d.startSequence.length, 2);
}

TEST(PrinterDescription, RefusesWhatCannotBeUsed) {
  std::string good = fullDescription();
  std::string noNewLine = good;
  // Offset 5 is the new-line length, after two 2-byte sizes and the capabilities byte. Its single
  // byte is erased as well, so the later entries stay in step and the missing new line is the only
  // fault.
  noNewLine[5] = 0;
  noNewLine.erase(6, 1);
  std::string zeroHeight = good;
  zeroHeight[0] = 0;
  zeroHeight[1] = 0;
  std::string zeroWidth = good;
  // The width is 12, so its high byte is already zero and clearing the low one is enough.
  zeroWidth[2] = 0;
  // The last nine bytes are six for the spacing entry, beginning with its kind, and three for the
  // start sequence: its length and two bytes.
  size_t kind = good.size() - 9;  // spacing kind byte
  std::string badKind = good;
  badKind[kind] = 4;
  std::string noSpacing = good.substr(0, kind + 2);  // kind, prefix, then the file ends
  // Finds width 1's start byte, multiplier 2 and divisor 1; + 2 lands on the divisor.
  size_t div = good.find(std::string("\x0e\x02\x01", 3)) + 2;
  std::string zeroDivisor = good;
  zeroDivisor[div] = 0;
  for (const std::string& b : {noNewLine, zeroHeight, zeroWidth, badKind, noSpacing, zeroDivisor, std::string()}) {
    int r;
    parse(b, &r);
    EXPECT_EQ(r, -1);
  }
}

TEST(PrinterDescription, SpecialFormIsAlwaysOneByte) {
  // New line as the special form 255 with its byte; a truncated rest is absent.
  int r;
  PrinterDescription d = parse(bytes({1, 0, 1, 0, 0, 255, 7, 255}), &r);
  EXPECT_EQ(r, -1);  // the special form is no new-line command
  // The new page claims 5 bytes but only 2 are left. The description stays usable because the new
  // line before it was complete.
  d = parse(bytes({1, 0, 1, 0, 0, 1, 10, 5, 1, 2}), &r);
  ASSERT_EQ(r, 0);
  EXPECT_EQ(d.newPage.length, 0);  // short read: absent
}

TEST(PrinterDescription, SpacingCommandOfEachKind) {
  printerDefaults();
  // The value goes in after the first 2 of the 3 command bytes, so 27 51 come before it and 13
  // after. Kind 1 writes it as one byte, kind 2 as two bytes with the low one first (300 is 0x2C
  // 0x01), kind 3 as decimal digits without padding.
  printer.prefixLength = 2;
  printer.spacing.length = 3;
  printer.spacing.bytes[0] = 27;
  printer.spacing.bytes[1] = 51;
  printer.spacing.bytes[2] = 13;
  uint8_t out[300];
  struct {
    int kind, v;
    std::string expected;
  } table[] = {
      {1, 24, bytes({27, 51, 24, 13})},
      {2, 300, bytes({27, 51, 0x2C, 0x01, 13})},
      {3, 24, bytes({27, 51, '2', '4', 13})},
      {3, 7, bytes({27, 51, '7', 13})},
  };
  for (auto& c : table) {
    printer.spacingKind = c.kind;
    int n = buildSpacingCommand(c.v, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), c.expected) << c.kind;
  }
}

TEST(PrinterDescription, WrittenBytesAreTheFileLayoutAndReadBack) {
  // Every kind of entry: relative and absolute widths, emulated attributes, spacing, start.
  int r;
  PrinterDescription d = parse(fullDescription(), &r);
  ASSERT_EQ(r, 0);
  uint8_t out[descriptionMaxBytes];
  int n = encodePrinterDescription(d, out, sizeof out);
  // Comparing bytes rather than fields also catches an entry that the parser and the encoder both
  // lose.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), fullDescription());
  EXPECT_EQ(encodePrinterDescription(d, out, n - 1), -1);  // no room: nothing half written counts

  // The defaults (CR LF, nothing else) and a width attribute given by the special form.
  printerDescriptionDefaults(&d);
  d.widths[3].start = PrinterSequence{SEQ_SPECIAL, 7, {}};
  // 300 needs both width bytes. An attribute that is not set takes a single zero, with no width or
  // end after it.
  d.widths[3].width = 300;
  n = encodePrinterDescription(d, out, sizeof out);
  std::string expected = bytes({1, 0, 1, 0, 0, 2, 13, 10,     // sizes, no capabilities, CR LF
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // new page, text attributes 0–9
                                0, 0, 0,                          // width attributes 0–2
                                255, 7, 0x2C, 0x01, 0,            // 3: special form, width 300, no end
                                0, 0, 0, 0, 0, 0,                 // 4–9
                                0, 0});                           // no spacing, no start sequence
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), expected);

  harness_reset();
  std::string dir = sandbox_drives();
  ASSERT_EQ(writePrinterDescription("C:\\LASER.DOP", d), 0);
  EXPECT_EQ(read_file(dir + "/LASER.DOP"), expected);
  PrinterDescription back;
  ASSERT_EQ(readPrinterDescription("C:\\LASER.DOP", &back), 0);
  EXPECT_EQ(back.widths[3].width, 300);
  EXPECT_EQ(back.newLine.length, 2);
  EXPECT_EQ(readPrinterDescription("C:\\NONE.DOP", &back), -1);
  // Drive 2 is C:, counting from A: as 0. The -1 below switches the failure off again, or writes
  // in later tests would fail too.
  dos_fail_writes_on_drive(2);
  EXPECT_LT(writePrinterDescription("C:\\LASER.DOP", d), 0);  // a failed write is reported
  dos_fail_writes_on_drive(-1);
}

class DescriptionFile : public ::testing::Test {
 protected:
  // A failed load stays in the global printer, so these tests rely on setUp to start each one
  // afresh.
  PrintFixture f;
  void SetUp() override { f.setUp(); }
};

TEST_F(DescriptionFile, MissingFileFailsForTheWholeProgramRun) {
  config_set_text(printConfig.printParams.printerFile, CONFIG_PRINTER_FILE_SIZE, "NONE");
  EXPECT_EQ(loadPrinterDescription(), -1);
  EXPECT_TRUE(screen_shows("Ошибка в описании принтера!"));
  EXPECT_EQ(printer.state, DESCRIPTION_FAILED);
  f.description(fullDescription());  // now it exists, but a failed load is final
  EXPECT_EQ(loadPrinterDescription(), -1);
}

TEST_F(DescriptionFile, FoundInTheProgramDirectoryWhateverTheCase) {
  mkdir((f.dir + "/tarvel").c_str(), 0777);
  // The directory and file are lower case on disk but upper case in the settings, and the
  // configured name has no extension; the loader has to bridge both.
  write_file(f.dir + "/tarvel/test.dop", fullDescription());
  config_set_dir(&printConfig.programDir, 'C', "\\TARVEL");
  config_set_text(printConfig.printParams.printerFile, CONFIG_PRINTER_FILE_SIZE, "TEST");
  EXPECT_EQ(loadPrinterDescription(), 0);
  EXPECT_EQ(printer.stdLineHeight, 36);
}

TEST_F(DescriptionFile, StartSequenceGoesToThePrinterOnlyAndEveryRun) {
  f.description(fullDescription());
  printJob.outputKind = OUTPUT_PRINTER;
  write_file(f.dir + "/DOC.TXT", doc({"a"}));
  ASSERT_EQ(printRun(), 0);
  ASSERT_EQ(printRun(), 0);
  // start, the page, the closing carriage return; twice
  std::string one = "\x1b@a\r\n\n\n\x0c\r";
  EXPECT_EQ(lpt_captured(), one + one);
  // The file gets the same page without the leading start sequence and the closing carriage
  // return.
  printJob.outputKind = OUTPUT_FILE;
  EXPECT_EQ(f.printFile(doc({"a"})), "a\r\n\n\n\x0c");
}

TEST_F(DescriptionFile, StartSequenceFromTheIniFile) {
  std::string dop = fullDescription();
  // Drops the start sequence entry, length and two bytes, and puts the special form in its place,
  // which makes the run take the sequence from TEST.INI.
  dop.resize(dop.size() - 3);
  dop += bytes({255, 0});
  f.description(dop);
  printJob.outputKind = OUTPUT_PRINTER;
  write_file(f.dir + "/DOC.TXT", doc({"a"}));
  EXPECT_EQ(printRun(), -1);  // no TEST.INI yet: this run does not start
  EXPECT_TRUE(screen_shows("Ошибка в описании принтера!"));
  EXPECT_EQ(lpt_captured(), "");
  write_file(f.dir + "/TEST.INI", "\x1b@INIT");
  // Unlike a missing description, a missing start file is not final: the next run succeeds once it
  // exists.
  EXPECT_EQ(printRun(), 0);
  EXPECT_EQ(lpt_captured().substr(0, 6), "\x1b@INIT");
}

TEST_F(DescriptionFile, NoDescriptionMeansDefaults) {
  EXPECT_EQ(loadPrinterDescription(), 0);
  EXPECT_EQ(printer.stdLineHeight, 1);
  // The sequence bytes carry no terminator, so the length is given.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(printer.newLine.bytes), 2), "\r\n");
  EXPECT_EQ(printer.newPage.length, 0);
}

}  // namespace
