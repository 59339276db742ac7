// The value tests of record selection: the text pattern and the stored number.
#include <cstring>
#include <vector>

#include "print/address_merge.h"

namespace {

enum TokenKind : uint8_t { tokenChar, tokenAny, tokenStar, tokenSet };

// ch counts only for tokenChar and set only for tokenSet; the other kinds leave them 0.
struct Token {
  TokenKind kind;
  uint8_t ch;
  int set;  // index of its 256-bit set
};

struct CharSet {
  uint8_t bits[32];
  // Character 65 sets bit 1 of byte 8, as 65 >> 3 is 8 and 65 & 7 is 1.
  void add(uint8_t c) { bits[c >> 3] |= static_cast<uint8_t>(1u << (c & 7)); }
  bool has(uint8_t c) const { return (bits[c >> 3] >> (c & 7)) & 1; }
};

// A '[' … ']' from p (after the '['); the index after ']', or −1 when it is
// never closed (the '[' is then a plain character).
int parseSet(const uint8_t* p, int at, int n, CharSet* set) {
  std::memset(set, 0, sizeof *set);
  while (at < n && p[at] != ']') {
    uint8_t c = p[at++];
    if (c == '\\' && at < n) c = p[at++];
    // A '-' right before the ']' is an ordinary member, so [a-] holds a and '-'.
    if (at + 1 < n && p[at] == '-' && p[at + 1] != ']') {
      uint8_t hi = p[at + 1];
      at += 2;
      if (hi == '\\' && at < n) hi = p[at++];
      // An int counter lets a range up to 255 end, where a uint8_t would wrap to 0. A descending
      // range adds nothing.
      for (int x = c; x <= hi; ++x) set->add(static_cast<uint8_t>(x));
    } else {
      set->add(c);
    }
  }
  return at < n ? at + 1 : -1;
}

}  // namespace

// The pattern must cover the whole value, so an empty pattern matches only an empty value.
bool patternMatches(const char* pattern, int patternLength, const uint8_t* value, int valueLength) {
  const auto* p = reinterpret_cast<const uint8_t*>(pattern);
  std::vector<Token> tokens;
  std::vector<CharSet> sets;
  for (int at = 0; at < patternLength;) {
    uint8_t c = p[at++];
    if (c == '\\' && at < patternLength) {
      tokens.push_back({tokenChar, p[at++], 0});
    } else if (c == '?') {
      tokens.push_back({tokenAny, 0, 0});
    } else if (c == '*') {
      if (tokens.empty() || tokens.back().kind != tokenStar) tokens.push_back({tokenStar, 0, 0});
    } else if (c == '[') {
      CharSet set;
      int after = parseSet(p, at, patternLength, &set);
      if (after < 0) {
        tokens.push_back({tokenChar, c, 0});
      } else {
        sets.push_back(set);
        tokens.push_back({tokenSet, 0, static_cast<int>(sets.size()) - 1});
        at = after;
      }
    } else {
      tokens.push_back({tokenChar, c, 0});
    }
  }
  // The set of pattern positions reachable after each value byte: one pass,
  // no backtracking.
  size_t m = tokens.size();
  std::vector<uint8_t> now(m + 1, 0), next(m + 1, 0);
  // A star may match nothing, so the position after it is reachable as well. For a*b and the value
  // axb the positions go from {0} to {1,2} after a, stay {1,2} after x and become {1,2,3} after b;
  // 3 is the end, a match.
  auto close = [&](std::vector<uint8_t>& s) {
    for (size_t i = 0; i < m; ++i)
      if (s[i] && tokens[i].kind == tokenStar) s[i + 1] = 1;
  };
  now[0] = 1;
  close(now);
  for (int v = 0; v < valueLength; ++v) {
    uint8_t c = value[v];
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    for (size_t i = 0; i < m; ++i) {
      if (!now[i]) continue;
      const Token& t = tokens[i];
      bool step = t.kind == tokenAny || (t.kind == tokenChar && t.ch == c) || (t.kind == tokenSet && sets[t.set].has(c));
      if (t.kind == tokenStar) next[i] = any = true;
      if (step) next[i + 1] = any = true;
    }
    if (!any) return false;
    close(next);
    now.swap(next);
  }
  return now[m] != 0;
}

// Reading stops at the first character that is not a digit: "- 12,50" gives -12, and a value
// without leading digits gives 0.
int32_t storedNumber(const uint8_t* value, int length) {
  int at = 0;
  while (at < length && value[at] == ' ') ++at;
  bool negative = false;
  if (at < length && (value[at] == '-' || value[at] == '+')) negative = value[at++] == '-';
  while (at < length && value[at] == ' ') ++at;
  // Once n reaches 10^12 further digits are dropped, which keeps it from overflowing yet far
  // enough outside 32 bits for the limits below to apply.
  long long n = 0;
  for (; at < length && value[at] >= '0' && value[at] <= '9'; ++at)
    if (n < 1000000000000LL) n = n * 10 + (value[at] - '0');
  if (negative) n = -n;
  if (n > INT32_MAX) n = INT32_MAX;
  if (n < INT32_MIN) n = INT32_MIN;
  return static_cast<int32_t>(n);
}
