// "Выравнивание абзаца" over a whole generated document, run as the user runs
// it: TR-EDIT's library on a key script (Escape 32000 F6 as often as it takes,
// then F2 "С"), the screen headless; prints the seconds from start to exit
// and the peak memory.
//   bench_edit_reformat generate SIZE_MB FILE PLAIN   the document, and its paragraphs
//                                                   as plain text for `fmt`
//   bench_edit_reformat run FILE ROUNDS             the editor on it
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "edit/editor.h"
#include "lib/dos.h"
#include "lib/keyboard.h"
#include "lib/keys.h"

namespace {

int generate(long megabytes, const char* path, const char* plainPath) {
  std::FILE* f = std::fopen(path, "wb");
  std::FILE* plain = std::fopen(plainPath, "wb");
  if (!f || !plain) return 1;
  std::fputs(".01240\r\n", f);
  std::mt19937 rng(7);
  long target = megabytes * 1024 * 1024, written = 0;
  while (written < target) {
    int lines = 2 + static_cast<int>(rng() % 6);
    std::string para;
    for (int l = 0; l < lines; ++l) {
      std::string line;
      int words = 3 + static_cast<int>(rng() % 8);
      for (int w = 0; w < words; ++w) {
        if (w) line += ' ';
        int len = 1 + static_cast<int>(rng() % 9);
        for (int i = 0; i < len; ++i) line += static_cast<char>('a' + rng() % 26);
      }
      para += line + "\r\n";
      std::fputs((line + "\n").c_str(), plain);
    }
    para += "\r\n";
    std::fputs("\n", plain);
    std::fwrite(para.data(), 1, para.size(), f);
    written += static_cast<long>(para.size());
  }
  std::fputc(0x1A, f);
  return std::fclose(f) == 0 && std::fclose(plain) == 0 ? 0 : 1;
}

void push(uint16_t key) { kbd_script_push(key); }

int run(const char* path, int rounds) {
  std::string full = path;
  std::string dir = full.substr(0, full.rfind('/'));
  std::string name = full.substr(full.rfind('/') + 1);
  setenv("TARVEL_DRIVES", ("C=" + dir).c_str(), 1);
  if (chdir(dir.c_str()) != 0) return 1;
  dos_init();
  kbd_script_start();
  for (int r = 0; r < rounds; ++r) {
    push(KEY_ESC);
    for (char c : std::string("32000")) push(static_cast<uint16_t>(0x0200 + c));
    push(0x4000);  // F6
  }
  push(0x3C00);  // F2
  push(0x2E91);  // "С"
  std::string n = name;
  char* argv[] = {const_cast<char*>("TR-EDIT.EXE"), n.data(), n.data(), const_cast<char*>("0"), nullptr};
  auto t0 = std::chrono::steady_clock::now();
  int code = editorMain(4, argv);
  auto t1 = std::chrono::steady_clock::now();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("%.3f %ld\n", std::chrono::duration<double>(t1 - t0).count(), ru.ru_maxrss);
  return code;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "generate") return generate(std::atol(argv[2]), argv[3], argv[4]);
  if (argc == 4 && std::string(argv[1]) == "run") return run(argv[2], std::atoi(argv[3]));
  std::fputs("usage: bench_edit_reformat generate SIZE_MB FILE PLAIN | run FILE ROUNDS\n", stderr);
  return 2;
}
