// TR-ADDR's start and main menu: the command line, the colours of the
// display kind, the menu's places, texts and attributes, and the way out.
#include <gtest/gtest.h>

#include <cstdlib>

#include "addr/addr.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "tests/support/harness.h"
#include "tests/support/program_run.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

class AddrMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_reset();
    sandbox_drives();
    // A display kind set in the environment of the test run would otherwise decide the colours.
    unsetenv("TARVEL_DISPLAY");
    shots.clear();
    // Keeps the screen's text at each watched key read, so shots[i] shows what stood there before
    // key i was taken. A lambda without captures can reach shots only because it is static.
    addrKeyWatch = [] { shots.push_back(screen_text()); };
  }
  void TearDown() override {
    addrKeyWatch = nullptr;
    unsetenv("TARVEL_DISPLAY");
  }
  static std::vector<std::string> shots;
};
std::vector<std::string> AddrMenu::shots;

// Counts characters rather than bytes by skipping UTF-8 continuation bytes, which have the form
// 10xxxxxx; a Cyrillic letter has two bytes and counts once.
int glyphs(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Attributes of the menu: normal, bright (= box), frame, for the display kind.
struct Look {
  const char* display;
  uint8_t normal, bright, frame;
};

TEST_F(AddrMenu, TheMenuStandsInItsPlacesInTheColoursOfTheDisplay) {
  for (Look look : {Look{nullptr, 0x1F, 0x4A, 0x2C}, Look{"mono", 0x07, 0x0F, 0x07}}) {
    SCOPED_TRACE(look.display ? look.display : "colour");
    // SetUp has reset only for the first look; the second must not start from the screen of the
    // first.
    harness_reset();
    if (look.display) setenv("TARVEL_DISPLAY", look.display, 1);
    else unsetenv("TARVEL_DISPLAY");
    std::vector<std::string> args = {"PROGRAM.EXE", "ADR"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    ASSERT_EQ(addrStart(2, argv.data()), 0);
    drawMainMenu();
    std::string top = "╔";
    for (int i = 0; i < 78; ++i) top += "═";
    EXPECT_EQ(screen_row(0), top + "╗");
    EXPECT_EQ(screen_span(1, 2, 12), "ППП \"Тарвел\"");
    EXPECT_EQ(screen_span(1, 30, 11), "Версия 1.20");
    // The name's 15 characters start at column 63, so with the blank after it the frame falls on
    // column 79.
    EXPECT_EQ(screen_span(1, 63, 17), "Велта \"Лирамон\" ║");
    for (int r : {2, 4, 22}) EXPECT_EQ(screen_span(r, 0, 2), "╠═") << r;
    EXPECT_EQ(screen_span(3, 20, 38), " Програма поддержки адресных массивов ");
    EXPECT_EQ(screen_span(7, 29, 12), " Форма: ADR ");
    EXPECT_EQ(attr_at(7, 30), look.normal);
    EXPECT_EQ(attr_at(7, 37), look.bright);
    const char* lines[5] = {"F1 - Описание формы", "F2 - Изменение формы", "F3 - Пересылка данных",
                            "F4 - Обслуживание данных", "F5 - Печать"};
    for (int i = 0; i < 5; ++i) {
      int row = 10 + 2 * i;
      EXPECT_EQ(screen_span(row, 24, glyphs(lines[i]) + 2), " " + std::string(lines[i]) + " ");
      // The span starts at column 24 with a blank, so columns 25 and 26 hold the key's name, which
      // is bright, and column 27 the normal text after it.
      EXPECT_EQ(attr_at(row, 25), look.bright);
      EXPECT_EQ(attr_at(row, 26), look.bright);
      EXPECT_EQ(attr_at(row, 27), look.normal);
    }
    std::string prompt = "Выберите F1, F2, F3, F4, F5 или КЛЮЧ: ";
    // The part before the prompt is the frame and 24 blanks, which puts the prompt at column 25.
    // Its 38 characters then leave the cursor at column 63.
    EXPECT_EQ(screen_row(20).substr(0, screen_row(20).find("Выберите")), "║" + std::string(24, ' '));
    EXPECT_TRUE(screen_row(20).find(prompt) != std::string::npos);
    EXPECT_EQ(screen.cursor_row, 20);
    EXPECT_EQ(screen.cursor_col, 25 + 38);
    EXPECT_EQ(screen_span(23, 2, 18), "КЛЮЧ - для выхода!");
    EXPECT_EQ(attr_at(23, 2), look.bright);
    EXPECT_EQ(attr_at(0, 0), look.frame);
    EXPECT_EQ(attr_at(12, 40), look.normal);
  }
}

TEST_F(AddrMenu, F6BeepsAndLeavesTheMenuAsItWas) {
  ProgramRun r = run_program(addrMain, {"ADR"}, "F6 F4 Esc");
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.code, 0);
  // F6 and F4 ring once each, and Esc leaves without a bell. The second and third shots show the
  // menu after each of the two refused keys.
  EXPECT_EQ(bell_count, 2);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[1], shots[0]);
  EXPECT_EQ(shots[2], shots[0]);
}

// A refused line must end before the first key read with each cell as the reset left it. An
// accepted one reads a key once, finds the script empty and leaves with code 0.
TEST_F(AddrMenu, StartLines) {
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{}, 1},
      {{"ABCDEFGHI"}, 1},
      {{"ADR.X"}, 1},
      {{"AD*"}, 1},
      {{"ADR"}, 0},
      {{"ADR", "    97", "     0"}, 0},  // no such descriptor: the shipped colours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    harness_reset();
    // The shots are counted for each case, so those of the case before must go.
    shots.clear();
    ProgramRun r = run_program(addrMain, c.args, "");
    EXPECT_EQ(r.code, c.code);
    if (c.code == 1) {
      EXPECT_FALSE(r.exited);
      EXPECT_TRUE(shots.empty());
      EXPECT_EQ(screen.cursor_kind, 1);  // untouched: the harness's own
      for (int i = 0; i < screen_rows * screen_cols; ++i) ASSERT_EQ(screen.cells[i], make_cell(' ', 0x07));
    } else {
      ASSERT_EQ(shots.size(), 1u);
      EXPECT_EQ(attr_at(0, 0), 0x07);  // the screen cleared on the way out
      EXPECT_NE(shots[0].find("Форма: ADR"), std::string::npos);
    }
  }
}

TEST_F(AddrMenu, EscapeLeavesTheTerminalAsItWas) {
  ProgramRun r = run_program(addrMain, {"ADR"}, "Esc");
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(screen.cursor_kind, 1);
  EXPECT_EQ(screen.border, 0);
  for (int i = 0; i < screen_rows * screen_cols; ++i) ASSERT_EQ(screen.cells[i], make_cell(' ', 0x07));
}

// The address sanitizer replaces the allocator, so its own counter is asked there; mallinfo2 knows
// only the C library's heap.
size_t allocated() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

std::vector<size_t> inUse;

TEST_F(AddrMenu, TheDesignersMemoryIsGivenBackEveryRound) {
  std::string script;
  // Three keys a round but two watched reads, one in the menu and one in the designer. With the
  // last menu read that makes 2 × 1000 + 1 = 2001.
  for (int i = 0; i < 1000; ++i) script += "F1 Esc \"Д\" ";
  inUse.clear();
  addrKeyWatch = [] { inUse.push_back(allocated()); };
  ProgramRun r = run_program(addrMain, {"ADR"}, script + "Esc");
  EXPECT_TRUE(r.exited);
  ASSERT_EQ(inUse.size(), 2001u);  // menu and designer reads by turns
  // Even indexes are menu reads. Index 2 is the first one after a full round, so what the first
  // visit to the designer allocates once and keeps is in both figures.
  EXPECT_LE(inUse[2000], inUse[2]);  // the key script shrinks meanwhile; a leak would grow
}

}  // namespace
