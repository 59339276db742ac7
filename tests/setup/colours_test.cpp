// The colours of the attribute roles and the printable characters.
#include <cstdlib>

#include "lib/keyboard.h"
#include "lib/platform.h"
#include "tests/setup/setup_fixture.h"

namespace {

class Colours : public SetupTest {
 public:
  int run_colours(const std::string& script) {
    prepare_sections(block);
    setup.border = ((colour_display & 1) ? block.colourSet : block.monoSet)[COLOUR_BORDER];
    vid_set_border(0);
    keys(script);
    return colours();
  }
  int run_printable(const std::string& script) {
    prepare_sections(block);
    keys(script);
    return printable_characters();
  }
};

TEST_F(Colours, MovingShowsTheRoleInTheValueUnderTheCursor) {
  ASSERT_EQ(block.colourSet[0], 0x1F);
  // Down from 0x1F is 0x27; F2 takes it and makes "Управляющий текст" current.
  EXPECT_EQ(run_colours("Down F2 Right Esc \"Д\""), 1);
  EXPECT_EQ(setup.block.colourSet[0], 0x27);
  EXPECT_EQ(setup.block.colourSet[1], 0x72);
  EXPECT_EQ(kbd_script_left(), 0);
  EXPECT_EQ(screen_span(8, 6, 21), "Нормальный текст     ");
  EXPECT_EQ(attr_at(8, 6), 0x27);
  EXPECT_EQ(attr_at(10, 6), 0x72);
  // Every value in its own attribute, "%4d" at row 6 + v / 8, column 33 + 4 × (v mod 8).
  EXPECT_EQ(screen_span(6, 33, 8), "   0   1");
  EXPECT_EQ(screen_span(21, 61, 4), " 127");
  EXPECT_EQ(attr_at(21, 61), 127);
  EXPECT_EQ(attr_at(10, 61), 0x27);
  EXPECT_EQ(screen_span(10, 2, 2), "F2");
  EXPECT_EQ(screen_span(22, 2, 3), "КЛЧ");
}

TEST_F(Colours, TheBorderStepsRoundOnAColourDisplayOnly) {
  struct Case { bool mono; uint8_t start; const char* key; uint8_t want; };
  const Case cases[] = {
      {false, 0, "Up", 7}, {false, 7, "Down", 0}, {false, 12, "Up", 3}, {true, 0, "Up", 7}, {true, 7, "Down", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mono ? "mono " : "colour ") + c.key);
    harness_reset();
    if (c.mono) setenv("TARVEL_DISPLAY", "mono", 1);
    else unsetenv("TARVEL_DISPLAY");
    config_shipped(&block);
    block.colourSet[COLOUR_BORDER] = block.monoSet[COLOUR_BORDER] = c.start;
    EXPECT_EQ(run_colours(std::string("F7 ") + c.key + " Esc \"Д\""), 1);
    const uint8_t* set = c.mono ? setup.block.monoSet : setup.block.colourSet;
    EXPECT_EQ(set[COLOUR_BORDER], c.want);
    EXPECT_EQ(screen.border, c.mono ? 0 : c.want);
    if (c.mono) {
      EXPECT_EQ(block_bytes(setup.block).substr(208, 7), block_bytes(block).substr(208, 7)) << "colourSet untouched";
    }
  }
}

TEST_F(Colours, NoPutsBackTheRolesAndTheBorder) {
  EXPECT_EQ(run_colours("Down F5 Up F7 Up Esc \"Н\""), 0);
  EXPECT_EQ(block_bytes(setup.block), block_bytes(block));
  for (int r = 0; r < 7; ++r) EXPECT_EQ(role_value(r), block.colourSet[r]) << r;
  EXPECT_EQ(screen.border, block.colourSet[COLOUR_BORDER]);
}

TEST_F(Colours, ARoleWithItsBlinkBitStaysInTheGrid) {
  block.colourSet[0] = 0x9F;
  // The cursor starts on 0x1F: one row down is 0x27.
  EXPECT_EQ(run_colours("Down Esc \"Д\""), 1);
  EXPECT_EQ(setup.block.colourSet[0], 0x27);
  EXPECT_NE(screen_row(23).find("║"), std::string::npos);
  EXPECT_EQ(screen_span(23, 30, 40), std::string(40, ' '));
}

TEST_F(Colours, PrintableCharacters) {
  ASSERT_NE(block.charKeyTable[8], KEY_PRINTABLE);
  ASSERT_EQ(block.charKeyTable['A'], KEY_PRINTABLE);
  // F9 on 0x08, F10 on "A" (column 4, row 1), F9 on 255 then F9 on 0.
  EXPECT_EQ(run_printable("Down Down Down Down Down Down Down Down F9 Up PgUp Right Right Right Right Down F10 "
                          "Ctrl+PgDn F9 F9 Esc \"Д\""),
            1);
  ConfigBlock want = block;
  want.charKeyTable[8] = KEY_PRINTABLE;
  want.charKeyTable['A'] = 0;
  want.charKeyTable[255] = KEY_PRINTABLE;
  want.charKeyTable[0] = KEY_PRINTABLE;
  EXPECT_EQ(block_bytes(setup.block), block_bytes(want));
  EXPECT_EQ(attr_at(14, 34), attr_alert);
  EXPECT_EQ(attr_at(7, 42), attr_normal);
  EXPECT_EQ(screen_span(7, 42, 1), "A");
  // Control codes show as their glyphs in their places, never as markers.
  EXPECT_EQ(screen_span(7, 34, 1) + screen_span(8, 34, 1) + screen_span(9, 34, 1) + screen_span(10, 34, 1) +
                screen_span(11, 34, 1) + screen_span(12, 34, 1),
            "☺☻♥♦♣♠");
  EXPECT_EQ(screen_span(7, 36, 1), "◄");
  EXPECT_EQ(screen_span(15, 6, 10), "Печатаемый");
}

TEST_F(Colours, NothingChangedAsksNothing) {
  EXPECT_EQ(run_printable("Down Right Esc \"Д\""), 0);
  EXPECT_EQ(kbd_script_left(), 1);
  harness_reset();
  EXPECT_EQ(run_colours("Esc \"Д\""), 0);
  EXPECT_EQ(kbd_script_left(), 1);
  // "Нет" after a change keeps the block as it was.
  harness_reset();
  EXPECT_EQ(run_printable("F9 Esc \"Н\""), 0);
  EXPECT_EQ(block_bytes(setup.block), block_bytes(block));
}

}  // namespace
