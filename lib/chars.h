// Character operations on stored bytes.
#pragma once
#include <cstdint>

// Visible length: the bytes of a text with a code of 7 or more.
int vis_len(const char* text);
// Latin small letters, а–п and both places of р–я (0xB0–0xBF, 0xE0–0xEF) to capitals.
uint8_t to_upper(int c);
// to_upper, then Cyrillic capitals to a Latin look-alike for case-free comparison.
uint8_t fold_char(int c);
// A letter the word commands and case folding reason about: Latin, А–я in both places of р–я.
bool is_letter(uint8_t c);
// The value of a text of decimal digits only, or −1 when it is empty, holds
// anything else or exceeds `max` (checked digit by digit, so it never overflows).
long digits_value(const char* text, long max);
// 1 when the drive of this letter exists, else 0; the current drive is left as it was.
int drive_ok(int letter);
