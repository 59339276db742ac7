// The platform layer in a real terminal: glyphs and colours where the model has
// them, the terminal given back sane on a kill, Ctrl+C reaching a command's
// child and not the program, and a terminal too small for the screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>

#include "tests/support/tmux.h"

namespace {

const std::string glyph_tool = TARVEL_BIN_DIR "/tool_screen_glyphs";

#define REQUIRE_TMUX() \
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed"

// The colours tmux reports for a CGA attribute (ANSI numbering, bright + 8).
int ansi(int cga) {
  static const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return order[cga & 7] + (cga & 8);
}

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
    for (unsigned char ch : want) len += (ch & 0xC0) != 0x80;
    EXPECT_EQ(row_text(cells, t.row, t.col, len), want) << "row " << t.row;
  }

  struct Colour { int row, col, attr; };
  std::vector<Colour> colours = {{0, 0, 0x1B}, {3, 19, 0x1B}, {1, 2, 0x1E}, {0, 30, 0x1D},
                                 {6, 0, 0x1F}, {7, 20, 0x71}, {8, 3, 0x9C}, {9, 0, 0x07}};
  for (int i = 0; i < 16; ++i) colours.push_back({10, i, i});
  for (int i = 0; i < 8; ++i) colours.push_back({11, i, i << 4 | 0x0F});
  for (const Colour& k : colours) {
    SCOPED_TRACE(::testing::Message() << "row " << k.row << " col " << k.col << " attr " << std::hex << k.attr);
    const TmuxCell& c = cells[k.row][k.col];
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
  EXPECT_EQ(cells[10][0].glyph, " ") << "black on black shows nothing";
}

TEST(Terminal, KilledProgramLeavesTheTerminalAsBefore) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c",
                           "stty -a > before.txt; \"$0\" - pid.txt; stty -a > after.txt; echo finished",
                           glyph_tool}),
            0);
  ASSERT_TRUE(tmux_wait_for(s, "ready")) << tmux_screen(s);
  int pid = std::atoi(tmux_wait_file(s, "pid.txt").c_str());
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(tmux_wait_for(s, "finished")) << tmux_screen(s);
  EXPECT_FALSE(tmux_file(s, "before.txt").empty());
  EXPECT_EQ(tmux_file(s, "after.txt"), tmux_file(s, "before.txt"));
  EXPECT_EQ(tmux_screen(s).find("ready"), std::string::npos) << "the main screen is back";
}

TEST(Terminal, CtrlCEndsTheCommandNotItsParent) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {glyph_tool, "echo running; sleep 30; echo not-interrupted"}), 0);
  ASSERT_TRUE(tmux_wait_for(s, "ready")) << tmux_screen(s);
  tmux_keys(s, "c");
  ASSERT_TRUE(tmux_wait_for(s, "running")) << tmux_screen(s);
  tmux_keys(s, "C-c");
  tmux_keys(s, "x");
  ASSERT_TRUE(tmux_wait_for(s, "back 130")) << tmux_screen(s);
  EXPECT_TRUE(tmux_wait_for(s, "ready", 1000)) << "the whole screen is repainted";
  EXPECT_TRUE(tmux_wait_for(s, "Тарвел", 1000)) << tmux_screen(s);
  tmux_keys(s, "C-c");  // in the program's own raw mode just a character
  tmux_keys(s, "b");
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
  EXPECT_EQ(tmux_screen(s).find("ready"), std::string::npos);
  tmux_keys(s, "x");
  ASSERT_TRUE(tmux_wait_for(s, "back 0")) << tmux_screen(s);
  EXPECT_TRUE(tmux_wait_for(s, "ready", 1000)) << tmux_screen(s);
  EXPECT_EQ(tmux_screen(s).find("command-output"), std::string::npos);
  tmux_keys(s, "Escape");
  EXPECT_EQ(tmux_wait_exit(s), 0);
}

TEST(Terminal, TooSmallTerminalGetsAClearMessage) {
  REQUIRE_TMUX();
  {
    TmuxSession s;
    ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c", "\"$0\"; echo exit=$?; sleep 30", glyph_tool}, {}, 70, 25), 0);
    EXPECT_TRUE(tmux_wait_for(s, "exit=2")) << tmux_screen(s);
    EXPECT_TRUE(tmux_wait_for(s, "нужен терминал не меньше 80 × 25")) << tmux_screen(s);
  }
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {glyph_tool}), 0);
  ASSERT_TRUE(tmux_wait_for(s, "ready")) << tmux_screen(s);
  tmux_resize(s, 60, 20);
  EXPECT_TRUE(tmux_wait_for(s, "80 × 25")) << tmux_screen(s);
  tmux_resize(s, 80, 25);
  EXPECT_TRUE(tmux_wait_for(s, "ready")) << tmux_screen(s);
  EXPECT_TRUE(tmux_wait_for(s, "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")) << tmux_screen(s);
  tmux_keys(s, "Escape");
  EXPECT_EQ(tmux_wait_exit(s), 0);
}

}  // namespace
