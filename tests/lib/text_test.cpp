/*
 * Checks the table between stored bytes and displayed glyphs in both directions. The
 * static_asserts run at compile time, so a wrong encoding stops the build before a test can start.
 * The tests then walk all 256 bytes to a glyph and back, and check named glyphs against their
 * UTF-8 form.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "lib/display_table.h"
#include "lib/text.h"
#include "tests/support/harness.h"

// The compile-time texts give the stored bytes; a glyph without a byte cannot build.
static_assert(std::string_view("Да"_t) == "\x84\xA0");
// The letters from р on have two places; the suffix chooses which one a text is stored with.
static_assert(std::string_view("рстя"_t) == "\xE0\xE1\xE2\xEF");
static_assert(std::string_view("рстя"_mik) == "\xB0\xB1\xB2\xBF");
static_assert(std::string_view("╔═╗║╚╝╠╣─┌┐│└┘"_t) == "\xC9\xCD\xD7\xC7\xC8\xD8\xCC\xC6\xC4\xDA\xCF\xD3\xC0\xD9");
static_assert(std::string_view("≥≤÷↑↓→←"_t) == "\xF2\xF3\xF6\x18\x19\x1A\x1B");
static_assert("\x02" "F3\x03Сохранение\x01"_tv.size() == 15);

TEST(DisplayTable, EveryByteHasOneGlyphAndEveryGlyphOneByte) {
  for (int b = 0; b < 256; ++b) {
    char32_t g = display_glyph(static_cast<uint8_t>(b));
    EXPECT_NE(g, 0u) << b;
    // The second argument asks for the 0xB0 place. Without it р would come back as 0xE0 and the
    // bytes 0xB0 to 0xBF would fail.
    int back = display_byte(g, b >= 0xB0 && b <= 0xBF);
    if (b == 0) continue;  // NUL shows as a blank
    if (b == 0xD6) { EXPECT_EQ(back, 0x15); continue; }  // § stands twice; texts take 0x15
    EXPECT_EQ(back, b) << std::hex << b;
  }
}

TEST(DisplayTable, NamedGlyphsSitWhereTheTextsExpectThem) {
  struct Case { int byte; const char* glyph; } cases[] = {
      {0x80, "А"}, {0x9F, "Я"}, {0xA0, "а"}, {0xAF, "п"}, {0xE0, "р"}, {0xEF, "я"}, {0xB0, "р"}, {0xBF, "я"},
      {0xC9, "╔"}, {0xCD, "═"}, {0xD7, "╗"}, {0xC7, "║"}, {0xC8, "╚"}, {0xD8, "╝"}, {0xCC, "╠"}, {0xC6, "╣"},
      {0xC4, "─"}, {0xDA, "┌"}, {0xCF, "┐"}, {0xD3, "│"}, {0xC0, "└"}, {0xD9, "┘"},
      {0xF2, "≥"}, {0xF3, "≤"}, {0xF6, "÷"}, {0x18, "↑"}, {0x19, "↓"}, {0x1A, "→"}, {0x1B, "←"},
      {0x96, "Ц"}, {0x97, "Ч"}, {0x20, " "}, {0x7E, "~"},
  };
  for (auto c : cases) EXPECT_EQ(utf8(std::string(1, static_cast<char>(c.byte))), c.glyph) << std::hex << c.byte;
}
