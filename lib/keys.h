// 16-bit BIOS key codes: scan code in the high byte, character in the low byte.
#pragma once
#include <cstdint>

enum : uint16_t {
  KEY_ESC = 0x011B,
  KEY_ENTER = 0x1C0D,
  KEY_CTRL_ENTER = 0x1C0A,
  KEY_BACKSPACE = 0x0E08,
  KEY_CTRL_BACKSPACE = 0x0E7F,
  KEY_TAB = 0x0F09,
  KEY_SHIFT_TAB = 0x0F00,
  KEY_F1 = 0x3B00, KEY_F2 = 0x3C00, KEY_F3 = 0x3D00, KEY_F4 = 0x3E00, KEY_F5 = 0x3F00,
  KEY_F6 = 0x4000, KEY_F7 = 0x4100, KEY_F8 = 0x4200, KEY_F9 = 0x4300, KEY_F10 = 0x4400,
  KEY_HOME = 0x4700, KEY_UP = 0x4800, KEY_PGUP = 0x4900, KEY_LEFT = 0x4B00, KEY_RIGHT = 0x4D00,
  KEY_END = 0x4F00, KEY_DOWN = 0x5000, KEY_PGDN = 0x5100, KEY_INS = 0x5200, KEY_DEL = 0x5300,
  KEY_CTRL_LEFT = 0x7300, KEY_CTRL_RIGHT = 0x7400, KEY_CTRL_END = 0x7500, KEY_CTRL_PGDN = 0x7600,
  KEY_CTRL_HOME = 0x7700, KEY_CTRL_PGUP = 0x8400,
  KEY_PAD_STAR = 0x372A, KEY_PAD_MINUS = 0x4A2D, KEY_PAD_PLUS = 0x4E2B,
};

// Scan codes of the function key rows: F1–F10 plain, with Shift, Ctrl and Alt.
inline constexpr uint8_t scan_f1 = 0x3B, scan_shift_f1 = 0x54, scan_ctrl_f1 = 0x5E, scan_alt_f1 = 0x68;
// Alt+1 … Alt+0, Alt+-, Alt+=.
inline constexpr uint8_t scan_alt_1 = 0x78, scan_alt_minus = 0x82, scan_alt_equals = 0x83;

// The key that types a stored byte: printable ASCII by its US key position,
// Cyrillic by the position of the standard Russian layout, control bytes as
// Ctrl+letter (Enter, Tab, Backspace and Escape by their own keys).
uint16_t key_for_char(uint8_t byte);
// The scan code of the key that carries a byte (0 when none): for Alt+letter.
uint8_t scan_for_char(uint8_t byte);

// A key by its name in test scripts and diagnostics: "F2", "Shift+F1", "Ctrl+PgDn",
// "Alt+X", "Esc", "Enter", "Ctrl+Enter", "BS", "Ctrl+BS", "Tab", "Shift+Tab",
// "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del",
// "Ctrl+Left" …, "Ctrl+A" … "Ctrl+Z", "Grey*", "Grey-", "Grey+", "Alt+1" … "Alt+=".
// Returns 0 for an unknown name.
uint16_t key_from_name(const char* name);
// The name of a key code in that notation ("0x1234" when it has none); buffer of 24.
const char* key_debug_name(uint16_t code, char* buffer);
