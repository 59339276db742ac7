/*
 * Checks that a window's shadow and the screen stay two separate things that agree when they
 * should. Text and boxes go into the shadow of scr or pop first, and win_show copies it to the
 * screen; win_show_text draws its own cells at once. Hiding the pop-up and scrolling depend on the
 * shadow being up to date.
 */
#include <gtest/gtest.h>

#include "lib/forms.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "tests/support/harness.h"

class FormsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_reset();
    scr_init();
  }
};

TEST_F(FormsWindow, InitClearsInNormalAndSetsDefaults) {
  EXPECT_EQ(attr_normal, 0x1F);
  EXPECT_EQ(attr_at(24, 79), 0x1F);
  EXPECT_EQ(scr.rows, 25);
  EXPECT_EQ(scr.cols, 80);
}

TEST_F(FormsWindow, FrameWithTitlesAndSeparators) {
  scr_frame(2, 1);
  win_show(&scr);
  // A box glyph is several bytes in UTF-8, so the row of 78 is built by appending strings.
  EXPECT_EQ(screen_row(0), "╔" + std::string() + [] { std::string s; for (int i = 0; i < 78; ++i) s += "═"; return s; }() + "╗");
  EXPECT_EQ(screen_span(1, 2, 12), "ППП \"Тарвел\"");
  EXPECT_EQ(screen_span(1, 30, 11), "Версия 1.20");
  EXPECT_EQ(screen_span(1, 63, 15), "Велта \"Лирамон\"");
  EXPECT_EQ(screen_span(1, 78, 2), " ║");
  for (int r : {2, 4, 22}) {
    EXPECT_EQ(screen_span(r, 0, 2), "╠═") << r;
    EXPECT_EQ(screen_span(r, 79, 1), "╣") << r;
  }
  EXPECT_EQ(screen_span(6, 0, 1), "║");
  EXPECT_EQ(screen_span(24, 0, 1), "╚");
  EXPECT_EQ(attr_at(22, 40), attr_frame);
  EXPECT_EQ(attr_at(1, 2), attr_normal);
}

TEST_F(FormsWindow, PopHideRestoresWhatTheShadowHolds) {
  scr_frame(1, 0);
  win_put_text("\x02Под\x01окном"_t, &scr, 13, 30, attr_normal);
  win_show(&scr);
  std::string before = screen_text();
  win_box(&pop, 12, 20, 4, 40, attr_box);
  win_put_text("всплывающее", &pop, 1, 2, attr_bright);
  win_show(&pop);
  EXPECT_EQ(screen_span(12, 20, 1), "╔");
  EXPECT_EQ(attr_at(12, 20), attr_box);
  // The covered cells come back from the shadow of scr, colours included. The marks take no cell:
  // the bright word fills columns 30 to 32 and the normal one starts at 33.
  pop_hide();
  EXPECT_EQ(screen_text(), before);
  EXPECT_EQ(attr_at(13, 30), attr_bright);
  EXPECT_EQ(attr_at(13, 33), attr_normal);
}

TEST_F(FormsWindow, ShowTextCopiesOnlyItsVisibleCellsAndStopsAtTheEdge) {
  win_put_text("xxxxxxxxxx", &scr, 3, 0, 0x07);  // in the shadow only
  // The literal is split because a hex escape would swallow the letters a to f after it. Four
  // cells change, columns 2 to 5; the x's around them stay unseen.
  win_show_text("\x02" "ab\x03" "cd"_t, &scr, 3, 2, attr_normal);
  EXPECT_EQ(screen_span(3, 0, 8), "  abcd  ");
  EXPECT_EQ(attr_at(3, 4), attr_hint);
  win_show_text("0123456789", &scr, 5, 75, attr_normal);
  EXPECT_EQ(screen_span(5, 75, 5), "01234");
  EXPECT_EQ(screen_span(6, 0, 5), "     ");
}

TEST_F(FormsWindow, ScrollKeepsTheShadowInStep) {
  for (int r = 5; r <= 9; ++r) win_put_text(std::string(1, static_cast<char>('A' + r - 5)).c_str(), &scr, r, 0, attr_normal);
  win_show(&scr);
  // Rows 5 to 9 hold A to E; two lines up leave C, D, E and two blank rows. The later win_show
  // would bring old letters back if the shadow had not moved too.
  scr_scroll_up(2, 5, 0, 9, 79, 0x07);
  EXPECT_EQ(screen_span(5, 0, 1), "C");
  EXPECT_EQ(screen_span(9, 0, 1), " ");
  EXPECT_EQ(static_cast<char>(scr.line[5][0]), 'C');
  EXPECT_EQ(static_cast<char>(scr.line[9][0]), ' ');
  scr_scroll_down(1, 5, 0, 9, 79, 0x07);
  EXPECT_EQ(static_cast<char>(scr.line[6][0]), 'C');
  EXPECT_EQ(static_cast<char>(scr.line[5][0]), ' ');
  win_show(&scr);
  EXPECT_EQ(screen_span(6, 0, 1), "C");
}
