/*
 * Keeps one sandbox directory and one key schedule for the whole process and runs the programs'
 * entry points against them. fuzz_reset comes first for each input: it makes the directory on the
 * first call, empties it and sets the key tick back to 0. Keys from bytes, names and text all pass
 * through typeKey, so they share one timeline in the order of the calls. The programs then run
 * through runBehindTrap, and an abort on the way prints the screen.
 */
#include "tests/fuzz/program_run.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "edit/editor.h"
#include "lib/clock.h"
#include "lib/dos.h"
#include "lib/handover.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/printer_port.h"
#include "lib/screen.h"
#include "lib/term.h"
#include "print/dialogue.h"
#include "shell/config_block.h"
#include "tests/support/headless_run.h"

namespace {

std::string sandbox;
uint32_t nextKeyTick;

// The tick moves before the key is queued, so the first three keys arrive at 20, 40 and 60.
void typeKey(uint16_t code) { kbd_script_push_at(nextKeyTick += keyGap, code); }

// Empties the directory but leaves path itself, since the sandbox is reused by the next input and
// is the working directory; links are unlinked, not followed.
void removeTree(const std::string& path) {
  DIR* d = opendir(path.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    std::string p = path + "/" + e->d_name;
    struct stat st;
    if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      removeTree(p);
      rmdir(p.c_str());
    } else {
      unlink(p.c_str());
    }
  }
  closedir(d);
}

// The editing keys most sessions need, one byte each.
const uint16_t editingKeys[32] = {
    KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10,
    KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END, KEY_PGUP, KEY_PGDN,
    KEY_ENTER, KEY_ESC, KEY_BACKSPACE, KEY_DEL, KEY_INS, KEY_TAB,
    KEY_CTRL_HOME, KEY_CTRL_END, KEY_CTRL_PGUP, KEY_CTRL_PGDN, KEY_CTRL_LEFT, KEY_CTRL_RIGHT,
    KEY_SHIFT_TAB, KEY_CTRL_ENTER,
};

// The rest, behind the 0x7F prefix: Shift, Ctrl and Alt with F1–F10, the grey
// keys, Ctrl+Backspace and the Ctrl letters.
uint16_t otherKey(uint8_t b) {
  // b wraps at 76: 0 gives code 0x5400, 39 gives 0x7B00, 40 to 44 the single keys below, 45 to 75
  // the characters 1 to 31, and 76 is 0 again.
  int n = b % 76;
  if (n < 40) return static_cast<uint16_t>((0x54 + n) << 8);  // Shift+F1 … Alt+F10
  switch (n) {
    case 40: return KEY_PAD_STAR;
    case 41: return KEY_PAD_MINUS;
    case 42: return KEY_PAD_PLUS;
    case 43: return KEY_CTRL_BACKSPACE;
    case 44: return key_for_char(0x00);
  }
  return key_for_char(static_cast<uint8_t>(n - 44));  // Ctrl+A … Ctrl+_
}

int runBehindTrap(int (*body)(int, char**), const char* program, const std::vector<std::string>& args) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  return run_behind_exit_trap(body, words);
}

// A program stopped for asking keys for ever (or any other abort) shows where
// it stood: the screen goes to standard error before libFuzzer's own report.
struct sigaction fuzzerAbort;
void showScreenOnAbort(int sig, siginfo_t* info, void* context) {
  std::string out;
  for (int r = 0; r < screen_rows; ++r) {
    out += "| ";
    for (int c = 0; c < screen_cols; ++c) append_glyph_utf8(static_cast<uint8_t>(screen.cells[r * screen_cols + c]), out);
    out += '\n';
  }
  // Nothing can be done about a failed write here; the earlier handler has to run either way.
  if (write(2, out.data(), out.size()) < 0) {}
  if (fuzzerAbort.sa_flags & SA_SIGINFO) fuzzerAbort.sa_sigaction(sig, info, context);
  else if (fuzzerAbort.sa_handler != SIG_DFL && fuzzerAbort.sa_handler != SIG_IGN) fuzzerAbort.sa_handler(sig);
  else {
    // With no earlier handler to call, the default action is restored and the signal raised again,
    // so the process still dies of it.
    signal(sig, SIG_DFL);
    raise(sig);
  }
}

}  // namespace

const std::string& fuzz_reset() {
  if (sandbox.empty()) {
    struct sigaction show {};
    show.sa_sigaction = showScreenOnAbort;
    show.sa_flags = SA_SIGINFO;
    // Must happen only once: a second call would store showScreenOnAbort as the earlier handler,
    // and it would then call itself.
    sigaction(SIGABRT, &show, &fuzzerAbort);
    char tmpl[] = "/tmp/tarvel-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) {
      std::perror("mkdtemp");
      std::abort();
    }
    sandbox = tmpl;
    std::atexit([] {
      removeTree(sandbox);
      rmdir(sandbox.c_str());
    });
  }
  removeTree(sandbox);
  setenv("TARVEL_DRIVES", ("C=" + sandbox).c_str(), 1);
  if (chdir(sandbox.c_str()) != 0) std::abort();
  dos_init();
  headless_reset();
  nextKeyTick = 0;
  return sandbox;
}

void fuzz_put(const std::string& name, const std::string& bytes) {
  std::ofstream f(sandbox + "/" + name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t fuzz_push_keys(const uint8_t* data, std::size_t size) {
  std::size_t i = 0;
  while (i < size) {
    uint8_t b = data[i++];
    // The bytes 12 7F 00 41 in hex queue Enter, Shift+F1 and the character key of 41. A 7F at the
    // end takes 0 as its partner, so the result equals size.
    if (b < 0x20) typeKey(editingKeys[b]);
    else if (b == 0x7F) typeKey(otherKey(i < size ? data[i++] : 0));
    else typeKey(key_for_char(b));
  }
  return i;
}

void fuzz_push_named(const char* names) {
  std::string all = names;
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t end = all.find(' ', at);
    if (end == std::string::npos) end = all.size();
    std::string name = all.substr(at, end - at);
    if (uint16_t code = key_from_name(name.c_str())) typeKey(code);
    at = end + 1;
  }
}

void fuzz_push_text(const std::string& cp866) {
  for (char c : cp866) typeKey(key_for_char(static_cast<uint8_t>(c)));
}

std::vector<std::string> fuzz_handover(const ConfigBlock& block, int part) {
  // The block is published before its address is asked for. Any failure gives no words, so the
  // caller adds no arguments.
  if (!config_publish(&block)) return {};
  char tail[16] = "";
  if (config_append_address(static_cast<ConfigPart>(part), tail, sizeof tail) != 0) return {};
  char offset[8], segment[8];
  if (std::sscanf(tail, "%7s %7s", offset, segment) != 2) return {};
  return {offset, segment};
}

int fuzz_run_editor(const std::vector<std::string>& args) { return runBehindTrap(editorMain, "TR-EDIT.EXE", args); }
int fuzz_run_print(const std::vector<std::string>& args) { return runBehindTrap(printMain, "TR-PRINT.EXE", args); }
int fuzz_open_editor(const std::vector<std::string>& args) { return runBehindTrap(editorOpen, "TR-EDIT.EXE", args); }
// editorFinish takes no arguments, so a lambda gives it the signature runBehindTrap expects.
int fuzz_finish_editor() {
  return runBehindTrap([](int, char**) { return editorFinish(); }, "TR-EDIT.EXE", {});
}
