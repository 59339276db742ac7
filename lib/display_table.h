// The display character table: the glyph each stored byte shows on the screen.
// Cyrillic letters sit where CP866 has them, small р–я also at the MIK places
// 0xB0–0xBF, frame and line glyphs at their MIK places, the rest as code page 437.
#pragma once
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
