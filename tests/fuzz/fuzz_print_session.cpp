// A whole print program session on a random key stream. Bytes: flags (bit 0
// the block handed over, bit 1 a printer description), the number of key
// bytes, the keys, then with a description its length (two bytes, low
// first) and its bytes, and the document. After the keys, Escape closes any
// window or stops a run, F3 stops one at a page's end, and F10 ends the
// program.
#include <string>

#include "shell/config_block.h"
#include "tests/fuzz/program_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz_reset();
  uint8_t flags = data[0];
  size_t at = 2;
  size_t keyBytes = data[1] < size - at ? data[1] : size - at;
  fuzz_push_keys(data + at, keyBytes);
  // F3 stops a run that waits at a screen page's end; a run's own waits may
  // take some of these.
  for (int i = 0; i < 4; ++i) fuzz_push_named("Esc F3 Esc F10");
  at += keyBytes;

  static ConfigBlock block;
  config_shipped(&block);
  config_set_dir(&block.programDir, 'C', "\\");
  if (flags & 2) {
    size_t length = 0;
    if (size - at >= 2) {
      length = data[at] | data[at + 1] << 8;
      at += 2;
    }
    if (length > size - at) length = size - at;
    fuzz_put("TEST.DOP", std::string(reinterpret_cast<const char*>(data) + at, length));
    config_set_text(block.printParams.printerFile, CONFIG_PRINTER_FILE_SIZE, "TEST");
    at += length;
  }
  fuzz_put("DOC.TXT", std::string(reinterpret_cast<const char*>(data) + at, size - at));

  std::vector<std::string> args = {"DOC.TXT", "-"};
  if (flags & 1) {
    std::vector<std::string> address = fuzz_handover(block, CONFIG_PART_ALL);
    args.insert(args.end(), address.begin(), address.end());
  }
  fuzz_run_print(args);
  return 0;
}
