// The record, its shipped values, its fields read as outside input, and its
// place inside the program file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "shell/config_block.h"
#include "tests/support/harness.h"

namespace {

// The shipped block as the tables give it, run-length coded: offset, count,
// byte; every byte not listed is 0.
struct Run { int offset, count, byte; };
// The run {539, 95, 0xFE}, for example, covers offsets 539 to 633, and the next entry sets 634 on
// its own. The runs are in rising order and don't overlap, so the order in which they are applied
// has no effect.
const Run kShippedImage[] = {
    {0, 1, 0x49}, {1, 1, 0x6E}, {2, 1, 0x54}, {3, 1, 0x72}, {4, 1, 0x4C}, {5, 1, 0x61}, {6, 1, 0x43},
    {7, 1, 0x65}, {9, 1, 0x44}, {10, 1, 0x5C}, {11, 1, 0x54}, {12, 1, 0x41}, {13, 1, 0x52}, {14, 1, 0x56},
    {15, 1, 0x45}, {16, 1, 0x4C}, {75, 1, 0x45}, {76, 1, 0x5C}, {141, 1, 0x44}, {142, 1, 0x5C}, {143, 1, 0x54},
    {144, 1, 0x41}, {145, 1, 0x52}, {146, 1, 0x56}, {147, 1, 0x45}, {148, 1, 0x4C}, {208, 1, 0x1F}, {209, 1, 0x71},
    {210, 1, 0x29}, {211, 1, 0x1C}, {212, 1, 0x2C}, {213, 1, 0x4A}, {214, 1, 0x05}, {215, 1, 0x07}, {216, 1, 0x0F},
    {217, 1, 0x70}, {218, 1, 0x09}, {219, 1, 0x07}, {220, 1, 0x0F}, {222, 1, 0x47}, {226, 1, 0x01}, {228, 1, 0x01},
    {230, 1, 0x44}, {232, 1, 0x05}, {234, 1, 0x01}, {236, 1, 0x01}, {238, 6, 0xFF}, {244, 1, 0x23}, {246, 1, 0x01},
    {248, 1, 0x01}, {250, 1, 0x2D}, {251, 2, 0x20}, {253, 1, 0x23}, {254, 2, 0x20}, {256, 1, 0x2D}, {506, 1, 0x01},
    {510, 1, 0x31}, {511, 1, 0x34}, {515, 1, 0x1F}, {516, 1, 0x05}, {517, 1, 0x23}, {520, 1, 0x13}, {521, 1, 0x2C},
    {522, 1, 0x32}, {523, 1, 0x35}, {526, 1, 0x2D}, {527, 1, 0x2A}, {528, 1, 0x28}, {530, 1, 0x29}, {533, 1, 0x2E},
    {534, 1, 0x64}, {539, 95, 0xFE}, {634, 1, 0x20}, {635, 128, 0xFE}, {778, 1, 0x25}, {822, 1, 0x5A}, {823, 1, 0x24},
    {824, 1, 0x21}, {825, 1, 0x22}, {826, 1, 0x33}, {827, 1, 0x2B}, {828, 1, 0x0C}, {829, 1, 0x0D}, {830, 1, 0x0E},
    {831, 1, 0x0F}, {834, 1, 0x10}, {835, 1, 0x03}, {836, 1, 0x08}, {837, 1, 0x66}, {838, 1, 0x01}, {840, 1, 0x04},
    {841, 1, 0x65}, {842, 1, 0x11}, {843, 1, 0x02}, {844, 1, 0x09}, {845, 1, 0x12}, {846, 1, 0x1E}, {847, 1, 0x14},
    {848, 1, 0x15}, {849, 1, 0x16}, {850, 1, 0x18}, {851, 1, 0x1A}, {852, 1, 0x19}, {853, 1, 0x17}, {854, 1, 0x1B},
    {857, 1, 0x5B}, {858, 1, 0x5C}, {859, 1, 0x5D}, {860, 1, 0x5E}, {861, 1, 0x5F}, {867, 1, 0x2F}, {868, 1, 0x30},
    {875, 1, 0x36}, {876, 1, 0x37}, {878, 1, 0x07}, {879, 1, 0x06}, {880, 1, 0x0B}, {882, 1, 0x0A}, {893, 1, 0x67},
    {1021, 1, 0x03}, {1022, 1, 0x04}, {1024, 1, 0x01}, {1030, 1, 0x01}, {1031, 4, 0x02},
};

// Starts from CONFIG_SIZE zero bytes and lays the runs over them. Each replacement puts in as many
// bytes as it takes out, so the length and the later offsets stay right.
std::string shipped_image() {
  std::string b(CONFIG_SIZE, '\0');
  for (const Run& r : kShippedImage) b.replace(r.offset, r.count, r.count, static_cast<char>(r.byte));
  return b;
}

// Copies the record as it lies in memory, with its zero bytes, so that two blocks compare byte for
// byte.
std::string bytes_of(const ConfigBlock& b) { return std::string(reinterpret_cast<const char*>(&b), sizeof b); }

// The filled block, the constant one and the image inside this program must agree with the table
// above, which is written down separately from the code that makes them.
TEST(ConfigBlock, ShippedBlockIsTheTablesByteForByte) {
  std::string want = shipped_image();
  ConfigBlock b;
  // Filled with a byte other than 0 first, so that a byte config_shipped() leaves unset shows up
  // instead of passing as one of the many zeros.
  std::memset(&b, 0xAA, sizeof b);
  config_shipped(&b);
  std::string got = bytes_of(b);
  // Compared one by one so that a failure names its offset.
  for (int i = 0; i < CONFIG_SIZE; ++i)
    EXPECT_EQ(static_cast<uint8_t>(got[i]), static_cast<uint8_t>(want[i])) << "offset " << i;
  EXPECT_EQ(bytes_of(shipped_config()), want);
  EXPECT_EQ(bytes_of(config_image()), want);  // this program's image is unpatched
  EXPECT_TRUE(config_has_marker(b));
}

// The parameters are 16-bit words with the low byte first. The shipped bytes 0x47 0x00 read as 71,
// and 0xFF 0xFF must come out as -1 and not 65535.
TEST(ConfigBlock, WordsAreLittleEndianSigned) {
  const ConfigBlock& b = shipped_config();
  EXPECT_EQ(doc_param(b, DOC_LINES_PER_PAGE), 71);
  EXPECT_EQ(doc_param(b, DOC_TITLE_MODE), -1);
  EXPECT_EQ(doc_param(b, DOC_NUMBER_CHAR), '#');
  ConfigBlock c = b;
  set_doc_param(c, DOC_NUMBERED_LINE_PLACE, -99);
  // -99 is 0xFF9D as a 16-bit word, so 0x9D is stored first and 0xFF after it. Indexes 18 and 19
  // make this the word with index 9.
  EXPECT_EQ(c.docParams[18], 0x9D);
  EXPECT_EQ(c.docParams[19], 0xFF);
  EXPECT_EQ(doc_param(c, DOC_NUMBERED_LINE_PLACE), -99);
  // 300 is 0x012C and doesn't fit one byte, so a setter or getter that dropped the high byte would
  // give 44.
  set_doc_param(c, DOC_RIGHT_BORDER, 300);
  EXPECT_EQ(doc_param(c, DOC_RIGHT_BORDER), 300);
}

// A block comes from outside, so a text may lack its closing NUL. Reading must stop at the field's
// size and writing must stay inside it.
TEST(ConfigBlock, TextFieldsAreReadWithinTheirSize) {
  ConfigBlock b = shipped_config();
  std::memset(b.printParams.printerFile, 'P', CONFIG_PRINTER_FILE_SIZE);  // no NUL
  EXPECT_EQ(config_text_len(b.printParams.printerFile, CONFIG_PRINTER_FILE_SIZE), -1);
  char out[64];
  // All 9 bytes of the field are text here. The copy still ends with a NUL, which out has room
  // for.
  EXPECT_EQ(config_text(b.printParams.printerFile, CONFIG_PRINTER_FILE_SIZE, out, sizeof out), 9);
  EXPECT_STREQ(out, "PPPPPPPPP");
  // Now the destination is the limit: 4 bytes hold 3 characters and the NUL, and the result is the
  // number copied.
  EXPECT_EQ(config_text(b.numberedTitleLine, CONFIG_TITLE_LINE_SIZE, out, 4), 3);
  EXPECT_STREQ(out, "-  ");

  // The 15 characters are cut to 8, as the ninth byte of the field is kept for the NUL.
  config_set_text(b.printParams.printerFile, CONFIG_PRINTER_FILE_SIZE, "LONGPRINTERNAME");
  EXPECT_STREQ(b.printParams.printerFile, "LONGPRIN");
}

// A directory is accepted when its drive is a letter of either case and its path starts with a
// backslash. The letter comes out in upper case, so 'e' gives "E:\".
TEST(ConfigBlock, DirectoryNamesNeedADriveLetterAndAPath) {
  struct Case { uint8_t drive; const char* path; int result; const char* name; };
  const Case cases[] = {
      {'D', "\\TARVEL", 0, "D:\\TARVEL"},
      {'e', "\\", 0, "E:\\"},
      {0, "\\TARVEL", -1, ""},
      {'1', "\\TARVEL", -1, ""},
      {0xE0, "\\TARVEL", -1, ""},
      {'C', "TARVEL", -1, ""},
      {'C', "", -1, ""},
  };
  for (const Case& c : cases) {
    ConfigDir d{};
    d.drive = c.drive;
    std::strcpy(d.path, c.path);
    // Starts with old text, because a refused directory must leave an empty name and not whatever
    // was there before.
    char out[80] = "junk";
    EXPECT_EQ(config_dir_name(d, out, sizeof out), c.result) << c.path;
    EXPECT_STREQ(out, c.name);
  }
  ConfigDir unterminated;
  unterminated.drive = 'C';
  // Backslashes satisfy the rule for the first character, so the missing NUL is the reason for
  // refusal. The output buffer is far larger than the path and plays no part.
  std::memset(unterminated.path, '\\', sizeof unterminated.path);
  char out[200];
  EXPECT_EQ(config_dir_name(unterminated, out, sizeof out), -1);
  EXPECT_EQ(config_file_in_dir(unterminated, "TARMENU.EXE", out, sizeof out), -1);

  ConfigDir root{'E', "\\"};
  // The root already ends in a backslash, so none is added before the file name. The next case, a
  // directory without one, gets it.
  ASSERT_EQ(config_file_in_dir(root, "A.TXT", out, sizeof out), 0);
  EXPECT_STREQ(out, "E:\\A.TXT");
  ASSERT_EQ(config_file_in_dir(shipped_config().programDir, "TR-EDIT.EXE", out, sizeof out), 0);
  EXPECT_STREQ(out, "D:\\TARVEL\\TR-EDIT.EXE");
  // The full name has 21 characters and needs 22 bytes. With 12 it is refused and not cut short,
  // since a shortened name could mean another file.
  EXPECT_EQ(config_file_in_dir(shipped_config().programDir, "TR-EDIT.EXE", out, 12), -1);
}

// The program file holds the marker once, early enough for the set-up
// program's search, followed by the shipped block.
void check_program_file(const std::string& path) {
  SCOPED_TRACE(path);
  std::string file = read_file(path);
  std::string marker = std::string("InTr") + "LaCe";
  size_t at = file.find(marker);
  // Must be fatal: the substr() below would throw with npos as its start. It leaves this helper,
  // not the test that called it.
  ASSERT_NE(at, std::string::npos);
  // The whole marker has to lie in the first 32000 bytes, so the last place it may start is 31992.
  EXPECT_LE(at + marker.size(), 32000u);
  // Searching on from at + 1 looks for another copy. With two of them a store at the first could
  // leave the program using the other.
  EXPECT_EQ(file.find(marker, at + 1), std::string::npos) << "a second copy of the marker";
  EXPECT_EQ(file.substr(at, CONFIG_SIZE), shipped_image());
}

// Any failure of stat() counts as absent, including a directory that can't be searched.
bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

TEST(ConfigBlockPlacement, TarmenuLikeProgramHoldsTheBlockOnceAtItsFront) {
  check_program_file(std::string(TARVEL_BIN_DIR) + "/tarmenu_like/TARMENU.EXE");
}

// Skips when the program was not built, so that a partial build doesn't count as a failure.
TEST(ConfigBlockPlacement, TarmenuHoldsTheBlockOnceAtItsFront) {
  std::string path = std::string(TARVEL_BIN_DIR) + "/TARMENU.EXE";
  if (!exists(path)) GTEST_SKIP() << "TARMENU.EXE is not built in this tree";
  check_program_file(path);
}

}  // namespace
