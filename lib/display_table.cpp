/*
 * Turns a stored byte into the UTF-8 form of its screen glyph and appends it; the table ends below
 * U+10000, so three bytes are the longest form needed.
 */
#include "lib/display_table.h"

#include "lib/term.h"

void append_glyph_utf8(uint8_t byte, std::string& out) {
  char32_t cp = display_glyph(byte);
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}
