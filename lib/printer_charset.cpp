/*
 * Turns a printer byte stream into text one byte at a time, keeping its place in PrinterCharset so
 * that a printer sequence can span many calls. Without the UTF-8 setting each byte passes
 * unchanged. With it, ESC starts a small state machine that learns from the command byte how much
 * to drop. The bytes of a job must go through the same state in order, or parameters would come
 * out as text.
 */
#include "lib/printer_charset.h"

#include "lib/display_table.h"

namespace {

constexpr uint8_t esc = 0x1B;

// Parameter bytes after ESC and its command in the printer languages a
// document's own sequences come from; a command not named takes none.
int parameterCount(uint8_t command) {
  switch (command) {
    case '-': case 'W': case 'x': case 'J': case 'j': case 'Q': case 'l': case 'A': case '3':
    case '!': case 'S': case 'U': case 'w': case 'p': case 'k': case 'R': case 't': case 'a':
    case 'r': case 'N': case 'C': case '+': case 'e': case 'f':
      return 1;
    case '$': case '\\':
      return 2;
    default:
      return 0;
  }
}

// Bit-image commands: two count bytes, then that many data bytes.
bool isGraphics(uint8_t command) { return command == 'K' || command == 'L' || command == 'Y' || command == 'Z'; }
// Tab-stop lists end with a NUL.
bool isList(uint8_t command) { return command == 'B' || command == 'D'; }

// stepNone alone does not mean the sequence is over: plain parameters and image data are dropped
// in that step while sequenceLeft is above 0.
enum : int { stepNone, stepCommand, stepCountLow, stepCountHigh, stepList };

// There is no four-byte form, so cp must stay below 0x10000. For example, 0x416 gives 0xD0 0x96.
int utf8Bytes(char32_t cp, char out[4]) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (cp >> 12));
  out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

}  // namespace

bool printer_charset_is_utf8(const char* setting) {
  if (!setting) return false;
  char letters[8];
  int n = 0;
  for (const char* p = setting; *p; ++p) {
    if (*p == '-' || *p == '_') continue;
    // Keeps room for the closing NUL; a setting this long cannot be "utf8" anyway.
    if (n == static_cast<int>(sizeof letters) - 1) return false;
    char c = *p;
    letters[n++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  letters[n] = 0;
  return n == 4 && letters[0] == 'u' && letters[1] == 't' && letters[2] == 'f' && letters[3] == '8';
}

PrinterCharset printer_charset_from(const char* setting) {
  PrinterCharset s;
  s.utf8 = printer_charset_is_utf8(setting);
  return s;
}

int printer_charset_convert(PrinterCharset& s, uint8_t byte, char out[4]) {
  if (!s.utf8) {
    out[0] = static_cast<char>(byte);
    return 1;
  }
  if (s.sequenceStep != stepNone || s.sequenceLeft > 0) {
    ++s.dropped;
    switch (s.sequenceStep) {
      case stepCommand:
        s.command = byte;
        s.sequenceStep = isGraphics(byte) ? stepCountLow : isList(byte) ? stepList : stepNone;
        // Graphics and list commands get 0 here, since their length comes from the count bytes or
        // the NUL.
        s.sequenceLeft = parameterCount(byte);
        break;
      case stepCountLow:
        s.countLow = byte;
        s.sequenceStep = stepCountHigh;
        break;
      case stepCountHigh:
        s.sequenceStep = stepNone;
        // Low byte 44 and high byte 1 drop 300 data bytes; a count of 0 ends the sequence here.
        s.sequenceLeft = s.countLow + 256 * byte;
        break;
      case stepList:
        if (byte == 0) s.sequenceStep = stepNone;
        break;
      default:
        // ESC C 0 n: the page length in inches takes one byte more.
        if (--s.sequenceLeft == 0 && s.command == 'C' && byte == 0) {
          // Clearing the command keeps the extra byte, if it is 0 too, from extending the sequence
          // again.
          s.command = 0;
          s.sequenceLeft = 1;
        }
        break;
    }
    return 0;
  }
  switch (byte) {
    case '\r': case '\n': case '\f': case '\b': case '\t':
      out[0] = static_cast<char>(byte);
      return 1;
    case esc:
      ++s.dropped;
      s.sequenceStep = stepCommand;
      return 0;
    default:
      break;
  }
  if (byte < 0x20 || byte == 0x7F) {
    ++s.dropped;
    return 0;
  }
  return utf8Bytes(display_glyph(byte), out);
}
