/*
 * Translates between characters, BIOS key codes (scan code in the high byte, character in the low
 * byte) and readable key names. Two keyboard layouts, US and Russian, give the scan code of a
 * byte, which is then joined with the byte itself to form a key code. The name functions search
 * one shared table of special keys first, then work out function, Ctrl and Alt combinations from
 * their scan ranges. All tables are constant, so no call depends on an earlier one.
 */
#include "lib/keys.h"

#include <cstdio>
#include <cstring>

#include "lib/text.h"

namespace {
// US key positions: the scan code of each printable ASCII character.
constexpr uint8_t ascii_scan(uint8_t c) {
  // The same place in rows and shifted is the same key, so paired strings must be equally long:
  // the loop ends with the unshifted one. 'd' is at place 2 of the third row, giving 0x1E + 2 =
  // 0x20.
  constexpr const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  constexpr const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  constexpr uint8_t first[] = {0x02, 0x10, 0x1E, 0x2B};
  if (c == ' ') return 0x39;
  for (int r = 0; r < 4; ++r)
    for (int i = 0; rows[r][i]; ++i)
      if (rows[r][i] == c || shifted[r][i] == c) return static_cast<uint8_t>(first[r] + i);
  return 0;
}

// The standard Russian layout over the same keys (small letters; capitals share them).
struct CyrillicKey {
  const char* letter;  // UTF-8
  char us;             // the US character of that key
};
constexpr CyrillicKey russian_layout[] = {
    {"й", 'q'}, {"ц", 'w'}, {"у", 'e'}, {"к", 'r'}, {"е", 't'}, {"н", 'y'}, {"г", 'u'}, {"ш", 'i'},
    {"щ", 'o'}, {"з", 'p'}, {"х", '['}, {"ъ", ']'}, {"ф", 'a'}, {"ы", 's'}, {"в", 'd'}, {"а", 'f'},
    {"п", 'g'}, {"р", 'h'}, {"о", 'j'}, {"л", 'k'}, {"д", 'l'}, {"ж", ';'}, {"э", '\''}, {"я", 'z'},
    {"ч", 'x'}, {"с", 'c'}, {"м", 'v'}, {"и", 'b'}, {"т", 'n'}, {"ь", 'm'}, {"б", ','}, {"ю", '.'},
};

// Scan codes of the CP866 letters 0x80–0xAF and 0xE0–0xEF, built once.
struct CyrillicScans {
  uint8_t scan[256]{};
  constexpr CyrillicScans() {
    for (const auto& k : russian_layout) {
      std::size_t i = 0;
      char32_t cp = text_literal::decode(k.letter, 2, i);
      // The result is used as an index while compiling, so a letter without a byte in range stops
      // the build.
      int small = display_byte(cp);
      uint8_t s = ascii_scan(static_cast<uint8_t>(k.us));
      scan[small] = s;
      // The scan of р (the h key, 0x23) goes to 0xE0, 0x90 and 0xB0. Bytes that no letter fills
      // keep scan 0.
      if (small >= 0xE0) scan[small - 0x50] = s, scan[small - 0x30] = s;  // Р–Я, and the MIK places
      else scan[small - 0x20] = s;                                        // А–П
    }
  }
};
constexpr CyrillicScans cyrillic_scans{};

struct NamedKey {
  const char* name;
  uint16_t code;
};
constexpr NamedKey named_keys[] = {
    {"Esc", KEY_ESC}, {"Enter", KEY_ENTER}, {"Ctrl+Enter", KEY_CTRL_ENTER}, {"BS", KEY_BACKSPACE},
    {"Ctrl+BS", KEY_CTRL_BACKSPACE}, {"Tab", KEY_TAB}, {"Shift+Tab", KEY_SHIFT_TAB}, {"Space", 0x3920},
    {"Home", KEY_HOME}, {"Up", KEY_UP}, {"PgUp", KEY_PGUP}, {"Left", KEY_LEFT}, {"Right", KEY_RIGHT},
    {"End", KEY_END}, {"Down", KEY_DOWN}, {"PgDn", KEY_PGDN}, {"Ins", KEY_INS}, {"Del", KEY_DEL},
    {"Ctrl+Left", KEY_CTRL_LEFT}, {"Ctrl+Right", KEY_CTRL_RIGHT}, {"Ctrl+End", KEY_CTRL_END},
    {"Ctrl+PgDn", KEY_CTRL_PGDN}, {"Ctrl+Home", KEY_CTRL_HOME}, {"Ctrl+PgUp", KEY_CTRL_PGUP},
    {"Ctrl+Up", 0x8D00}, {"Ctrl+Down", 0x9100}, {"Ctrl+Ins", 0x9200}, {"Ctrl+Del", 0x9300},
    {"Grey*", KEY_PAD_STAR}, {"Grey-", KEY_PAD_MINUS}, {"Grey+", KEY_PAD_PLUS},
    {"Alt+-", 0x8200}, {"Alt+=", 0x8300},
};
}  // namespace

uint8_t scan_for_char(uint8_t byte) {
  if (byte < 0x80) return ascii_scan(byte);
  return cyrillic_scans.scan[byte];
}

uint16_t key_for_char(uint8_t byte) {
  // These bytes must be taken out before the Ctrl+letter rule below, which would turn 0x09 into
  // Ctrl+I.
  switch (byte) {
    case 0x0D: return KEY_ENTER;
    case 0x0A: return KEY_CTRL_ENTER;
    case 0x09: return KEY_TAB;
    case 0x08: return KEY_BACKSPACE;
    case 0x1B: return KEY_ESC;
    case 0x7F: return KEY_CTRL_BACKSPACE;
    case 0x00: return 0x0300;  // Ctrl+2
    case 0x1C: return 0x2B1C;  // Ctrl+backslash
    case 0x1D: return 0x1B1D;  // Ctrl+]
    case 0x1E: return 0x071E;  // Ctrl+6
    case 0x1F: return 0x0C1F;  // Ctrl+-
  }
  // Byte 1 takes the scan of 'a', 0x1E, and becomes 0x1E01.
  if (byte >= 1 && byte <= 26) return static_cast<uint16_t>(ascii_scan(static_cast<uint8_t>('a' + byte - 1)) << 8 | byte);
  // 'a' gives 0x1E61 and 'A' 0x1E41. A byte on no key has scan 0, so its code is the byte alone.
  return static_cast<uint16_t>(scan_for_char(byte) << 8 | byte);
}

// Names match exactly, including case; an unknown name gives 0.
uint16_t key_from_name(const char* name) {
  for (const auto& k : named_keys)
    if (std::strcmp(k.name, name) == 0) return k.code;
  auto fkey = [](const char* s, uint8_t base) -> uint16_t {
    if (s[0] != 'F') return 0;
    int n = 0;
    if (std::sscanf(s + 1, "%d", &n) != 1 || n < 1 || n > 10) return 0;
    char tail[4];
    // Printing the number back rejects what sscanf lets through, such as "F05" or "F5x".
    std::snprintf(tail, sizeof tail, "%d", n);
    if (std::strcmp(s + 1, tail) != 0) return 0;
    return static_cast<uint16_t>((base + n - 1) << 8);
  };
  if (uint16_t k = fkey(name, scan_f1)) return k;
  // Shift+Tab was already found in the table, so only function keys are left for this prefix.
  if (std::strncmp(name, "Shift+", 6) == 0) return fkey(name + 6, scan_shift_f1);
  if (std::strncmp(name, "Ctrl+", 5) == 0) {
    const char* r = name + 5;
    if (uint16_t k = fkey(r, scan_ctrl_f1)) return k;
    // Ctrl+C becomes 0x2E03: the scan of 'c', then 3 for the third letter.
    if (r[0] >= 'A' && r[0] <= 'Z' && r[1] == 0)
      return static_cast<uint16_t>(ascii_scan(static_cast<uint8_t>(r[0] | 0x20)) << 8 | (r[0] - 'A' + 1));
    return 0;
  }
  if (std::strncmp(name, "Alt+", 4) == 0) {
    const char* r = name + 4;
    if (uint16_t k = fkey(r, scan_alt_f1)) return k;
    if (r[0] >= '1' && r[0] <= '9' && r[1] == 0) return static_cast<uint16_t>((scan_alt_1 + r[0] - '1') << 8);
    if (r[0] == '0' && r[1] == 0) return static_cast<uint16_t>((scan_alt_1 + 9) << 8);
    if (r[0] >= 'A' && r[0] <= 'Z' && r[1] == 0) return static_cast<uint16_t>(ascii_scan(static_cast<uint8_t>(r[0] | 0x20)) << 8);
    return 0;
  }
  return 0;
}

// The buffer needs 24 bytes and is also the return value. Quoted characters and hex codes made
// here are not names key_from_name can read back.
const char* key_debug_name(uint16_t code, char* buffer) {
  for (const auto& k : named_keys)
    if (k.code == code) return std::strcpy(buffer, k.name);
  uint8_t scan = static_cast<uint8_t>(code >> 8), ch = static_cast<uint8_t>(code);
  struct Row { uint8_t base; const char* prefix; };
  for (Row r : {Row{scan_f1, ""}, Row{scan_shift_f1, "Shift+"}, Row{scan_ctrl_f1, "Ctrl+"}, Row{scan_alt_f1, "Alt+"}})
    if (ch == 0 && scan >= r.base && scan < r.base + 10) {
      std::snprintf(buffer, 24, "%sF%d", r.prefix, scan - r.base + 1);
      return buffer;
    }
  if (ch == 0 && scan >= scan_alt_1 && scan < scan_alt_1 + 10) {
    // The tenth key of the row is 0, hence the remainder: 10 % 10.
    std::snprintf(buffer, 24, "Alt+%d", (scan - scan_alt_1 + 1) % 10);
    return buffer;
  }
  if (ch == 0)
    for (char c = 'a'; c <= 'z'; ++c)
      if (ascii_scan(static_cast<uint8_t>(c)) == scan) {
        std::snprintf(buffer, 24, "Alt+%c", c - 0x20);
        return buffer;
      }
  // The scan must agree too: 0x1E01 is Ctrl+A, but a 1 with another scan is shown in hex.
  if (ch >= 1 && ch <= 26 && scan == ascii_scan(static_cast<uint8_t>('a' + ch - 1))) {
    std::snprintf(buffer, 24, "Ctrl+%c", 'A' + ch - 1);
    return buffer;
  }
  if (ch >= 0x20 && ch < 0x7F) {
    std::snprintf(buffer, 24, "'%c'", ch);
    return buffer;
  }
  std::snprintf(buffer, 24, "0x%04X", code);
  return buffer;
}
