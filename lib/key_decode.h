// Terminal input bytes to BIOS key codes: a pure decoder with no terminal of
// its own, so every sequence can be tested from bytes alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct KeyDecodeSettings {
  // The byte the Backspace key sends (the terminal's erase character); the
  // other of 0x08/0x7F is Ctrl+Backspace.
  uint8_t erase = 0x7F;
  // CSI 23~ … 34~ are Shift+F1 … Shift+F10 (the Linux console, rxvt), not F11 …
  bool shifted_f11 = false;
  // The Linux console's application keypad: ESC O Q R S are / * -, ESC O l is +,
  // and ESC O p … y are the digits whatever Num Lock says.
  bool linux_keypad = false;
};

// A key sequence learned from the terminal's description (terminfo).
struct KeySequence {
  std::string bytes;
  uint16_t code;
};

struct KeyDecoder {
  KeyDecodeSettings settings;
  std::vector<KeySequence> learned;
  std::string pending;  // bytes read, not yet decoded
  std::size_t start = 0;
  // A sequence grew past any the decoder knows: its later bytes, up to its
  // final byte, are dropped as they come, never taken as typed text.
  char skipping = 0;  // the sequence's introducer ('[' or 'O') while dropping
};

void key_decoder_init(KeyDecoder& d, const KeyDecodeSettings& settings);
// Adds a terminal-specific sequence; it is matched before the built-in forms.
void key_decoder_learn(KeyDecoder& d, std::string_view bytes, uint16_t code);
void key_decoder_feed(KeyDecoder& d, const char* bytes, std::size_t count);
// The next whole key of what was fed, or −1. With `expired` false an Escape or
// a sequence still open waits for more bytes; with `expired` true (no byte came
// within the Escape timeout) the held bytes are taken as they stand: a lone
// ESC is the Escape key. Unknown sequences are dropped whole.
int key_decoder_next(KeyDecoder& d, bool expired);
// Bytes held back, waiting for the rest of a sequence.
bool key_decoder_holding(const KeyDecoder& d);
void key_decoder_clear(KeyDecoder& d);

// The key of a character (Unicode) with xterm modifier bits (shift 1, alt 2,
// ctrl 4, meta 8), as modifyOtherKeys and the CSI u form report it; −1 for a
// combination the PC keyboard has no code for.
int key_for_modified_char(uint32_t codepoint, int modifiers);
// The stored byte a typed character becomes (Ё/ё as Е/е), or −1.
int byte_for_typed_char(uint32_t codepoint);
