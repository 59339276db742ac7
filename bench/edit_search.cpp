// Search, replace and block copy over a whole generated text, run as the user
// runs them: TR-EDIT's library on a key script, the screen headless. Each run
// prints its seconds and the peak memory (KB).
//   bench_edit_search generate SIZE_MB FILE   CP866 words, "дом" in about every
//                                           third line (alone and inside words),
//                                           "занавес" only on the last line
//   bench_edit_search search FILE           "Поиск" for "занавес" from the top, start to exit
//   bench_edit_search replace FILE          "дом" by "домище" with "З" and "Ф", saved, start to exit
//   bench_edit_search copy FILE             the whole text marked, copied to its end and
//                                           saved, from the copy key to the end of the save
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "edit/commands.h"
#include "edit/dialogue.h"
#include "edit/editor.h"
#include "lib/dos.h"
#include "lib/keyboard.h"
#include "lib/text.h"

namespace {

int generate(long megabytes, const char* path) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return 1;
  const char* plain[] = {"река"_t, "поле"_t, "лес"_t, "город"_t, "окно"_t, "стол"_t,
                         "книга"_t, "письмо"_t, "работа"_t, "день"_t, "вечер"_t, "сад"_t};
  const char* withWord[] = {"дом"_t, "домик"_t, "гидом"_t, "домами"_t};
  std::mt19937 rng(11);
  long target = megabytes * 1024 * 1024, written = 0;
  std::string line;
  for (long n = 0; written < target; ++n) {
    line.clear();
    size_t width = 40 + rng() % 60;
    bool word = n % 3 == 0;
    while (line.size() < width) {
      if (!line.empty()) line += ' ';
      if (word && rng() % 4 == 0) {
        line += withWord[rng() % 4];
        word = false;
      } else {
        line += plain[rng() % 12];
      }
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), f);
    written += static_cast<long>(line.size());
  }
  std::fputs("конец занавес\r\n"_t, f);
  std::fputc(0x1A, f);
  return std::fclose(f) == 0 ? 0 : 1;
}

void push(uint16_t key) { kbd_script_push(key); }
void type(const char* bytes) {
  for (const char* p = bytes; *p; ++p) push(static_cast<uint16_t>(0x0200 | static_cast<uint8_t>(*p)));
}
constexpr uint16_t keyEnter = 0x1C0D, keyF2 = 0x3C00, keyF9 = 0x4300;
constexpr uint16_t keyShiftF1 = 0x5400, keyShiftF2 = 0x5500, keyShiftF3 = 0x5600, keyCtrlEnd = 0x7500;

// The editor on the file of that path, from its own directory.
std::string prepare(const char* path) {
  std::string full = path;
  std::string dir = full.substr(0, full.rfind('/'));
  setenv("TARVEL_DRIVES", ("C=" + dir).c_str(), 1);
  if (chdir(dir.c_str()) != 0) std::exit(1);
  dos_init();
  kbd_script_start();
  return full.substr(full.rfind('/') + 1);
}

void report(std::chrono::steady_clock::time_point t0) {
  auto t1 = std::chrono::steady_clock::now();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("%.3f %ld\n", std::chrono::duration<double>(t1 - t0).count(), ru.ru_maxrss);
}

int runWhole(const char* path, bool replace) {
  std::string name = prepare(path);
  push(keyF9);
  type(replace ? "дом"_t : "занавес"_t);
  push(keyEnter);
  type(replace ? "ЗФ"_t : "");
  push(keyEnter);
  if (replace) {
    type("домище"_t);
    push(keyEnter);
  }
  push(keyF2);
  if (replace) {
    type("С"_t);
  } else {
    type("У"_t);  // nothing to keep: given up
    type("Д"_t);
  }
  char* argv[] = {const_cast<char*>("TR-EDIT.EXE"), name.data(), name.data(), const_cast<char*>("0"), nullptr};
  auto t0 = std::chrono::steady_clock::now();
  int code = editorMain(4, argv);
  report(t0);
  return code;
}

int runCopy(const char* path) {
  std::string name = prepare(path);
  char* argv[] = {const_cast<char*>("TR-EDIT.EXE"), name.data(), name.data(), const_cast<char*>("0"), nullptr};
  if (editorOpen(4, argv) != 0) return 1;
  push(keyShiftF1);
  push(keyCtrlEnd);
  push(keyShiftF2);
  while (kbd_script_left() > 0) {
    int c = readCommand(1);
    if (editor.isCommand) dispatchCommand(c);
  }
  auto t0 = std::chrono::steady_clock::now();
  push(keyShiftF3);
  push(keyF2);
  type("С"_t);
  editingLoop();
  int code = editorFinish();
  report(t0);
  return code;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "generate") return generate(std::atol(argv[2]), argv[3]);
  if (argc == 3 && std::string(argv[1]) == "search") return runWhole(argv[2], false);
  if (argc == 3 && std::string(argv[1]) == "replace") return runWhole(argv[2], true);
  if (argc == 3 && std::string(argv[1]) == "copy") return runCopy(argv[2]);
  std::fputs("usage: bench_edit_search generate SIZE_MB FILE | search FILE | replace FILE | copy FILE\n", stderr);
  return 2;
}
