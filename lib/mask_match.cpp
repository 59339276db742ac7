#include "lib/mask_match.h"

#include <cstring>

#include "lib/chars.h"

namespace {
int trimmedLength(const char* s) {
  int n = static_cast<int>(std::strlen(s));
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}
}  // namespace

bool mask_match(const char* mask, const char* value) {
  int maskLen = trimmedLength(mask), valueLen = trimmedLength(value);
  if (maskLen == 0 || valueLen == 0) return true;
  return mask_fits(mask, maskLen, value, valueLen, fold_char);
}

bool mask_fits(const char* mask, int maskLen, const char* value, int valueLen, uint8_t (*key)(int)) {
  auto at = [key](const char* s, int i) { return key(static_cast<uint8_t>(s[i])); };
  int m = 0, v = 0;
  int star = -1, resume = 0;  // the last '*' seen and where its run ends so far
  while (v < valueLen) {
    uint8_t c = m < maskLen ? at(mask, m) : 0;
    if (m < maskLen && c == '*') {
      star = m++;
      resume = v;
    } else if (m < maskLen && (c == '?' || c == at(value, v))) {
      ++m, ++v;
    } else if (star >= 0) {
      // The run of the last '*' takes one more character and the match goes on from there.
      m = star + 1;
      v = ++resume;
    } else {
      return false;
    }
  }
  while (m < maskLen && mask[m] == '*') ++m;
  return m == maskLen;
}
