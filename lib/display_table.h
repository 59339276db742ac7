// The display character table: the glyph each stored byte shows on the screen.
// Cyrillic letters sit where CP866 has them, small р–я also at the MIK places
// 0xB0–0xBF, frame and line glyphs at their MIK places, the rest as code page 437.
#pragma once
#include <cstddef>
#include <cstdint>

namespace display_table_data {
inline constexpr char32_t glyphs[256] = {
    // 0x00–0x1F: code page 437's pictures of the control bytes
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20–0x7F: ASCII, 0x7F as the house
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80–0xAF: А–Я, а–п
    U'А', U'Б', U'В', U'Г', U'Д', U'Е', U'Ж', U'З', U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О', U'П',
    U'Р', U'С', U'Т', U'У', U'Ф', U'Х', U'Ц', U'Ч', U'Ш', U'Щ', U'Ъ', U'Ы', U'Ь', U'Э', U'Ю', U'Я',
    U'а', U'б', U'в', U'г', U'д', U'е', U'ж', U'з', U'и', U'й', U'к', U'л', U'м', U'н', U'о', U'п',
    // 0xB0–0xBF: р–я at their MIK places
    U'р', U'с', U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш', U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'я',
    // 0xC0–0xDF: the MIK frame and line glyphs
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╣', U'║', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'┐',
    U'░', U'▒', U'▓', U'│', U'┤', U'№', U'§', U'╗', U'╝', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0–0xEF: р–я as in CP866
    U'р', U'с', U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш', U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'я',
    // 0xF0–0xFF: as code page 437
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
}  // namespace display_table_data

// The glyph a stored byte shows.
constexpr char32_t display_glyph(uint8_t byte) { return display_table_data::glyphs[byte]; }

// The stored byte of a glyph, or -1 when no byte shows it. Small р–я are found at
// 0xE0–0xEF unless `mik_places` asks for 0xB0–0xBF; 0x15 § is preferred to 0xD6 §.
constexpr int display_byte(char32_t glyph, bool mik_places = false) {
  if (glyph < 0x80) return static_cast<int>(glyph);  // ASCII, control bytes included
  if (glyph >= U'р' && glyph <= U'я') return (mik_places ? 0xB0 : 0xE0) + static_cast<int>(glyph - U'р');
  for (int b = 1; b < 0x20; ++b)
    if (display_table_data::glyphs[b] == glyph) return b;
  for (int b = 0x7F; b < 256; ++b)
    if (display_table_data::glyphs[b] == glyph) return b;
  return -1;
}

// ---- UTF-8, the one decoder (the terminal's input, the source's texts, the tests) ----

// The length of the UTF-8 sequence a lead byte opens, 0 for a byte that opens
// none (a continuation byte, an overlong lead, beyond U+10FFFF).
constexpr int utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return lead >= 0xC2 ? 2 : 0;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// One UTF-8 character at p, n bytes there: its length with the character in
// cp; 0 when the bytes end inside a character that may still be whole, −1 when
// they are no UTF-8.
constexpr int utf8_decode(const char* p, std::size_t n, char32_t& cp) {
  if (n == 0) return 0;
  auto byte = [p](std::size_t i) { return static_cast<unsigned char>(p[i]); };
  int len = utf8_length(byte(0));
  if (len == 0) return -1;
  std::size_t have = n < static_cast<std::size_t>(len) ? n : static_cast<std::size_t>(len);
  for (std::size_t i = 1; i < have; ++i)
    if ((byte(i) & 0xC0) != 0x80) return -1;
  if (have < static_cast<std::size_t>(len)) return 0;
  char32_t c = len == 1 ? byte(0) : len == 2 ? (byte(0) & 0x1Fu) : len == 3 ? (byte(0) & 0x0Fu) : (byte(0) & 0x07u);
  for (int i = 1; i < len; ++i) c = c << 6 | (byte(static_cast<std::size_t>(i)) & 0x3Fu);
  cp = c;
  return len;
}
