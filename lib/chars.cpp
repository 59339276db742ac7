/*
 * Classifies, folds and counts stored CP866 bytes through fixed code ranges, and checks numbers
 * and drive letters. fold_char builds on to_upper, so its table needs capitals only.
 */
#include "lib/chars.h"

#include "lib/dos.h"

int vis_len(const char* text) {
  int n = 0;
  // Read as unsigned, or bytes from 0x80 up would be negative and go uncounted.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p >= 7) ++n;
  return n;
}

uint8_t to_upper(int c) {
  uint8_t b = static_cast<uint8_t>(c);
  if ((b >= 0x61 && b <= 0x7A) || (b >= 0xA0 && b <= 0xBF)) return static_cast<uint8_t>(b - 0x20);
  // р–я as CP866 stores them, so words with these letters fold like the rest.
  if (b >= 0xE0 && b <= 0xEF) return static_cast<uint8_t>(b - 0x50);
  return b;
}

uint8_t fold_char(int c) {
  static const unsigned char cyrillic[] = "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
                                          "\x90\x91\x92\x93\x94\x95\x97\x96\x98\x99\x9A\x9C\x9E\x9F";
  // Paired by position with cyrillic. The literal is split because \x22 would otherwise take the C
  // as another hex digit.
  static const char latin[] = "ABWGDEVZIJKLMNOPRSTUFH\x22" "C{}_X~Q";
  uint8_t u = to_upper(c);
  if (u >= 0x80 && u <= 0x9F)
    for (int i = 0; i < 30; ++i)
      if (cyrillic[i] == u) return static_cast<uint8_t>(latin[i]);
  return u;
}

bool is_letter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xBF) || (c >= 0xE0 && c <= 0xEF);
}

long digits_value(const char* text, long max) {
  if (text == nullptr || *text == '\0') return -1;
  long v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    v = v * 10 + (*p - '0');
    // With max 255, "256" passes at 25 and fails at 256.
    if (v > max) return -1;
  }
  return v;
}

int drive_ok(int letter) {
  int before = dos_get_drive();
  int lower = letter | 0x20;
  if (lower < 'a' || lower > 'z') return 0;
  // The drive exists if selecting it takes effect.
  dos_set_drive(lower - 'a');
  int ok = dos_get_drive() == lower - 'a';
  dos_set_drive(before);
  return ok ? 1 : 0;
}
