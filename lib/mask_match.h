// The value masks of the address arrays and the archive search: "?" stands for
// any one character, "*" for any run (none too), letters compare folded. Not
// the DOS file masks of a directory listing.
#pragma once
#include <cstdint>

// Whether the value fits the mask. Trailing blanks of both are ignored; an
// empty mask or an empty value always fits.
bool mask_match(const char* mask, const char* value);
// The match itself, for callers with rules of their own for empty texts (the
// archive search): lengths without trailing blanks, every byte of both put
// through `key` first (fold_char for folded letters, to_upper for capitals).
bool mask_fits(const char* mask, int mask_len, const char* value, int value_len, uint8_t (*key)(int));
