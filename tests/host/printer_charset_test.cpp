/*
 * Feeds bytes one at a time through a single converter state and checks both the UTF-8 that comes
 * out and the count of bytes dropped. The state is made from a setting string and lives on between
 * calls, which lets a printer control sequence be swallowed together with the parameters that
 * follow it. With settings that do not name UTF-8, all 256 byte values must pass unchanged.
 */
#include "lib/printer_charset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Converted {
  std::string out;
  long dropped;
};

Converted convert(const std::string& bytes, const char* setting = "UTF-8") {
  PrinterCharset s = printer_charset_from(setting);
  Converted c{"", 0};
  for (unsigned char b : bytes) {
    // Four bytes hold the longest UTF-8 character; a swallowed byte gives a length of 0 and
    // appends nothing.
    char buf[4];
    int n = printer_charset_convert(s, b, buf);
    c.out.append(buf, static_cast<size_t>(n));
  }
  c.dropped = s.dropped;
  return c;
}

TEST(PrinterCharset, SettingSpellings) {
  for (const char* yes : {"UTF-8", "utf8", "Utf_8", "UTF8"}) EXPECT_TRUE(printer_charset_is_utf8(yes)) << yes;
  for (const char* no : {"", "CP866", "UTF-16", "utf-8x", "KOI8-R"}) EXPECT_FALSE(printer_charset_is_utf8(no)) << no;
  EXPECT_FALSE(printer_charset_is_utf8(nullptr));
}

TEST(PrinterCharset, Conversions) {
  struct Case {
    const char* what;
    std::string in, out;
    long dropped;
  } cases[] = {
      {"letters and the number sign", "\x8F\xE0\xA8\xA2\xA5\xE2 \xD5 1", "Привет № 1", 0},
      {"small letters at the MIK places", "\xB0\xBF", "ря", 0},
      {"frame glyphs", "\xC9\xCD\xD7\r\n\xC7 \xC7\r\n\xC8\xCD\xD8", "╔═╗\r\n║ ║\r\n╚═╝", 0},
      {"layout bytes stay", "a\tb\bc\fd\r\n", "a\tb\bc\fd\r\n", 0},
      {"other control bytes go", std::string("a\x01\x0E\x7F\0b", 6), "ab", 4},
      {"a sequence without parameters", "\x1B" "Ebold\x1B" "F", "bold", 4},
      {"a sequence with one parameter", std::string("\x1B-\x01u\x1B-\x00", 7), "u", 6},
      {"a sequence with two parameters", std::string("\x1B$\x10\x00x", 5), "x", 4},
      {"a bit image with its data", std::string("\x1BK\x03\x00\x41\x42\x43z", 8), "z", 7},
      {"a tab list to its NUL", std::string("\x1B" "D\x08\x10\x00t", 6), "t", 5},
      {"page length in inches", std::string("\x1B" "C\x00\x0Bp", 5), "p", 4},
      {"the no-break space", "\xFF", "\u00A0", 0},
  };
  // In the bit image row the count bytes 03 00, low byte first, announce three data bytes, so 2 +
  // 2 + 3 = 7 bytes go and only z is left. Rows with a NUL inside give their length, since a plain
  // literal would end there.
  for (const Case& c : cases) {
    Converted r = convert(c.in);
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.dropped, c.dropped) << c.what;
  }
}

TEST(PrinterCharset, WithoutTheSettingEveryByteGoesUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (const char* setting : {static_cast<const char*>(nullptr), "", "CP866"}) {
    Converted r = convert(all, setting);
    EXPECT_EQ(r.out, all);
    EXPECT_EQ(r.dropped, 0);
  }
}

}  // namespace
