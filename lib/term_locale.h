// Whether the terminal shows UTF-8, checked before a program draws anything:
// the screen is sent as UTF-8, and any other terminal shows it broken.
// The locale decides when it names a codeset (the first of LC_ALL, LC_CTYPE
// and LANG that is set, the text after '.' and before '@', installed or not);
// when none names one (unset, "C", "POSIX": containers and SSH sessions, where
// the terminal nearly always is UTF-8) the terminal itself is asked.
#pragma once
#include <string>

enum : int { localeNotUtf8 = 0, localeUtf8 = 1, localeNoCodeset = -1 };

// The codeset of a locale name ("ru_RU.KOI8-R@x" → "KOI8-R"), "" when none.
std::string locale_codeset(const char* locale);
// UTF-8 in any spelling ("UTF-8", "utf8").
bool codeset_is_utf8(const std::string& codeset);
// What the three variables say; *codeset gets the codeset named, if any.
int locale_says_utf8(const char* lcAll, const char* lcCtype, const char* lang, std::string* codeset);
// Asks the terminal on fd: one two-byte UTF-8 character at the home position
// (on the alternate screen, so nothing of the user's screen is touched), then
// the cursor position. The columns the cursor moved (1 on a UTF-8 terminal),
// or −1 when no answer came within timeoutMs.
int term_probe_columns(int fd, int timeoutMs);
// The check at a program's start on its terminal fd: 0 to go on, −1 after a
// message in Russian and English on standard error. TARVEL_ALLOW_NON_UTF8=1
// skips it.
int term_utf8_check(int fd);
