// What reaches the printer port for a printer that reads UTF-8 text (a print
// server's text queue): each printable byte becomes the UTF-8 of the glyph the
// display table shows for it; CR, LF, FF, BS and TAB go as they are; every
// other control byte and every printer sequence (ESC and its parameters) is
// dropped and counted, since such a printer would print it as text.
#pragma once
#include <cstdint>

struct PrinterCharset {
  bool utf8 = false;     // convert at all (else every byte goes as it is)
  int sequenceLeft = 0;  // bytes of the current printer sequence still to drop
  int sequenceStep = 0;  // where in ESC and its command the sequence is
  uint8_t command = 0;   // the command byte after ESC
  uint8_t countLow = 0;  // a graphics command's low count byte
  long dropped = 0;      // bytes dropped since the state was made
};

// The setting TARVEL_LPT1_CHARSET: true for UTF-8 in any spelling ("utf8",
// "UTF-8"); unset, empty or anything else sends the bytes unchanged.
bool printer_charset_is_utf8(const char* setting);
// A state for the port from the setting.
PrinterCharset printer_charset_from(const char* setting);
// One byte for the port: writes 0 to 3 bytes into out and returns how many.
int printer_charset_convert(PrinterCharset& state, uint8_t byte, char out[4]);
