/*
 * Trims both texts, settles the empty cases, and leaves the rest to mask_fits.
 */
#include "arch/field_match.h"

#include <cstdint>

#include "lib/chars.h"
#include "lib/mask_match.h"

namespace {
int trimmed(const char* s, int n) {
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}
}  // namespace

bool field_match(const char* input, int inputLen, const char* field, int fieldLen) {
  int maskLen = trimmed(input, inputLen), valueLen = trimmed(field, fieldLen);
  // This test comes first, so blank input fits even a blank field.
  if (maskLen == 0) return true;
  if (valueLen == 0) return false;
  return mask_fits(input, maskLen, field, valueLen, to_upper);
}
