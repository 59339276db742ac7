// TR-ADDR in a real terminal, installed as the README lays it out (the
// programs and the arrays in D:\TARVEL, the texts in E:\): the shared steps
// of its end-to-end tests.
#pragma once
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "lib/text.h"
#include "tests/support/tmux.h"

namespace addr_e2e {
const std::string bin = TARVEL_BIN_DIR;

inline std::vector<std::string> installedMenu() {
  return {"/bin/sh", "-c",
          "while [ ! -f go ]; do sleep 0.05; done; "
          "export TARVEL_DRIVES=\"C=$PWD;D=$PWD/D;E=$PWD/E\" TARVEL_LPT1=\"$PWD/LPT1.PRN\"; cd E; "
          "../D/TARVEL/TARMENU.EXE; code=$?; echo exit=$code; sleep 30"};
}

inline void install(const TmuxSession& s) {
  tmux_install(s, bin, {"TARMENU.EXE", "TR-ADDR.EXE"});
  std::ofstream(s.dir + "/go") << "";
}

inline std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}
inline std::string word(int v) { return bytes({v & 0xFF, (v >> 8) & 0xFF}); }
inline std::string textItem(int line, int col, const char* cp866) {
  std::string t = cp866;
  return bytes({0, line, col}) + word(static_cast<int>(t.size())) + t;
}
inline std::string fieldItem(int line, int col, const char* cp866, int kind, int key, int length, int place) {
  std::string n = cp866;
  n.resize(15, '\0');
  return bytes({1, line, col}) + word(39) + n + word(kind) + word(key) + word(length) + word(length) + word(place) +
         std::string(14, '\0');
}

inline std::vector<std::string> names(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The keys of a new field at the cursor, the screen length left as the length.
inline void newField(TmuxSession& s, const std::string& name, bool number, bool key, int length) {
  tmux_keys(s, "F1");
  ASSERT_TRUE(tmux_wait_for(s, "Создание нового поля.")) << tmux_screen(s);
  tmux_type(s, name);
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "Содержание поля")) << tmux_screen(s);
  tmux_keys(s, number ? "F2" : "F1");
  tmux_keys(s, "Enter");
  tmux_type(s, key ? "Д" : "Н");
  tmux_keys(s, "Enter");
  tmux_type(s, std::to_string(length));
  tmux_keys(s, "Enter Escape");
  ASSERT_TRUE(tmux_wait_for(s, "Его длина: " + std::to_string(length))) << tmux_screen(s);
}
}  // namespace addr_e2e
