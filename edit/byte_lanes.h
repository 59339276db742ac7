// Sixteen bytes at a time for the text store's scans: the texts are mostly
// short lines, and a library call or a mispredicted branch per line costs
// more than the line itself.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

using Bytes16 = uint8_t __attribute__((vector_size(16)));

inline Bytes16 load16(const char* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// One bit per lane of a comparison result, lane 0 lowest.
template <typename Mask>
inline unsigned laneBits(Mask m) {
#ifdef __SSE2__
  __m128i x;
  std::memcpy(&x, &m, sizeof x);
  return static_cast<unsigned>(_mm_movemask_epi8(x));
#else
  uint64_t half[2];
  std::memcpy(half, &m, sizeof half);
  unsigned bits = 0;
  for (int i = 0; i < 2; ++i) {
    uint64_t h = half[i];
    if constexpr (std::endian::native == std::endian::big) h = __builtin_bswap64(h);
    bits |= static_cast<unsigned>(((h & 0x8080808080808080) * 0x0002040810204081) >> 56) << (8 * i);
  }
  return bits;
#endif
}
