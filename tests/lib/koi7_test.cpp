#include "lib/koi7.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"

// Capitals at 0x40–0x5E, small letters 0x20 further on, the hard sign at
// 0x5F; every byte outside 0x40–0x7E, 0x7F included, as it is.
TEST(Koi7, LatinKeyboardReadAsCyrillic) {
  std::string capitals, smalls;
  for (int b = 0x40; b <= 0x5E; ++b) capitals += static_cast<char>(koi7_glyph(static_cast<uint8_t>(b)));
  for (int b = 0x60; b <= 0x7E; ++b) smalls += static_cast<char>(koi7_glyph(static_cast<uint8_t>(b)));
  EXPECT_EQ(utf8(capitals), "ЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧ");
  EXPECT_EQ(utf8(smalls), "юабцдефгхийклмнопярстужвьызшэщч");
  EXPECT_EQ(koi7_glyph(0x5F), 0xBA);
  for (int b = 0; b < 256; ++b) {
    if (b >= 0x40 && b <= 0x7E) continue;
    EXPECT_EQ(koi7_glyph(static_cast<uint8_t>(b)), b) << b;
  }
}
