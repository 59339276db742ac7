// The editor's text store on a big text: open, to the end and back to the
// start, save unchanged over itself; prints the seconds and the peak memory.
//   bench_edit_roundtrip generate SIZE_MB FILE   writes a CP866 text
//   bench_edit_roundtrip run FILE                the round trip
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "edit/editor.h"
#include "edit/text_window.h"
#include "lib/dos.h"

namespace {

int generate(long megabytes, const char* path) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return 1;
  std::mt19937 rng(42);
  long target = megabytes * 1024 * 1024;
  std::string line;
  long written = 0;
  while (written < target - 1) {
    line.clear();
    int words = 1 + static_cast<int>(rng() % 12);
    for (int w = 0; w < words; ++w) {
      int len = 1 + static_cast<int>(rng() % 9);
      for (int i = 0; i < len; ++i) {
        unsigned r = rng() % 64;  // а–п at 0xA0–0xAF, р–я at 0xE0–0xEF, capitals 0x80–0x9F
        line += static_cast<char>(r < 16 ? 0xA0 + r : r < 32 ? 0xE0 + (r - 16) : 0x80 + (r - 32));
      }
      line += ' ';
    }
    line += "\r\n";
    if (written + static_cast<long>(line.size()) > target - 1) line = std::string(target - 1 - written - 2, 'x') + "\r\n";
    std::fwrite(line.data(), 1, line.size(), f);
    written += static_cast<long>(line.size());
  }
  std::fputc(0x1A, f);
  return std::fclose(f) == 0 ? 0 : 1;
}

int roundTrip(const char* path) {
  std::string full = path;
  std::string dir = full.substr(0, full.rfind('/'));
  std::string name = full.substr(full.rfind('/') + 1);
  setenv("TARVEL_DRIVES", ("C=" + dir).c_str(), 1);
  if (chdir(dir.c_str()) != 0) return 1;
  dos_init();
  loadShippedConfig(editor.config);
  editor.attrNote = 0x4A;
  editor.hasInput = true;
  std::snprintf(editor.inputName, sizeof editor.inputName, "%s", name.c_str());
  std::snprintf(editor.outputName, sizeof editor.outputName, "%s", name.c_str());

  auto t0 = std::chrono::steady_clock::now();
  if (textLock() != 0 || textInputOpen(editor.inputName) != 0) return 1;
  textOpen();
  auto t1 = std::chrono::steady_clock::now();
  lineDown(LONG_MAX);
  auto tDown = std::chrono::steady_clock::now();
  lineUp(LONG_MAX);
  auto tUp = std::chrono::steady_clock::now();
  int code = textSaveToOutput();
  textCleanup();
  auto t2 = std::chrono::steady_clock::now();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  auto secs = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
  std::printf("%.3f %ld\n", secs(t0, t2), ru.ru_maxrss);
  // The phases, for whoever tunes them: open, to the end, back, save.
  std::fprintf(stderr, "open %.6f down %.3f up %.3f save %.3f\n", secs(t0, t1), secs(t1, tDown),
               secs(tDown, tUp), secs(tUp, t2));
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "generate") == 0) return generate(std::atol(argv[2]), argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "run") == 0) return roundTrip(argv[2]);
  std::fprintf(stderr, "usage: %s generate SIZE_MB FILE | run FILE\n", argv[0]);
  return 2;
}
