// TR-ARCH run in process: D:\TARVEL holds the programs, E:\ (label ARCHIV01)
// the texts and is current; C:\ has no label. What a run showed is read from
// the forms library's shadow screen and the last box, which outlive the
// screen's reset at the end.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "arch/archive.h"
#include "lib/dos.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "tests/support/harness.h"
#include "tests/support/program_run.h"

class ArchTest : public ::testing::Test {
 public:
  std::string base;

  void SetUp() override {
    alarm(120);
    harness_reset();
    base = sandbox_drives();
    for (const char* d : {"/D", "/D/TARVEL", "/E", "/E/DOCS"}) mkdir((base + d).c_str(), 0755);
    std::string map = "C=" + base + ";D=" + base + "/D;E=" + base + "/E|ARCHIV01";
    setenv("TARVEL_DRIVES", map.c_str(), 1);
    EXPECT_EQ(chdir((base + "/E").c_str()), 0);
    dos_init();
  }
  void TearDown() override {
    dos_fail_writes_on_drive(-1);
    EXPECT_EQ(chdir("/"), 0);
    alarm(0);
  }
  std::string host(const std::string& rel) { return base + "/" + rel; }

  // Keys left over from an earlier run are dropped.
  ProgramRun run(const std::string& script) {
    kbd_script_start();
    return run_program(archMain, {}, script, "TR-ARCH.EXE");
  }
  // A path typed as key-script text (its backslashes escaped).
  static std::string typed(const std::string& path) {
    std::string s = "\"";
    for (char c : path) s += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return s + "\"";
  }

  // Row r of the shadow screen as UTF-8, and one attribute of it.
  static std::string scrRow(int r) {
    std::string bytes;
    for (int c = 0; c < 80; ++c) bytes += static_cast<char>(scr.line[r][c] & 0xFF);
    return utf8(bytes);
  }
  // Cells [col, col + len) of a shadow row as UTF-8.
  static std::string scrSpan(int r, int col, int len) {
    std::string bytes;
    for (int c = col; c < col + len && c < 80; ++c) bytes += static_cast<char>(scr.line[r][c] & 0xFF);
    return utf8(bytes);
  }
  static int scrAttr(int r, int c) { return scr.line[r][c] >> 8; }
  // The first text line of the last box shown (message, question or busy box).
  static std::string lastBox() {
    std::string bytes;
    for (int c = 2; c < pop.cols - 2; ++c) bytes += static_cast<char>(pop.line[1][c] & 0xFF);
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    return utf8(bytes);
  }
};

// ---- Catalogue bytes written by hand ----

inline std::string catHeader(int count) {
  std::string h;
  h += static_cast<char>(count & 0xFF);
  h += static_cast<char>(count >> 8);
  h += cp866("ППП ТАРВЕЛ");
  h += '\0';
  h += std::string(5, ' ');
  return h;
}

// A field of `size` bytes: text, then NUL (when `nul`), the rest blanks.
inline std::string field(const std::string& text, size_t size, bool nul) {
  std::string f = text.substr(0, size);
  if (nul && f.size() < size) f += '\0';
  f.resize(size, ' ');
  return f;
}

struct EntryText {
  std::string label = "", drive = "E:", dir = "\\", name = "A", ext = ".DOC";
  std::string docName = "", author = "";  // UTF-8
  std::vector<std::string> keys = {};
  std::string department = "", position = "", date = "";
};

inline std::string entryBytes(const EntryText& e) {
  std::string b = field(e.label, 12, true) + field(e.drive, 3, true) + field(e.dir, 65, true) +
                  field(e.name, 9, true) + field(e.ext, 5, true) + field(cp866(e.docName), 40, false) +
                  field(cp866(e.author), 20, false);
  for (size_t k = 0; k < 10; ++k) b += field(k < e.keys.size() ? cp866(e.keys[k]) : "", 10, false);
  b += field(e.department, 3, false) + field(e.position, 5, false) + field(e.date, 6, false);
  return b;
}

inline std::string catalogueOf(const std::vector<EntryText>& entries) {
  std::string f = catHeader(static_cast<int>(entries.size()));
  for (const EntryText& e : entries) f += entryBytes(e);
  return f;
}
