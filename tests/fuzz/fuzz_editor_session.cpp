// A whole editor session on a random key stream: the first byte picks the
// mode digit, the second how many of the following bytes are keys, the rest is
// the text. After the keys, Escape and Enter close any dialogue or help
// page and the end command saves, so every session ends and its saving runs too.
#include <string>

#include "tests/fuzz/program_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz_reset();
  std::string mode(1, static_cast<char>('0' + data[0] % 6));
  size_t keyBytes = data[1] < size - 2 ? data[1] : size - 2;
  fuzz_push_keys(data + 2, keyBytes);
  // Escape leaves the dialogues, Enter the help pages.
  for (int i = 0; i < 4; ++i) fuzz_push_named("Esc Enter");
  fuzz_push_named("F2");
  fuzz_push_text("\x91");  // "С": save
  size_t at = 2 + keyBytes;
  fuzz_put("A.TXT", std::string(reinterpret_cast<const char*>(data) + at, size - at));
  fuzz_run_editor({"A.TXT", "A.TXT", mode});
  return 0;
}
