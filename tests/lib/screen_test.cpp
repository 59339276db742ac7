/*
 * Checks the in-memory screen model and the scripted keyboard without a terminal. Tests write
 * through the vid_ calls and read back through the harness helpers, so both views must agree on
 * one array of two-byte cells, character first and attribute second. Scrolls are also logged in
 * the model, which the renderer tests depend on. The state is global, so harness_reset runs before
 * each test.
 */
#include <gtest/gtest.h>

#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "tests/support/harness.h"

class Screen : public ::testing::Test {
 protected:
  void SetUp() override { harness_reset(); }
};

TEST_F(Screen, CellsAndBytesShareOneVideoMemory) {
  vid_put_cell(make_cell('A', 0x1F), video_offset(3, 5));
  EXPECT_EQ(vid_get_byte(video_offset(3, 5)), 'A');
  EXPECT_EQ(vid_get_byte(video_offset(3, 5) + 1), 0x1F);
  vid_put_byte(0x4E, video_offset(3, 5) + 1);
  EXPECT_EQ(vid_get_cell(video_offset(3, 5)), make_cell('A', 0x4E));
  uint16_t row[3] = {make_cell('x', 1), make_cell('y', 2), make_cell('z', 3)};
  vid_put_cells(row, 3, video_offset(24, 77));
  uint16_t back[3];
  vid_get_cells(back, 3, video_offset(24, 77));
  EXPECT_EQ(back[2], make_cell('z', 3));
  // Only x fits at column 79, and it replaces the z written before, hence "xyx".
  vid_put_cells(row, 3, video_offset(24, 79));  // past the last cell: dropped, never written beyond
  EXPECT_EQ(screen_span(24, 77, 3), "xyx");
}

TEST_F(Screen, MarkerBytesSwitchRolesAndTakeNoCell) {
  // The literal is split after \x02 because F and 3 are hex digits and would join the escape.
  // Markers take no cell: 2 + 10 + 1 gives 13.
  int end = vid_text(0, 0, "\x02" "F3\x03Сохранение\x01!"_t, 0x07);
  EXPECT_EQ(end, 13);
  EXPECT_EQ(screen_span(0, 0, 13), "F3Сохранение!");
  EXPECT_EQ(attr_at(0, 0), attr_bright);
  EXPECT_EQ(attr_at(0, 2), attr_hint);
  EXPECT_EQ(attr_at(0, 12), attr_normal);
}

TEST_F(Screen, ScrollMovesTheRectangleAndFillsWithTheAttribute) {
  for (int r = 0; r < 25; ++r) vid_put_cell(make_cell(static_cast<uint8_t>('A' + r), 0x07), video_offset(r, 10));
  // Rows 2 to 5 hold C D E F and become D E F blank; the later scroll down by 2 leaves blank blank
  // D E.
  vid_scroll_up(2, 0, 5, 79, 1, 0x1F);
  EXPECT_EQ(char_at(2, 10), 'D');
  EXPECT_EQ(char_at(4, 10), 'F');
  EXPECT_EQ(char_at(5, 10), ' ');
  EXPECT_EQ(attr_at(5, 10), 0x1F);
  EXPECT_EQ(char_at(6, 10), 'G');  // outside the rectangle
  vid_scroll_down(2, 0, 5, 79, 2, 0x20);
  EXPECT_EQ(char_at(2, 10), ' ');
  EXPECT_EQ(char_at(4, 10), 'D');
  ASSERT_EQ(screen.scroll_count, 2);
  EXPECT_EQ(screen.scrolls[0].lines, 1);
  // The log keeps the direction in the sign: down is negative.
  EXPECT_EQ(screen.scrolls[1].lines, -2);
}

TEST_F(Screen, ResetClearsWithGreyOnBlackAndBorderZero) {
  vid_set_border(5);
  vid_text(10, 10, "xyz", 0x4E);
  scr_reset();
  EXPECT_EQ(screen.border, 0);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(screen_row(r), std::string(80, ' '));
  EXPECT_EQ(attr_at(10, 10), 0x07);
}

TEST_F(Screen, KeyReadHidesTheCursorUnlessInsertModeIsOn) {
  keys("F1 F2");
  cur_shape(2);
  insert_mode = 1;
  EXPECT_EQ(kbd_get(), KEY_F1);
  EXPECT_EQ(screen.cursor_kind, 2);
  insert_mode = 0;
  EXPECT_EQ(kbd_get(), KEY_F2);
  EXPECT_EQ(screen.cursor_kind, 0);
}

TEST_F(Screen, AttributeDefaultsFollowTheDisplayKind) {
  colour_display = 0;
  attr_defaults();
  EXPECT_EQ(attr_normal, 0x07);
  EXPECT_EQ(attr_alert, 0x8F);
  colour_display = 1;
  attr_defaults();
  EXPECT_EQ(attr_hint, 0x71);
  EXPECT_EQ(attr_box, 0x1D);
}

TEST_F(Screen, PollWaitsOneTickAndTimedKeysArriveOnTime) {
  kbd_script_push_at(5, KEY_ENTER);
  int polls = 0;
  while (!kbd_poll()) ++polls;
  // An empty poll moves the clock one tick, so a key due at tick 5 costs five of them.
  EXPECT_EQ(polls, 5);
  EXPECT_EQ(kbd_wait(), KEY_ENTER);
}
