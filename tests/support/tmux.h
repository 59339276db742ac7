// End-to-end tests: a real binary in a real terminal. Each session is its own
// tmux server (own socket, no user configuration) with one 80 × 25 pane whose
// program runs in a fresh sandbox directory mapped as drive C.
//
//   REQUIRE_TMUX();
//   TmuxSession s;
//   ASSERT_EQ(tmux_start(s, {TARVEL_BIN_DIR "/TR-EDIT.EXE", "A.TXT"}), 0);
//   ASSERT_TRUE(tmux_wait_for(s, "Редактор")) << tmux_screen(s);
//   tmux_keys(s, "F10");
//
// The session's server is killed when the record goes out of scope. Once the
// program has ended, tmux's "Pane is dead" notice scrolls the top line away: read
// a last screen through a wrapper that waits ("prog; echo exit=$?; sleep 30").
#pragma once
#include <string>
#include <vector>

struct TmuxSession {
  std::string socket;  // the server's -L name
  std::string dir;     // the sandbox: working directory, drive C
  bool running = false;
  ~TmuxSession();
};

// One cell of a captured screen, with the colours tmux reports: 0–7 normal,
// 8–15 bright (90–97), −1 the terminal's default.
struct TmuxCell {
  std::string glyph = " ";  // UTF-8
  int fg = -1, bg = -1;
  bool bold = false, underline = false, blink = false, reverse = false;
};

bool tmux_available();
// Skips the test where tmux is not installed.
#define REQUIRE_TMUX() \
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed"

// Starts `argv` (executed directly) in a new server, without the caller's
// TARVEL_* variables. TARVEL_DRIVES is set to "C=<sandbox>" unless `env`
// ("NAME=value" entries) sets it; `env` entries are added to the program's
// environment. The pane stays after the program ends,
// so its last screen and exit status can be read. 0 or −1.
int tmux_start(TmuxSession& s, const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
               int cols = 80, int rows = 25);
// Keys by tmux name, blank-separated: "F2 Enter C-c Escape Up BSpace".
void tmux_keys(TmuxSession& s, const std::string& names);
// Text typed literally (UTF-8).
void tmux_type(TmuxSession& s, const std::string& utf8);
// Polls the screen until it shows the text (UTF-8) somewhere, or the time is up.
bool tmux_wait_for(TmuxSession& s, const std::string& utf8, int timeout_ms = 5000);
// Polls until the pane's program has ended; its exit status, or −1 on time-out.
int tmux_wait_exit(TmuxSession& s, int timeout_ms = 5000);
// The screen as 25 lines of text joined by '\n' (trailing blanks kept).
std::string tmux_screen(TmuxSession& s);
// The screen cell by cell, with attributes: [row][col].
std::vector<std::vector<TmuxCell>> tmux_cells(TmuxSession& s);
// Changes the pane's size (the program sees SIGWINCH).
void tmux_resize(TmuxSession& s, int cols, int rows);
// A file of the sandbox, by its name relative to it; "" when missing.
std::string tmux_file(const TmuxSession& s, const std::string& name);
// Polls until that file has a complete last line (ends in '\n'); its contents,
// or "" on time-out.
std::string tmux_wait_file(const TmuxSession& s, const std::string& name, int timeout_ms = 5000);
// The README's installation in the sandbox: the directories D\TARVEL and E,
// and in D\TARVEL executable copies of the named programs from `bin`.
void tmux_install(const TmuxSession& s, const std::string& bin, const std::vector<std::string>& programs);
// The command that starts the installed menu once the file "go" is made in
// the sandbox (after tmux_install): drives C (the sandbox), D and E, the
// menu in E, its exit status shown as "exit=N" afterwards.
std::vector<std::string> tmux_installed_menu();
// An executable copy of the file `from` in the sandbox's D\TARVEL as `name`.
void tmux_install_program(const TmuxSession& s, const std::string& from, const std::string& name);
// Kills the server (idempotent) and removes the sandbox.
void tmux_stop(TmuxSession& s);
