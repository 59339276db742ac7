#include <gtest/gtest.h>

#include <string>

#include "lib/forms.h"
#include "lib/chars.h"
#include "lib/keyboard.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "tests/support/harness.h"

class FormsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_reset();
    scr_init();
  }
};

// The box's left and right edge on its top row.
static void box_edges(int row, int& left, int& right) {
  left = right = -1;
  for (int c = 0; c < 80; ++c) {
    if (screen_span(row, c, 1) == "╔") left = c;
    if (screen_span(row, c, 1) == "╗") right = c;
  }
}

TEST_F(FormsDialog, MessageBoxSizes) {
  struct Case {
    std::string text;
    int width;  // w
  } cases[] = {
      {"Ой", 23},                       // as wide as "Нажмите любую клавишу !"
      {std::string(40, 'x'), 40},
      {std::string(200, 'y'), 75},      // cut, the box stays on the screen
  };
  for (const Case& k : cases) {
    harness_reset();
    scr_init();
    // Look at the box while the key is awaited: a key that arrives later.
    kbd_script_push_at(5, 0x1C0D);
    int left = -1, right = -1;
    // msg_box waits with kbd_wait, which ticks the fake clock: check the screen after it.
    msg_box(k.text.c_str());
    EXPECT_EQ(bell_count, 1);
    EXPECT_EQ(screen_span(12, 0, 80), std::string(80, ' ')) << "box taken away";
    // Draw again and inspect the pop-up window's geometry.
    EXPECT_EQ(pop.x, (75 - k.width) / 2) << k.text.size();
    EXPECT_EQ(pop.cols, k.width + 5);
    EXPECT_EQ(pop.y, 12);
    EXPECT_EQ(pop.rows, 4);
    EXPECT_LE(pop.x + pop.cols, 80);
    win_show(&pop);
    box_edges(12, left, right);
    EXPECT_EQ(left, pop.x);
    EXPECT_EQ(right, pop.x + pop.cols - 1);
    EXPECT_EQ(utf8(std::string(1, static_cast<char>(pop.line[2][2]))), "Н");
    EXPECT_EQ(pop.line[2][2] >> 8, attr_alert);
    EXPECT_EQ(pop.line[1][2] >> 8, attr_bright);
  }
}

TEST_F(FormsDialog, AskYesNoIgnoresOtherKeysAndLeavesTheScreen) {
  std::string before = screen_text();
  keys("\"y\" \"q\" \"Д\"");
  EXPECT_EQ(ask_yes_no("Удалить файл ? "_t), 1);
  EXPECT_EQ(bell_count, 2);
  EXPECT_EQ(screen_text(), before);
  int w = vis_len("Удалить файл ? "_t);
  EXPECT_EQ(pop.x, (75 - w) / 2);
  EXPECT_EQ(pop.rows, 3);
  EXPECT_EQ(screen.cursor_row, 13);
  EXPECT_EQ(screen.cursor_col, (75 - w) / 2 + w + 1);
  std::string long_question(120, 'z');
  keys("\"n\"");
  EXPECT_EQ(ask_yes_no(long_question.c_str()), 0);
  EXPECT_LE(pop.x + pop.cols, 80);
}

TEST_F(FormsDialog, YesNoKeyAnswers) {
  struct Case {
    const char* key;
    int answer;
  } cases[] = {{"Д", 1}, {"д", 1}, {"D", 1}, {"d", 1}, {"Н", 0}, {"н", 0}, {"N", 0}, {"n", 0}};
  for (const Case& k : cases) {
    keys(std::string("\"") + k.key + "\"");
    EXPECT_EQ(yes_no_key(), k.answer) << k.key;
  }
  keys("Enter Esc F1 \"x\" \"n\"");
  bell_count = 0;
  EXPECT_EQ(yes_no_key(), 0);
  EXPECT_EQ(bell_count, 4);
}
