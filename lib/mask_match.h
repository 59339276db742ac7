// The value masks of the address arrays and the archive search: "?" stands for
// any one character, "*" for any run (none too), letters compare folded. Not
// the DOS file masks of a directory listing.
#pragma once

// Whether the value fits the mask. Trailing blanks of both are ignored; an
// empty mask or an empty value always fits.
bool mask_match(const char* mask, const char* value);
