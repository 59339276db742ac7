// Key names in the editor's own notation: "<УПР /F1>", "<ДОП/Q>", "<\x11─┘>".
#include <cstdio>
#include <cstring>
#include <string>

#include "edit/dialogue.h"
#include "edit/editor.h"
#include "lib/text.h"

namespace {
const char* const ctrlPrefix = "УПР /"_t;
const char* const altPrefix = "ДОП/"_t;
const char* const shiftPrefix = "Shift/";

// The name of an extended key (character 0) by its scan code, without brackets.
std::string extendedName(uint8_t scan) {
  static const char top[] = "QWERTYUIOP", middle[] = "ASDFGHJKL", bottom[] = "ZXCVBNM";
  static const char altDigits[] = "1234567890-=";
  // Gives an empty string for other scans, which the caller takes as "not a cursor key". The УПР
  // cases below reuse it, so each name is spelled once.
  auto named = [](uint8_t s) -> std::string {
    switch (s) {
      case 0x48: return "\x18";
      case 0x4B: return "\x1B";
      case 0x4D: return "\x1A";
      case 0x50: return "\x19";
      case 0x47: return "Home";
      case 0x49: return "PgUp";
      case 0x4F: return "КОН"_t;
      case 0x51: return "PgDn";
      case 0x52: return "ВСТ"_t;
      case 0x53: return "УДЛ"_t;
    }
    return "";
  };
  if (scan == 0x0F) return "\xD3\x11\xC4";
  // The three letter rows start at scans 0x10, 0x1E and 0x2C, so 0x1F is middle[1] and gives
  // "ДОП/S". Scans in the gaps between the rows leave letter at 0 and give an empty name.
  if (scan >= 0x10 && scan <= 0x32) {
    char letter = 0;
    if (scan <= 0x19) letter = top[scan - 0x10];
    else if (scan >= 0x1E && scan <= 0x26) letter = middle[scan - 0x1E];
    else if (scan >= 0x2C) letter = bottom[scan - 0x2C];
    return letter ? std::string(altPrefix) + letter : std::string();
  }
  // readKey clears the character of these three keys, so they arrive here as extended keys.
  if (scan == 0x37) return "*";
  if (scan == 0x4A) return "-";
  if (scan == 0x4E) return "+";
  std::string plain = named(scan);
  if (!plain.empty()) return plain;
  switch (scan) {
    case 0x75: return ctrlPrefix + named(0x4F);
    case 0x76: return ctrlPrefix + named(0x51);
    case 0x77: return ctrlPrefix + named(0x47);
    case 0x84: return ctrlPrefix + named(0x49);
    case 0x73: return ctrlPrefix + named(0x4B);
    case 0x74: return ctrlPrefix + named(0x4D);
  }
  // Twelve scans match the twelve characters of altDigits: 0x78 gives '1' and 0x83 gives '='.
  if (scan >= 0x78 && scan <= 0x83) return std::string(altPrefix) + altDigits[scan - 0x78];
  auto fkey = [](int n) {
    // Fits "F10" and its closing zero exactly; the ranges below never pass a number above 10.
    char name[4];
    std::snprintf(name, sizeof name, "F%d", n);
    return std::string(name);
  };
  if (scan >= 0x3B && scan <= 0x44) return fkey(scan - 0x3B + 1);
  if (scan >= 0x54 && scan <= 0x5D) return shiftPrefix + fkey(scan - 0x54 + 1);
  // Each block of ten scans counts from F1, so 0x60 gives 0x60 - 0x5E + 1 = 3, "УПР /F3".
  if (scan >= 0x5E && scan <= 0x67) return ctrlPrefix + fkey(scan - 0x5E + 1);
  if (scan >= 0x68 && scan <= 0x71) return altPrefix + fkey(scan - 0x68 + 1);
  return "";
}

std::string characterName(uint8_t c) {
  // Keys with names of their own must be picked out before the general control-character rule,
  // which would show 0x0D as "УПР /M".
  switch (c) {
    case 0x08: return "\x11\xC4\xC4";
    case 0x09: return "\xC4\x10\xD3";
    case 0x0D: return "\x11\xC4\xD9";
    case 0x1B: return "КЛЧ"_t;
    case 0x0A: return std::string(ctrlPrefix) + "\x11\xC4\xD9";
    case 0x7F: return std::string(ctrlPrefix) + "\x11\xC4\xC4";
  }
  // Adding 0x40 turns a control code into its letter: 0x11 becomes 0x51, 'Q'.
  if (c < 0x20) return std::string(ctrlPrefix) + static_cast<char>(c + 0x40);
  return std::string(1, static_cast<char>(c));
}
}  // namespace

// The name as bytes, for tests and for callers that place it themselves.
std::string keyName(uint16_t key) {
  // A nonzero low byte is the character and decides the name; the scan code counts only when it is
  // zero.
  uint8_t c = key & 0xFF;
  return c ? characterName(c) : extendedName(key >> 8);
}

// Returns the column after '>', so text can follow directly: "F1" at column 0 gives 4. A key
// without a name shows as "<>".
int showKeyName(uint16_t key, int row, int col) {
  putCell('<', row, col++, editor.attrNote);
  for (char ch : keyName(key)) putCell(static_cast<uint8_t>(ch), row, col++, editor.attrNote);
  putCell('>', row, col++, editor.attrNote);
  return col;
}
