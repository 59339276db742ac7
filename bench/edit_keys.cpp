// TR-EDIT key costs: the terminal bytes sent for one typed character, one Down
// at the bottom row and a sideways jump (the cell model rendered as the
// terminal layer does), and the time per typed key at the start of a 1 MB and
// a 10 MB text (which spills to the swap files).
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "edit/commands.h"
#include "edit/dialogue.h"
#include "edit/editor.h"
#include "edit/text_window.h"
#include "edit/typing.h"
#include "lib/clock.h"
#include "lib/dos.h"
#include "lib/keyboard.h"
#include "lib/screen.h"
#include "lib/term.h"

namespace {
TermShadow shadow;

void oneKey(uint16_t key) {
  kbd_script_push(key);
  int c = readCommand(1);
  if (!editor.isCommand)
    typeChar(static_cast<uint8_t>(c));
  else
    dispatchCommand(c);
}

size_t bytesFor(uint16_t key) {
  std::string out;
  term_render(screen, shadow, false, out);  // settle what is pending
  oneKey(key);
  out.clear();
  term_render(screen, shadow, false, out);
  return out.size();
}

void writeText(const std::string& path, long bytes) {
  std::ofstream f(path, std::ios::binary);
  std::string line = "Строка текста документа для измерения скорости набора.\r\n";
  for (long n = 0; n < bytes; n += static_cast<long>(line.size())) f << line;
  f << '\x1a';
}

int open(const std::string& name) {
  char a0[] = "TR-EDIT.EXE", a3[] = "0";
  std::string n = name;
  char* argv[] = {a0, n.data(), n.data(), a3, nullptr};
  return editorOpen(4, argv);
}

double microsPerKey(const std::string& dir, long size, int count) {
  writeText(dir + "/T.TXT", size);
  if (open("T.TXT") != 0) return -1;
  auto t0 = std::chrono::steady_clock::now();
  // Lines of 40 characters, so typing never meets the line limit.
  for (int i = 0; i < count; ++i) oneKey(i % 41 == 40 ? 0x1C0D : 0x1E61);
  auto t1 = std::chrono::steady_clock::now();
  long spilled = textWindow.downBlocks + textWindow.upBlocks;
  editorFinish();
  std::printf("  %5ld KB text: %.1f us per typed key (%d keys, %ld swap blocks)\n", size / 1024,
              std::chrono::duration<double, std::micro>(t1 - t0).count() / count, count, spilled);
  return 0;
}
}  // namespace

int main() {
  char tmpl[] = "/tmp/tarvel-bench-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) return 1;
  setenv("TARVEL_DRIVES", (std::string("C=") + dir).c_str(), 1);
  if (chdir(dir) != 0) return 1;
  dos_init();
  kbd_script_start();
  fake_clock_start(0);

  std::string wide;
  for (int i = 1; i <= 40; ++i) wide += "Line " + std::to_string(i) + " " + std::string(120, 'x') + "\r\n";
  std::ofstream(std::string(dir) + "/W.TXT", std::ios::binary) << wide << '\x1a';
  if (open("W.TXT") != 0) return 1;
  std::printf("terminal bytes per key:\n");
  std::printf("  typed character:        %zu\n", bytesFor(0x1E61));
  for (int i = 0; i < 22; ++i) oneKey(0x5000);
  std::printf("  Down at the bottom row: %zu\n", bytesFor(0x5000));
  std::printf("  sideways jump (End):    %zu\n", bytesFor(0x4F00));
  editorFinish();

  std::printf("time per typed key at the start of a text:\n");
  microsPerKey(dir, 1L << 20, 20000);
  microsPerKey(dir, 10L << 20, 20000);
  std::string cleanup = std::string("rm -rf ") + dir;
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
