// The format command lines through a whole print run to a file: every input
// line that begins with two digits becomes a format line (".21 4"), the others
// stay text, so the fuzzer spends its bytes on the commands' arguments.
#include <cstring>
#include <string>

#include "print/print_config.h"
#include "print/print_run.h"
#include "shell/config_block.h"
#include "tests/fuzz/program_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_reset();
  std::string doc;
  const char* p = reinterpret_cast<const char*>(data);
  const char* end = p + size;
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!eol) eol = end;
    if (eol - p >= 2 && p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9') doc += '.';
    doc.append(p, eol);
    doc += "\r\n";
    p = eol + 1;
  }
  fuzz_put("DOC.TXT", doc + "\x1A");

  config_shipped(&printConfig);
  set_doc_param(printConfig, DOC_LINES_PER_PAGE, 4);
  config_set_dir(&printConfig.programDir, 'C', "\\");
  printEngineStart();
  printJob.outputKind = OUTPUT_FILE;
  std::strcpy(printJob.outputFile, "OUT.PRN");
  std::strcpy(printJob.documentName, "DOC.TXT");
  // A few pages: a field of 32767 lines on every page is long output, not a hang.
  printJob.firstPage = 1;
  printJob.lastPage = 3;
  printJob.contents = printJob.index = true;
  printRun();
  return 0;
}
