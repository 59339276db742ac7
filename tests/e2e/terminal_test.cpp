// The platform layer in a real terminal: glyphs and colours where the model has
// them, the terminal given back sane on a kill, Ctrl+C reaching a command's
// child and not the program, and a terminal too small for the screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/tmux.h"

namespace {

const std::string glyph_tool = TARVEL_BIN_DIR "/tool_screen_glyphs";

// The colours tmux reports for a CGA attribute (ANSI numbering, bright + 8).
int ansi(int cga) {
  // CGA has blue in bit 0 and red in bit 2, ANSI the reverse, so the table swaps those bits.
  // Attribute 0x0C, bright red, gives order[4] + 8 = 9.
  static const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return order[cga & 7] + (cga & 8);
}

// Joins the glyphs of `len` cells. Past the last row or column it stops early, so a missing cell
// shows as a shorter string in the comparison and not as an access out of range.
std::string row_text(const std::vector<std::vector<TmuxCell>>& cells, int row, int col, int len) {
  std::string s;
  for (int c = col; c < col + len && row < static_cast<int>(cells.size()) && c < static_cast<int>(cells[row].size()); ++c)
    s += cells[row][c].glyph;
  return s;
}

TEST(Terminal, EveryGlyphAndColourShowsInItsPlace) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {glyph_tool}), 0);
  ASSERT_TRUE(tmux_wait_for(s, "ready")) << tmux_screen(s);
  auto cells = tmux_cells(s);
  // The tests index rows of this grid directly, down to row 12 in the monochrome one, so a short
  // capture has to stop the test here.
  ASSERT_GE(cells.size(), 13u);

  struct Text { int row, col; const char* utf8; };
  const Text texts[] = {
      {0, 0, "╔══════════════════╗"}, {1, 0, "║ Тарвел           ║"}, {2, 0, "╠══════════════════╣"},
      {3, 0, "║                  ║"}, {4, 0, "╚══════════════════╝"},
      {0, 30, "┌────────┐"}, {1, 30, "│        │"}, {2, 30, "└────────┘"},
      {6, 0, "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"}, {7, 0, "абвгдежзийклмнопрстуфхцчшщъыьэюя"},
      {8, 0, "рстуфхцчшщъыьэюя"}, {9, 0, "↑↓→←≥≤÷"},
  };
  for (const Text& t : texts) {
    std::string want = t.utf8;
    int len = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). The arrow row
    // is 20 bytes long but fills 7 cells.
    for (unsigned char ch : want) len += (ch & 0xC0) != 0x80;
    EXPECT_EQ(row_text(cells, t.row, t.col, len), want) << "row " << t.row;
  }

  struct Colour { int row, col, attr; };
  std::vector<Colour> colours = {{0, 0, 0x1B}, {3, 19, 0x1B}, {1, 2, 0x1E}, {0, 30, 0x1D},
                                 {6, 0, 0x1F}, {7, 20, 0x71}, {8, 3, 0x9C}, {9, 0, 0x07}};
  // Row 10 steps through the 16 foregrounds on black, one per column; row 11 steps through the 8
  // backgrounds under bright white, so column 3 there has attribute 0x3F.
  for (int i = 0; i < 16; ++i) colours.push_back({10, i, i});
  for (int i = 0; i < 8; ++i) colours.push_back({11, i, i << 4 | 0x0F});
  for (const Colour& k : colours) {
    SCOPED_TRACE(::testing::Message() << "row " << k.row << " col " << k.col << " attr " << std::hex << k.attr);
    const TmuxCell& c = cells[k.row][k.col];
    // The attribute splits into foreground (bits 0–3), background (bits 4–6) and blink (bit 7).
    // For 0x9C that is foreground 12, reported as 9, background 1, reported as 4, and blinking.
    EXPECT_EQ(c.fg, ansi(k.attr & 0x0F));
    EXPECT_EQ(c.bg, ansi((k.attr >> 4) & 0x07));
    EXPECT_EQ(c.blink, (k.attr & 0x80) != 0);
  }
  tmux_keys(s, "Escape");
  EXPECT_EQ(tmux_wait_exit(s), 0);
}

TEST(Terminal, MonochromeDisplayShowsTheMdaReading) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {glyph_tool}, {"TARVEL_DISPLAY=mono"}), 0);
  ASSERT_TRUE(tmux_wait_for(s, "ready")) << tmux_screen(s);
  auto cells = tmux_cells(s);
  ASSERT_GE(cells.size(), 13u);
  struct Case { int col; bool bold, reverse, underline, blink; };
  // Columns 0 to 4 of row 12 show the same letter as plain, bold, reverse, underlined and
  // blinking, and each cell must have no other of these four marks.
  const Case cases[] = {{0, false, false, false, false}, {1, true, false, false, false}, {2, false, true, false, false},
                        {3, false, false, true, false},  {4, false, false, false, true}};
  for (const Case& k : cases) {
    const TmuxCell& c = cells[12][k.col];
    EXPECT_EQ(c.glyph, "M");
    EXPECT_EQ(c.bold, k.bold) << k.col;
    EXPECT_EQ(c.reverse, k.reverse) << k.col;
    EXPECT_EQ(c.underline, k.underline) << k.col;
    EXPECT_EQ(c.blink, k.blink) << k.col;
    EXPECT_EQ(c.fg, -1) << "mono keeps the terminal's own colours";
  }
  // This is the cell that has attribute 0x00 in the colour test.
  EXPECT_EQ(cells[10][0].glyph, " ") << "black on black shows nothing";
}

// User and system time a process has used, in clock ticks.
long cpu_ticks(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in parentheses may itself hold blanks or brackets, so the split starts after
  // the last ')'. Skipping that and the blank makes the process state the first word read.
  std::stringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string f;
  long utime = 0, stime = 0;
  // Numbering starts at 3 because the pid and the name are already cut off; fields 14 and 15 are
  // then the user and system time.
  for (int i = 3; fields >> f; ++i) {
    if (i == 14) utime = std::atol(f.c_str());
    if (i == 15) {
      stime = std::atol(f.c_str());
      break;
    }
  }
  return utime + stime;
}

TEST(Terminal, KilledProgramLeavesTheTerminalAsBefore) {
  REQUIRE_TMUX();
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT}) {
    SCOPED_TRACE(::testing::Message() << "signal " << sig);
    TmuxSession s;
    // The words after the script become its `$0` and following parameters, so `"$0"` runs the
    // glyph tool. The shell outlives the killed tool, records the settings it left and sleeps so
    // that the screen can still be read.
    ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c",
                             "stty -a > before.txt; \"$0\" - pid.txt; stty -a > after.txt; echo finished; sleep 30",
                             glyph_tool}),
              0);
    ASSERT_TRUE(tmux_wait_for(s, "ready")) << tmux_screen(s);
    int pid = std::atoi(tmux_wait_file(s, "pid.txt").c_str());
    ASSERT_GT(pid, 0);
    if (sig == SIGTERM) {
      // Waiting for a key costs no processor time.
      long before = cpu_ticks(pid);
      usleep(1000000);
      // A twentieth of a second's ticks: with 100 ticks a second, fewer than 5 may pass during the
      // one-second wait. A loop that polled the keyboard without sleeping would use far more.
      EXPECT_LT(cpu_ticks(pid) - before, sysconf(_SC_CLK_TCK) / 20);
    }
    ASSERT_EQ(kill(pid, sig), 0);
    ASSERT_TRUE(tmux_wait_for(s, "finished")) << tmux_screen(s);
    EXPECT_FALSE(tmux_file(s, "before.txt").empty());
    // Comparing the complete `stty -a` listings catches a change in any setting it prints; the
    // check above keeps two empty files from passing as equal.
    EXPECT_EQ(tmux_file(s, "after.txt"), tmux_file(s, "before.txt"));
    EXPECT_EQ(tmux_screen(s).find("ready"), std::string::npos) << "the main screen is back";
  }
}

TEST(Terminal, CtrlCEndsTheCommandNotItsParent) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {glyph_tool, "echo running; sleep 30; echo not-interrupted"}), 0);
  ASSERT_TRUE(tmux_wait_for(s, "ready")) << tmux_screen(s);
  tmux_keys(s, "c");
  ASSERT_TRUE(tmux_wait_for(s, "running")) << tmux_screen(s);
  tmux_keys(s, "C-c");
  // The command's output stays on view until a key is pressed; this key lets the program draw
  // again.
  tmux_keys(s, "x");
  // 130 is the shell's status for a command ended by SIGINT: 128 + 2.
  ASSERT_TRUE(tmux_wait_for(s, "back 130")) << tmux_screen(s);
  EXPECT_TRUE(tmux_wait_for(s, "ready", 1000)) << "the whole screen is repainted";
  EXPECT_TRUE(tmux_wait_for(s, "Тарвел", 1000)) << tmux_screen(s);
  tmux_keys(s, "C-c");  // in the program's own raw mode just a character
  tmux_keys(s, "b");
  // An answer to the key sent after Ctrl+C shows that the program is still running and reading.
  EXPECT_TRUE(tmux_wait_for(s, "bell 1")) << tmux_screen(s);
  tmux_keys(s, "Escape");
  EXPECT_EQ(tmux_wait_exit(s), 0);
}

TEST(Terminal, CommandOutputStaysOnViewUntilTheProgramDrawsAgain) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {glyph_tool, "echo command-output"}), 0);
  ASSERT_TRUE(tmux_wait_for(s, "ready")) << tmux_screen(s);
  tmux_keys(s, "c");
  ASSERT_TRUE(tmux_wait_for(s, "command-output")) << tmux_screen(s);
  // The command's output must stand without the program's screen; only after the next key do the
  // two change places.
  EXPECT_EQ(tmux_screen(s).find("ready"), std::string::npos);
  tmux_keys(s, "x");
  ASSERT_TRUE(tmux_wait_for(s, "back 0")) << tmux_screen(s);
  EXPECT_TRUE(tmux_wait_for(s, "ready", 1000)) << tmux_screen(s);
  EXPECT_EQ(tmux_screen(s).find("command-output"), std::string::npos);
  tmux_keys(s, "Escape");
  EXPECT_EQ(tmux_wait_exit(s), 0);
}

// The codes the key tool shows on rows 14–21, in order, blank-separated.
std::string shown_codes(TmuxSession& s) {
  // Rows count from 0, and the words of all eight are joined with single blanks, so where the tool
  // wraps its lines does not matter.
  std::string screen = tmux_screen(s), codes, line;
  std::stringstream lines(screen);
  for (int row = 0; std::getline(lines, line); ++row) {
    if (row < 14 || row > 21) continue;
    std::stringstream words(line);
    for (std::string w; words >> w;) codes += (codes.empty() ? "" : " ") + w;
  }
  return codes;
}

// Polls for up to 250 × 20 ms and stops on length, not on equality, so a wrong code fails at once
// instead of running out the time. The final comparison also rejects surplus codes.
bool wait_for_codes(TmuxSession& s, const std::string& want) {
  for (int i = 0; i < 250; ++i) {
    if (shown_codes(s).size() >= want.size()) break;
    usleep(20000);
  }
  return shown_codes(s) == want;
}

// Keys as tmux sends them (xterm's forms) reach the program as the BIOS codes
// the editor's default key tables are indexed by.
TEST(Terminal, KeysArriveAsTheirBiosCodes) {
  REQUIRE_TMUX();
  TmuxSession s;
  // The command sends ESC >, which sets the keypad to numeric mode; it runs when M-c is pressed
  // further down.
  ASSERT_EQ(tmux_start(s, {glyph_tool, "--keys", "printf '\\033>'"}), 0);
  ASSERT_TRUE(tmux_wait_for(s, "keys:")) << tmux_screen(s);
  struct Key { const char* tmux; const char* code; };
  // The high byte is the key's scan code and the low byte its character, 00 where there is none.
  // Ctrl+C is 2E03: key 2E, character 03. M-в is 2000 because в shares its key with Latin D.
  const Key keys[] = {
      {"F1", "3B00"}, {"S-F1", "5400"}, {"C-F5", "6200"}, {"M-F1", "6800"}, {"M-F10", "7100"},
      {"Home", "4700"}, {"C-Home", "7700"}, {"C-Right", "7400"}, {"C-End", "7500"}, {"PgDn", "5100"},
      {"DC", "5300"}, {"IC", "5200"}, {"C-Left", "7300"}, {"F10", "4400"}, {"BTab", "0F00"},
      {"Enter", "1C0D"}, {"C-j", "1C0A"}, {"BSpace", "0E08"}, {"C-h", "0E7F"},
      {"C-c", "2E03"}, {"C-s", "1F13"}, {"C-z", "2C1A"}, {"C-q", "1011"}, {"KP-", "4A2D"}, {"KP+", "4E2B"},
      {"KP*", "372A"}, {"M--", "8200"}, {"M-x", "2D00"}, {"M-в", "2000"}, {"M-Я", "2C00"},
      {"Escape", "011B"}, {"5", "0635"},  // Escape then a digit: the repeater, never Alt+5
  };
  // The tool keeps showing earlier codes, so the expected string grows through the whole test and
  // each check compares everything from the first key on.
  std::string want;
  for (const Key& k : keys) {
    tmux_keys(s, k.tmux);
    want += (want.empty() ? "" : " ") + std::string(k.code);
  }
  tmux_type(s, "вЯё");  // typed Cyrillic: CP866 bytes on the Russian layout's keys (ё as е)
  want += " 20A2 2C9F 14A5";
  EXPECT_TRUE(wait_for_codes(s, want)) << tmux_screen(s);

  // A child that switches the keypad back to numeric: the program's key modes
  // come back with the terminal.
  tmux_keys(s, "M-c");
  want += " 2E00";
  ASSERT_TRUE(wait_for_codes(s, want)) << tmux_screen(s);  // shown once the program is back
  tmux_keys(s, "KP- KP+");
  want += " 4A2D 4E2B";
  EXPECT_TRUE(wait_for_codes(s, want)) << tmux_screen(s);
  // A single Escape is just another code here, as the table shows; two in a row end the tool.
  tmux_keys(s, "Escape Escape");
  EXPECT_EQ(tmux_wait_exit(s), 0);
}

TEST(Terminal, TooSmallTerminalGetsAClearMessage) {
  REQUIRE_TMUX();
  {
    TmuxSession s;
    // 70 columns is below the minimum at the start, so the program ends with status 2; the sleep
    // keeps its message on the screen to be read.
    ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c", "\"$0\"; echo exit=$?; sleep 30", glyph_tool}, {}, 70, 25), 0);
    EXPECT_TRUE(tmux_wait_for(s, "exit=2")) << tmux_screen(s);
    EXPECT_TRUE(tmux_wait_for(s, "нужен терминал не меньше 80 × 25")) << tmux_screen(s);
  }
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {glyph_tool}), 0);
  ASSERT_TRUE(tmux_wait_for(s, "ready")) << tmux_screen(s);
  // Shrinking the terminal under a running program must bring a notice, not an exit, and the full
  // size must bring the whole picture back.
  tmux_resize(s, 60, 20);
  EXPECT_TRUE(tmux_wait_for(s, "80 × 25")) << tmux_screen(s);
  tmux_resize(s, 80, 25);
  EXPECT_TRUE(tmux_wait_for(s, "ready")) << tmux_screen(s);
  EXPECT_TRUE(tmux_wait_for(s, "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")) << tmux_screen(s);
  tmux_keys(s, "Escape");
  EXPECT_EQ(tmux_wait_exit(s), 0);
}

// Keys typed while the program cannot be seen would act unseen.
TEST(Terminal, KeysTypedIntoATooSmallTerminalChangeNothing) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c", "printf 'first\\r\\nsecond\\r\\n\\032' > A.TXT; exec \"$0\" A.TXT A.TXT 0",
                           TARVEL_BIN_DIR "/TR-EDIT.EXE"}),
            0);
  ASSERT_TRUE(tmux_wait_for(s, "second")) << tmux_screen(s);
  tmux_resize(s, 60, 20);
  ASSERT_TRUE(tmux_wait_for(s, "80 × 25")) << tmux_screen(s);
  tmux_keys(s, "Down Down");
  tmux_type(s, "xyz");
  // Gives the program time to read the keys while the terminal is still too small. Without the
  // pause they could still be waiting at the resize and act on the visible text.
  usleep(300000);
  tmux_resize(s, 80, 25);
  ASSERT_TRUE(tmux_wait_for(s, "second")) << tmux_screen(s);
  std::string screen = tmux_screen(s);
  EXPECT_EQ(screen.find("xyz"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Строка    1"), std::string::npos) << screen;
}

}  // namespace
