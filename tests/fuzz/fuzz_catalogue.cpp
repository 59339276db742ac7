// TR-ARCH on a fuzzed catalogue and key stream. Bytes: the number of key
// bytes, the keys, then the catalogue file. The catalogue is opened by name;
// the sandbox holds a document, so some entries name a file, and no child
// program, so F9 and F10 come back with the message of a child that cannot
// start. After the keys, Enter, "Н" and Escape leave any field, question and
// list, and the program ends.
#include <csetjmp>
#include <string>
#include <vector>

#include "arch/archive.h"
#include "lib/platform.h"
#include "tests/fuzz/program_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz_reset();
  size_t at = 1;
  size_t keyBytes = data[0] < size - at ? data[0] : size - at;
  fuzz_put("A.DOC", ".01\r\n.04A\r\nAB\r\n");
  fuzz_put("CAT", std::string(reinterpret_cast<const char*>(data) + at + keyBytes, size - at - keyBytes));
  fuzz_push_text("CAT");
  fuzz_push_named("Enter");
  fuzz_push_keys(data + at, keyBytes);
  // A criterion's field is left only by Enter, a yes/no question only by its answers.
  for (int i = 0; i < 6; ++i) {
    fuzz_push_named("Enter");
    fuzz_push_text("\x8D");  // Н
    fuzz_push_named("Esc");
  }

  static char program[] = "TR-ARCH.EXE";
  char* argv[] = {program, nullptr};
  static std::jmp_buf trap;
  platform_exit_trap = &trap;
  if (setjmp(trap) == 0) archMain(1, argv);
  platform_exit_trap = nullptr;
  return 0;
}
