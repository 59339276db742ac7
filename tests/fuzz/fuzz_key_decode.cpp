// The key decoder on any terminal bytes. Bytes: settings, then up to three
// learned sequences (a length byte, the bytes, a two-byte code), then the
// input. The input is decoded twice, fed whole and fed in pieces as reads
// from the terminal would split it: both must give the same keys, every key
// a 16-bit code, and nothing may stay held once the Escape timeout expired.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "lib/key_decode.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t next() { return at < size ? data[at++] : 0; }
};

void fail(const char* what, const std::vector<int>& a, const std::vector<int>& b) {
  std::fprintf(stderr, "key decoder: %s\n  whole: ", what);
  for (int k : a) std::fprintf(stderr, " %04X", k);
  std::fprintf(stderr, "\n  pieces:");
  for (int k : b) std::fprintf(stderr, " %04X", k);
  std::fprintf(stderr, "\n");
  std::abort();
}

void drain(KeyDecoder& d, bool expired, std::vector<int>& keys) {
  for (int k; (k = key_decoder_next(d, expired)) >= 0;) {
    if (k > 0xFFFF) std::abort();
    keys.push_back(k);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  uint8_t s = in.next();
  KeyDecodeSettings settings;
  settings.erase = s & 1 ? 0x08 : 0x7F;
  settings.shifted_f11 = s & 2;
  settings.linux_keypad = s & 4;

  static KeyDecoder whole, pieces;
  key_decoder_init(whole, settings);
  key_decoder_init(pieces, settings);
  for (int n = in.next() % 4; n > 0; --n) {
    size_t length = in.next() % 8 + 1;
    if (length > size - in.at) break;
    std::string_view bytes(reinterpret_cast<const char*>(data + in.at), length);
    in.at += length;
    uint16_t code = static_cast<uint16_t>(in.next() | in.next() << 8);
    key_decoder_learn(whole, bytes, code);
    key_decoder_learn(pieces, bytes, code);
  }
  const char* stream = reinterpret_cast<const char*>(data + in.at);
  size_t length = size - in.at;

  std::vector<int> a, b;
  key_decoder_feed(whole, stream, length);
  drain(whole, false, a);
  drain(whole, true, a);
  if (key_decoder_holding(whole)) fail("bytes still held after the Escape timeout", a, {});

  // Pieces of 1 to 8 bytes, their sizes taken from the settings byte's bits.
  for (size_t i = 0, step = 0; i < length; ++step) {
    size_t piece = ((s >> (step % 8)) & 7) + 1;
    if (piece > length - i) piece = length - i;
    key_decoder_feed(pieces, stream + i, piece);
    drain(pieces, false, b);
    i += piece;
  }
  drain(pieces, true, b);
  if (a != b) fail("the input split into reads decodes to other keys", a, b);
  if (a.size() > length) fail("more keys than bytes", a, b);

  // The typed-character mappings for code points of the input.
  for (size_t i = 0; i + 3 < length; i += 4) {
    uint32_t cp = static_cast<uint8_t>(stream[i]) | static_cast<uint8_t>(stream[i + 1]) << 8 |
                  (static_cast<uint8_t>(stream[i + 2]) & 0x1F) << 16;
    int k = key_for_modified_char(cp, stream[i + 3] & 15);
    if (k < -1 || k > 0xFFFF) std::abort();
    int c = byte_for_typed_char(cp);
    if (c < -1 || c > 0xFF) std::abort();
  }
  return 0;
}
