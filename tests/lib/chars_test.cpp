/*
 * Checks the helpers that classify, fold and count single bytes, the strict reading of numbers and
 * the question whether a drive is usable. Texts are in the programs' one-byte character set. In it
 * the small letters р to я have two places, 0xB0 to 0xBF and 0xE0 to 0xEF, and both must be
 * treated alike.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "lib/chars.h"
#include "lib/dos.h"
#include "lib/text.h"
#include "tests/support/harness.h"

TEST(VisibleLength, CountsOnlyBytesFromSeven) {
  EXPECT_EQ(vis_len("\x01\x02\x03\x04\x05\x06"), 0);
  // F3 gives 2 and the word 10, and the three control bytes count nothing. In UTF-8 the word would
  // count 20.
  EXPECT_EQ(vis_len("\x02" "F3\x03Сохранение\x01"_t), 12);
  EXPECT_EQ(vis_len(""), 0);
}

TEST(ToUpper, FoldsLatinAndBothPlacesOfSmallCyrillic) {
  // The last row shows that only the low byte of the argument is used: 0x1FF gives 0xFF.
  struct Case { int in, out; } cases[] = {
      {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'{', '{'}, {0x60, 0x60},
      {0xA0, 0x80}, {0xAF, 0x8F},  // а, п
      {0xB0, 0x90}, {0xBF, 0x9F},  // р, я at the MIK places
      {0xE0, 0x90}, {0xEF, 0x9F},  // р, я as CP866 stores them
      {0xC9, 0xC9}, {0xF0, 0xF0}, {0xDF, 0xDF}, {0x80, 0x80}, {0x1FF, 0xFF},
  };
  for (auto c : cases) EXPECT_EQ(to_upper(c.in), c.out) << std::hex << c.in;
}

TEST(FoldChar, MapsCapitalsToLatinLookAlikes) {
  // Ц→C and Ч→" catch a table shifted by one; Ы and Э stay.
  struct Case { const char* letter; int out; } cases[] = {
      {"А", 'A'}, {"в", 'W'}, {"Ц", 'C'}, {"ц", 'C'}, {"Ч", '"'}, {"ч", '"'}, {"Ш", '{'}, {"Щ", '}'},
      {"Ъ", '_'}, {"Ь", 'X'}, {"Ю", '~'}, {"я", 'Q'}, {"р", 'R'}, {"Ы", 0x9B}, {"Э", 0x9D}, {"ы", 0x9B},
  };
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  for (auto c : cases) EXPECT_EQ(fold_char(static_cast<uint8_t>(cp866(c.letter)[0])), c.out) << c.letter;
  EXPECT_EQ(fold_char(0xB0), 'R');  // р at its MIK place folds the same
  EXPECT_EQ(fold_char('q'), 'Q');
}

TEST(IsLetter, CountsBothPlacesOfSmallCyrillic) {
  for (int b : std::initializer_list<int>{'a', 'Z', 0x80, 0x9F, 0xA0, 0xAF, 0xB0, 0xBF, 0xE0, 0xEF}) EXPECT_TRUE(is_letter(static_cast<uint8_t>(b))) << b;
  for (int b : std::initializer_list<int>{' ', '1', 0xC4, 0xC9, 0xF0, 0xFF, 0x7F}) EXPECT_FALSE(is_letter(static_cast<uint8_t>(b))) << b;
}

TEST(DriveOk, AnswersForMappedDrivesAndKeepsTheCurrentDrive) {
  std::string c = sandbox_drives();
  std::string d = c + "/d";
  ASSERT_EQ(system(("mkdir -p " + d).c_str()), 0);
  setenv("TARVEL_DRIVES", ("C=" + c + ";D=" + d).c_str(), 1);
  // The layer is started after the variable is set, so that it works with this drive map.
  dos_init();
  int before = dos_get_drive();
  EXPECT_EQ(drive_ok('d'), 1);
  EXPECT_EQ(drive_ok('D'), 1);
  EXPECT_EQ(drive_ok('q'), 0);
  EXPECT_EQ(drive_ok('1'), 0);
  // Asking about D must not leave the program on it.
  EXPECT_EQ(dos_get_drive(), before);
}

TEST(DigitsValue, OnlyDigitsWithinTheLimit) {
  // The limit itself is allowed: 32767 passes with a limit of 32767, while 32768 gives -1. Signs
  // are refused, so -1 cannot be mistaken for a value that was read.
  struct Case { const char* text; long max; long out; } cases[] = {
      {"0", 10, 0}, {"208", 32767, 208}, {"32767", 32767, 32767}, {"32768", 32767, -1},
      {"", 10, -1}, {"-1", 10, -1}, {"1x", 10, -1}, {" 1", 10, -1},
      {"99999999999999999999999", 2147483647, -1},  // never wraps
  };
  for (auto c : cases) EXPECT_EQ(digits_value(c.text, c.max), c.out) << c.text;
  EXPECT_EQ(digits_value(nullptr, 10), -1);
}
