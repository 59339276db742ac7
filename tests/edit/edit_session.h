// Running TR-EDIT in process: a sandbox drive, a start line, a key script, and
// the exit code; the screen model and the files are then compared.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/commands.h"
#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/editor.h"
#include "edit/text_window.h"
#include "edit/typing.h"
#include "lib/keyboard.h"
#include "tests/edit/text_store_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/program_run.h"

struct EditSession {
  std::string dir;

  explicit EditSession(const std::string& extraDrives = "") {
    harness_reset();
    dir = sandbox_drives(extraDrives);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  void put(const std::string& name, const std::string& bytes) const { write_file(path(name), bytes); }
  std::string get(const std::string& name) const { return read_file(path(name)); }
};

// The whole program on a key script; returns its exit code.
inline int runEditor(const std::vector<std::string>& args, const std::string& script) {
  return run_program(editorMain, args, script, "TR-EDIT.EXE").code;
}

// The editor opened up to its first screen, for tests that look inside.
inline int openEditor(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"TR-EDIT.EXE"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  return editorOpen(static_cast<int>(all.size()), argv.data());
}

// Runs the editing loop on a script that ends the editing itself ("F2 ...").
inline void runKeys(const std::string& script) {
  keys(script);
  editingLoop();
}

// Carries out a script as the editing loop does, without ending the editing,
// so the status line stays on row 0 to be read.
inline void runCommands(const std::string& script) {
  keys(script);
  while (kbd_script_left() > 0 || editor.pendingKey) {
    int c = readCommand(1);
    if (editor.repeatCount <= 0) continue;
    if (!editor.isCommand) {
      typeChar(static_cast<uint8_t>(c));
      showStatus(1, 3);
      placeTextCursor();
    } else {
      dispatchCommand(c);
    }
  }
}

// n lines "Line 1" … "Line n", CR LF each, and the final 0x1A.
inline std::string numberedLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "Line " + std::to_string(i) + "\r\n";
  return s + "\x1a";
}
