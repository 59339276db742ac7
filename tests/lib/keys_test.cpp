// Key codes of stored bytes and the key names of test scripts.
#include "lib/keys.h"

#include <gtest/gtest.h>

#include <string>

// Checks the two-way mapping between stored bytes, 16-bit key codes and script key names. A code
// holds the key's scan number in its high byte and the character byte in its low byte. The tests
// build codes from bytes, then turn names into codes and codes back into names; a result of 0
// means no such key.
TEST(Keys, KeyForCharUsesTheKeyPosition) {
  struct Case {
    uint8_t byte;
    uint16_t code;
  };
  // The low byte repeats the input while the high byte depends on the key alone: 0x0D and 0x0A
  // both give scan 0x1C, and 0x08 and 0x7F both give 0x0E.
  const Case table[] = {
      {'a', 0x1E61}, {'Z', 0x2C5A}, {'0', 0x0B30}, {'@', 0x0340}, {' ', 0x3920}, {'`', 0x2960},
      // Russian layout: в on D, Ц on W, Ч on X; р–я at both their places.
      {0xA2, 0x20A2}, {0x82, 0x2082}, {0x96, 0x1196}, {0x97, 0x2D97}, {0xA0, 0x21A0}, {0x80, 0x2180},
      {0x90, 0x2390}, {0xE0, 0x23E0}, {0xB0, 0x23B0}, {0x9F, 0x2C9F}, {0xEF, 0x2CEF}, {0xBF, 0x2CBF},
      {0xE6, 0x11E6}, {0xB6, 0x11B6}, {0xE7, 0x2DE7}, {0xB7, 0x2DB7},
      // Control bytes by their keys.
      {0x0D, 0x1C0D}, {0x0A, 0x1C0A}, {0x09, 0x0F09}, {0x08, 0x0E08}, {0x7F, 0x0E7F}, {0x1B, 0x011B},
      {0x01, 0x1E01}, {0x1A, 0x2C1A}, {0x00, 0x0300}, {0x1C, 0x2B1C}, {0x1D, 0x1B1D}, {0x1E, 0x071E},
      {0x1F, 0x0C1F},
      // A byte no key types.
      {0xC9, 0x00C9},
  };
  for (const Case& c : table) EXPECT_EQ(key_for_char(c.byte), c.code) << "byte " << int(c.byte);
}

TEST(Keys, EveryCyrillicLetterHasAKey) {
  // 0xB0–0xBF are left out here because the equalities below tie them to 0xE0–0xEF.
  for (int b = 0x80; b <= 0xAF; ++b) EXPECT_NE(scan_for_char(static_cast<uint8_t>(b)), 0) << b;
  for (int b = 0xE0; b <= 0xEF; ++b) {
    EXPECT_NE(scan_for_char(static_cast<uint8_t>(b)), 0) << b;
    // The small letter, its MIK place and its capital share one key.
    EXPECT_EQ(scan_for_char(static_cast<uint8_t>(b)), scan_for_char(static_cast<uint8_t>(b - 0x30)));
    // For 0xE6 the three bytes are 0xE6, 0xB6 and 0x96, all on scan 0x11.
    EXPECT_EQ(scan_for_char(static_cast<uint8_t>(b)), scan_for_char(static_cast<uint8_t>(b - 0x50)));
  }
}

TEST(Keys, NamesRoundTrip) {
  const char* names[] = {
      "Esc", "Enter", "Ctrl+Enter", "BS", "Ctrl+BS", "Tab", "Shift+Tab", "Space", "F1", "F10",
      "Shift+F1", "Shift+F10", "Ctrl+F1", "Ctrl+F5", "Alt+F1", "Alt+F10", "Home", "Up", "PgUp",
      "Left", "Right", "End", "Down", "PgDn", "Ins", "Del", "Ctrl+Left", "Ctrl+Right", "Ctrl+End",
      "Ctrl+PgDn", "Ctrl+Home", "Ctrl+PgUp", "Ctrl+Up", "Ctrl+Down", "Ctrl+Ins", "Ctrl+Del",
      "Ctrl+A", "Ctrl+Z", "Grey*", "Grey-", "Grey+", "Alt+1", "Alt+9", "Alt+0", "Alt+-", "Alt+=",
      "Alt+X", "Alt+D", "Alt+Q",
  };
  char buf[24];
  for (const char* n : names) {
    uint16_t code = key_from_name(n);
    EXPECT_NE(code, 0) << n;
    // The printed name must match the table's spelling exactly, so an alternative spelling would
    // fail here even if it parsed.
    EXPECT_EQ(std::string(key_debug_name(code, buf)), n);
  }
}

TEST(Keys, NamesGiveTheBiosCodes) {
  struct Case {
    const char* name;
    uint16_t code;
  };
  // Keys that type no character have a zero low byte, as in Shift+F1; Ctrl+C carries 0x03. Names
  // are case-sensitive.
  const Case table[] = {
      {"Esc", 0x011B}, {"Shift+F1", 0x5400}, {"Ctrl+F10", 0x6700}, {"Alt+F2", 0x6900},
      {"Ctrl+PgDn", 0x7600}, {"Ctrl+PgUp", 0x8400}, {"Alt+1", 0x7800}, {"Alt+0", 0x8100},
      {"Alt+-", 0x8200}, {"Alt+=", 0x8300}, {"Alt+D", 0x2000}, {"Ctrl+C", 0x2E03}, {"Grey*", 0x372A},
      // Not keys.
      {"F11", 0}, {"F0", 0}, {"F01", 0}, {"Shift+X", 0}, {"Ctrl+", 0}, {"Alt+a", 0}, {"", 0}, {"esc", 0},
  };
  for (const Case& c : table) EXPECT_EQ(key_from_name(c.name), c.code) << c.name;
}

TEST(Keys, DebugNameOfAnUnnamedCode) {
  char buf[24];
  EXPECT_STREQ(key_debug_name(0x1E61, buf), "'a'");
  EXPECT_STREQ(key_debug_name(0x20A2, buf), "0x20A2");
  // Scan 0x5A with a zero low byte would be Shift+F7, six past Shift+F1 at 0x5400; the low byte
  // 0x10 leaves only the hex form.
  EXPECT_STREQ(key_debug_name(0x5A00 + 0x10, buf), "0x5A10");
}
