// Russian texts written readable (UTF-8) in the source and stored as the bytes
// the screen and the files use, converted at compile time:
//   "Нажмите любую клавишу !"_t   the CP866 bytes, NUL-terminated
//   "Подпись"_mik                 the same with small р–я at 0xB0–0xBF
// A character the display table has no byte for stops the build.
#pragma once
#include <cstddef>
#include <string_view>

#include "lib/display_table.h"

namespace text_literal {

template <std::size_t N>
struct Utf8 {
  char s[N]{};
  constexpr Utf8(const char (&a)[N]) {
    for (std::size_t i = 0; i < N; ++i) s[i] = a[i];
  }
};

// Reached only in a constant expression, where calling it fails the build.
inline void no_byte_for_this_character() {}

constexpr char32_t decode(const char* s, std::size_t n, std::size_t& i) {
  char32_t cp = 0;
  int len = utf8_decode(s + i, n - i, cp);
  if (len <= 0) no_byte_for_this_character();
  i += len > 0 ? static_cast<std::size_t>(len) : 1;
  return cp;
}

template <Utf8 S>
constexpr std::size_t length() {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < sizeof(S.s);) {
    decode(S.s, sizeof(S.s) - 1, i);
    ++n;
  }
  return n;
}

template <std::size_t L>
struct Bytes {
  char data[L + 1]{};
  constexpr std::size_t size() const { return L; }
};

template <Utf8 S, bool Mik>
constexpr Bytes<length<S>()> encode() {
  Bytes<length<S>()> out{};
  std::size_t o = 0;
  for (std::size_t i = 0; i + 1 < sizeof(S.s);) {
    int b = display_byte(decode(S.s, sizeof(S.s) - 1, i), Mik);
    if (b < 0) no_byte_for_this_character();
    out.data[o++] = static_cast<char>(b);
  }
  return out;
}

template <Utf8 S, bool Mik>
inline constexpr auto stored = encode<S, Mik>();

}  // namespace text_literal

template <text_literal::Utf8 S>
constexpr const char* operator""_t() {
  return text_literal::stored<S, false>.data;
}

template <text_literal::Utf8 S>
constexpr const char* operator""_mik() {
  return text_literal::stored<S, true>.data;
}

// The same bytes with their length, for texts that may hold a NUL or are compared whole.
template <text_literal::Utf8 S>
constexpr std::string_view operator""_tv() {
  return {text_literal::stored<S, false>.data, text_literal::stored<S, false>.size()};
}
