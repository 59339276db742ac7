// Prints one document to a file through the print engine with the shipped
// layout (71 lines a page, the numbered title line at the foot) and reports
// "pages seconds peak-kilobytes". A third argument of "c", "i" or "ci" turns
// the contents, the index or both on. Run by print_bench.sh.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "lib/dos.h"
#include "print/page_engine.h"
#include "print/print_config.h"
#include "print/print_run.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: bench_print_bench DOCUMENT OUTPUT [c|i|ci] (DOS names, TARVEL_DRIVES maps them)\n");
    return 2;
  }
  dos_init();
  config_shipped(&printConfig);
  printEngineStart();
  printJob.outputKind = OUTPUT_FILE;
  const char* parts = argc == 4 ? argv[3] : "";
  printJob.contents = std::strchr(parts, 'c') != nullptr;
  printJob.index = std::strchr(parts, 'i') != nullptr;
  std::snprintf(printJob.documentName, sizeof printJob.documentName, "%s", argv[1]);
  std::snprintf(printJob.outputFile, sizeof printJob.outputFile, "%s", argv[2]);
  auto t0 = std::chrono::steady_clock::now();
  int r = printRun();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (r < 0) {
    std::fprintf(stderr, "print run failed\n");
    return 1;
  }
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  std::printf("%d %.4f %ld\n", run.pageNumber, seconds, ru.ru_maxrss);
  return 0;
}
