// The editor's reading of a text: the file loaded into the window, its header,
// date and format lines taken apart, then walked to its end (the rest read on
// demand, the window spilling to the swap files) and back.
#include <climits>
#include <cstdlib>
#include <string>

#include "edit/text_window.h"
#include "tests/fuzz/program_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_reset();
  fuzz_put("A.TXT", std::string(reinterpret_cast<const char*>(data), size));
  if (fuzz_open_editor({"A.TXT", "A.TXT", "0"}) != 0) std::abort();  // a readable file always opens
  lineDown(LONG_MAX);
  if (!atTextEnd()) std::abort();
  lineUp(LONG_MAX);
  fuzz_finish_editor();
  return 0;
}
