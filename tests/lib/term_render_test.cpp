// The renderer's bytes: what a change of the model costs, and that a small
// terminal fed those bytes ends up showing exactly the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "lib/display_table.h"
#include "lib/screen.h"
#include "lib/term.h"
#include "lib/term_cursor.h"
#include "lib/text.h"
#include "tests/support/harness.h"

namespace {

// Just enough of a VT terminal to check the renderer: cursor moves, SGR,
// scroll margins, line insert/delete, erase, cursor shape, UTF-8 text.
struct MiniTerminal {
  struct Cell {
    // A cell keeps the SGR parameters as text, so a comparison checks the exact sequence the
    // renderer chose and not just an equivalent look.
    char32_t glyph = U' ';
    std::string sgr = "0";
  };
  Cell cells[screen_rows][screen_cols];
  int row = 0, col = 0, top = 0, bottom = screen_rows - 1;
  std::string sgr = "0";
  bool cursor_visible = true;
  int cursor_style = 0;

  // Erased cells take the attributes in force, as on a terminal that erases with the background
  // colour. The renderer therefore has to repaint a row opened by a scroll unless these already
  // match the model.
  void blank_row(int r) {
    for (auto& c : cells[r]) c = Cell{U' ', sgr};
  }
  // Splits the parameters at ';' and acts on the final byte. "5;8" with H gives p = {5, 8, 0, 0}
  // and so row 4, column 7. A missing number reads as 0, which the moves and line counts below
  // treat as 1. Parameters after the fourth are ignored, which does no harm to SGR because case
  // 'm' stores the raw text.
  void csi(const std::string& params, char final) {
    int p[4] = {0, 0, 0, 0};
    int n = 0;
    std::string digits = params;
    bool priv = !digits.empty() && digits[0] == '?';
    if (priv) digits.erase(0, 1);
    for (char ch : digits) {
      if (ch == ';') ++n;
      else if (ch >= '0' && ch <= '9' && n < 4) p[n] = p[n] * 10 + (ch - '0');
    }
    switch (final) {
      case 'H': row = (p[0] ? p[0] : 1) - 1, col = (p[1] ? p[1] : 1) - 1; break;
      case 'J': ASSERT_EQ(p[0], 2); for (int r = 0; r < screen_rows; ++r) blank_row(r); break;
      // Setting the margins also homes the cursor, so the renderer cannot rely on its old position
      // after it.
      case 'r': top = params.empty() ? 0 : p[0] - 1; bottom = params.empty() ? screen_rows - 1 : p[1] - 1; row = col = 0; break;
      case 'M': case 'L': {
        // A terminal ignores line insert and delete outside the margins; failing here shows the
        // misplaced cursor at its source and not as a wrong picture later.
        ASSERT_GE(row, top);
        ASSERT_LE(row, bottom);
        int k = p[0] ? p[0] : 1;
        for (int i = 0; i < k; ++i) {
          if (final == 'M') {
            // Copying runs towards the source row, top down for M and bottom up for L, so that no
            // row is overwritten before it has been moved.
            for (int r = row; r < bottom; ++r) std::copy(cells[r + 1], cells[r + 1] + screen_cols, cells[r]);
            blank_row(bottom);
          } else {
            for (int r = bottom; r > row; --r) std::copy(cells[r - 1], cells[r - 1] + screen_cols, cells[r]);
            blank_row(row);
          }
        }
        col = 0;
        break;
      }
      // The new list replaces the old one and is not added to it. This models the terminal
      // correctly only while the renderer begins its lists with 0, as the expected strings further
      // down demand.
      case 'm': sgr = params.empty() ? "0" : params; break;
      case 'h': case 'l': if (priv && p[0] == 25) cursor_visible = final == 'h'; break;
      case 'q': cursor_style = p[0]; break;
      // Sequences outside this small set fail the test. The Linux console's cursor sequence ending
      // in c is one of them, which is why its test does not feed this terminal.
      default: FAIL() << "unexpected CSI " << params << final;
    }
  }
  // Handles one CSI sequence or one UTF-8 character per turn. The ASSERT macros return from the
  // function they stand in, so feed and csi must stay void, and a failure inside csi does not stop
  // feed by itself.
  void feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        if (bytes[i + 1] != '[') FAIL() << "unexpected ESC " << bytes[i + 1];
        size_t j = i + 2;
        std::string params;
        while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7E)) params.push_back(bytes[j++]);
        ASSERT_LT(j, bytes.size());
        // In "3 q" the blank is an intermediate byte and belongs to the command, not to its
        // parameter.
        if (!params.empty() && params.back() == ' ') params.pop_back();  // DECSCUSR
        csi(params, bytes[j]);
        i = j + 1;
        continue;
      }
      // Newline and carriage return are refused too: the renderer has to place text by cursor
      // moves alone.
      ASSERT_GE(c, 0x20) << "a raw control byte reached the terminal";
      char32_t cp = 0;
      int len = utf8_decode(bytes.data() + i, bytes.size() - i, cp);
      ASSERT_GT(len, 0) << "the terminal was sent bytes that are no UTF-8";
      i += static_cast<size_t>(len);
      ASSERT_LT(row, screen_rows);
      // After a glyph in the last column col is 80. That is allowed, but the next glyph needs a
      // move first, since wrapping is not modelled.
      ASSERT_LT(col, screen_cols) << "text written past the last column";
      cells[row][col++] = Cell{cp, sgr};
    }
  }
};

// The table swaps the lowest and highest of the three colour bits, because the attribute and ANSI
// number red and blue the other way round. For 0x1E the foreground is 14: bit 8 selects base 90
// and ansi[6] is 3, giving 93; the background 1 gives 44, so "0;93;44". Bit 0x80 is kept out of
// the background and adds ";5".
std::string colour_sgr(uint8_t attr) {
  static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string s = "0;" + std::to_string((attr & 8 ? 90 : 30) + ansi[attr & 7]) + ";" + std::to_string(40 + ansi[(attr >> 4) & 7]);
  if (attr & 0x80) s += ";5";
  return s;
}

// Every cell of the model shows its glyph in its colours.
void expect_terminal_shows_model(const MiniTerminal& t) {
  for (int r = 0; r < screen_rows; ++r)
    for (int c = 0; c < screen_cols; ++c) {
      uint16_t cell = screen.cells[r * screen_cols + c];
      ASSERT_EQ(t.cells[r][c].glyph, display_glyph(static_cast<uint8_t>(cell))) << "row " << r << " col " << c;
      ASSERT_EQ(t.cells[r][c].sgr, colour_sgr(static_cast<uint8_t>(cell >> 8))) << "row " << r << " col " << c;
    }
}

// The shadow is the renderer's record of what the terminal shows, and term is what it really
// shows. Both live through a whole test, so each render tests a step from the previous frame.
// Resetting one without a full repaint of the other would compare unrelated pictures.
struct RenderTest : ::testing::Test {
  TermShadow shadow{};
  MiniTerminal term;
  void SetUp() override { harness_reset(); }
  // Returns the bytes of one frame after feeding them to the terminal, so a test can check both
  // their cost and their effect. MiniTerminal's colour check does not apply to mono output.
  std::string render(bool mono = false) {
    std::string out;
    term_render(screen, shadow, mono, out);
    term.feed(out);
    return out;
  }
  // The letter depends on r + c, so neighbouring rows differ in each column. A row moved by the
  // wrong distance is then visible, and repainting in place of scrolling costs a full row of
  // bytes.
  void fill_rows() {
    for (int r = 0; r < screen_rows; ++r)
      for (int c = 0; c < screen_cols; ++c) vid_put_cell(make_cell(static_cast<uint8_t>('A' + (r + c) % 26), 0x1F), video_offset(r, c));
  }
};

TEST_F(RenderTest, FirstFramePaintsEverythingThenNothingIsResent) {
  vid_text(3, 5, "Привет, ╔═╗ ≥≤÷"_t, 0x1E);
  std::string first = render();
  expect_terminal_shows_model(term);
  EXPECT_EQ(render(), "");  // nothing changed, nothing sent
}

TEST_F(RenderTest, TypedCharacterIsAHandfulOfBytes) {
  fill_rows();
  render();
  vid_put_cell(make_cell(0xE0, 0x1F), video_offset(10, 40));  // р
  cur_set(10, 41);
  std::string out = render();
  expect_terminal_shows_model(term);
  // The limit has room for a cursor move, the attributes, one two-byte letter and the final cursor
  // position, but not for a repainted row.
  EXPECT_LE(out.size(), 40u) << out;
  EXPECT_NE(out.find("\xd1\x80"), std::string::npos);
}

TEST_F(RenderTest, OneLineScrollIsAScrollSequenceAndOneRow) {
  struct Case { int top, bottom; bool up; };
  for (Case k : {Case{0, 24, true}, Case{0, 24, false}, Case{2, 20, true}, Case{2, 20, false}}) {
    SCOPED_TRACE(::testing::Message() << k.top << "-" << k.bottom << (k.up ? " up" : " down"));
    harness_reset();
    // harness_reset replaces the model behind the renderer's back; an empty shadow makes the next
    // render paint the whole screen, including what the previous case left in term.
    shadow = TermShadow{};
    fill_rows();
    render();
    if (k.up) vid_scroll_up(k.top, 0, k.bottom, 79, 1, 0x1F);
    else vid_scroll_down(k.top, 0, k.bottom, 79, 1, 0x1F);
    vid_text(k.up ? k.bottom : k.top, 0, "новая строка"_t, 0x1F);
    std::string out = render();
    expect_terminal_shows_model(term);
    EXPECT_NE(out.find(k.up ? "M" : "L"), std::string::npos) << out;
    // Eighty cells of at most two bytes plus 60 bytes of control sequences make 220. Repainting
    // rows 2 to 20 would take at least 19 * 80 = 1520.
    EXPECT_LT(out.size(), 80u * 2 + 60) << "more than one row was sent";
  }
}

TEST_F(RenderTest, ScrollInsideAFrameIsStillALineScroll) {
  fill_rows();
  for (int r = 0; r < screen_rows; ++r) {
    // The edge cells are the same on all rows, so moving whole lines leaves columns 0 and 79
    // looking unchanged. That is what lets the renderer use a line scroll for a rectangle covering
    // just columns 1 to 78.
    vid_put_cell(make_cell(0xC7, 0x1B), video_offset(r, 0));
    vid_put_cell(make_cell(0xC7, 0x1B), video_offset(r, 79));
  }
  render();
  vid_scroll_up(1, 1, 23, 78, 1, 0x1F);
  std::string out = render();
  expect_terminal_shows_model(term);
  EXPECT_LT(out.size(), 80u * 2 + 60) << out;
}

TEST_F(RenderTest, PartialWidthScrollAndOverflowFallBackToTheDiff) {
  fill_rows();
  render();
  // Whole-line sequences would also move the cells left of column 10 and right of column 60, so
  // here the changed cells have to be sent.
  vid_scroll_up(5, 10, 15, 60, 2, 0x71);
  render();
  expect_terminal_shows_model(term);
  // More scrolls than the log can hold between two frames. The renderer cannot replay them and
  // must compare cells, then clear both the log and the flag for the next frame.
  for (int i = 0; i < 20; ++i) vid_scroll_down(0, 0, 24, 79, 1, 0x1F);
  ASSERT_TRUE(screen.scrolls_overflowed);
  render();
  expect_terminal_shows_model(term);
  EXPECT_EQ(screen.scroll_count, 0);
  EXPECT_FALSE(screen.scrolls_overflowed);
}

TEST_F(RenderTest, RandomChangesAlwaysLeaveTheTerminalShowingTheModel) {
  // The fixed seed makes a failing frame come back on the next run of the same build.
  std::mt19937 rng(1234);
  render();
  for (int frame = 0; frame < 300; ++frame) {
    int ops = static_cast<int>(rng() % 6);
    for (int o = 0; o < ops; ++o) {
      // Keeps top <= bottom <= 24: with top 20 the added part is 0 to 4. The count of lines may be
      // 0 or exceed the height of the rectangle, which is wanted here.
      int top = static_cast<int>(rng() % 25), bottom = top + static_cast<int>(rng() % (25 - top));
      int lines = static_cast<int>(rng() % 4);
      bool wide = rng() % 2;
      int left = wide ? 0 : static_cast<int>(rng() % 80), right = wide ? 79 : left + static_cast<int>(rng() % (80 - left));
      switch (rng() % 4) {
        case 0: vid_scroll_up(top, left, bottom, right, lines, static_cast<uint8_t>(rng())); break;
        case 1: vid_scroll_down(top, left, bottom, right, lines, static_cast<uint8_t>(rng())); break;
        // Two of the four draws land here, so cell writes come up about as often as scrolls. A run
        // of up to 89 cells starts at column 0 and can spill into the next row; offsets step by 2
        // because a cell is two bytes.
        default:
          for (int k = 0, n = static_cast<int>(rng() % 90); k < n; ++k)
            vid_put_cell(static_cast<uint16_t>(rng()), video_offset(top, 0) + 2 * k);
      }
    }
    if (rng() % 10 == 0) screen.repaint_all = true;
    cur_set(static_cast<int>(rng() % 25), static_cast<int>(rng() % 80));
    render();
    expect_terminal_shows_model(term);
    // A fatal failure in the helper leaves just the helper. Without this check the loop would
    // report the same damage for the remaining frames.
    if (HasFatalFailure()) return;
  }
}

TEST_F(RenderTest, AttributesBecomeSgr) {
  struct Case { uint8_t attr; bool mono; const char* sgr; };
  const Case cases[] = {
      {0x1F, false, "\x1b[0;97;44m"},   {0x1E, false, "\x1b[0;93;44m"}, {0x71, false, "\x1b[0;34;47m"},
      {0x9C, false, "\x1b[0;91;44;5m"}, {0x1B, false, "\x1b[0;96;44m"}, {0x1D, false, "\x1b[0;95;44m"},
      {0x07, false, "\x1b[0;37;40m"},   {0x46, false, "\x1b[0;33;41m"},
      {0x07, true, "\x1b[0m"},          {0x0F, true, "\x1b[0;1m"},      {0x70, true, "\x1b[0;7m"},
      {0x01, true, "\x1b[0;4m"},        {0x09, true, "\x1b[0;4;1m"},    {0x8F, true, "\x1b[0;1;5m"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(k.attr) << (k.mono ? " mono" : " colour"));
    // An empty shadow for each case forces the cell to be painted, so its SGR has to appear
    // directly before the x.
    TermShadow s{};
    screen_clear_model();
    vid_put_cell(make_cell('x', k.attr), video_offset(0, 0));
    std::string out;
    term_render(screen, s, k.mono, out);
    EXPECT_NE(out.find(std::string(k.sgr) + "x"), std::string::npos) << out;
  }
}

TEST_F(RenderTest, MonoBlackOnBlackShowsNothing) {
  vid_put_cell(make_cell('S', 0x00), video_offset(0, 0));
  std::string out;
  term_render(screen, shadow, true, out);
  // Taken as plain mono text the letter would become readable, so it must not reach the terminal
  // at all.
  EXPECT_EQ(out.find('S'), std::string::npos);
}

TEST_F(RenderTest, CursorShapesAndPlace) {
  struct Case { int kind, row, col; const char* expect; };
  const Case cases[] = {
      {1, 4, 7, "\x1b[?25h\x1b[3 q\x1b[5;8H"}, {2, 0, 0, "\x1b[?25h\x1b[5 q\x1b[1;1H"},
      {3, 24, 79, "\x1b[?25h\x1b[1 q\x1b[25;80H"},
      {1, 25, 0, "\x1b[?25l"},  // off the screen: hidden
      {2, 5, 5, "\x1b[?25h\x1b[5 q\x1b[6;6H"}, {0, 3, 3, "\x1b[?25l"},
  };
  // Paints the screen with the cursor hidden, so that the frames below consist of cursor sequences
  // alone.
  cur_shape(0);
  render();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    cur_set(k.row, k.col);
    cur_shape(k.kind);
    // Coming from hidden, or with a new shape, the order is show, shape, place. Places are sent
    // counting from 1: row 4, column 7 becomes 5;8. A hidden cursor gets no move.
    EXPECT_EQ(render(), k.expect);
    EXPECT_EQ(render(), "");
  }
  cur_shape(1);
  cur_set(1, 1);
  render();
  cur_set(2, 2);
  EXPECT_EQ(render(), "\x1b[3;3H");  // a move alone is only the move
}

TEST_F(RenderTest, LinuxConsoleGetsItsOwnCursorSizes) {
  // This switch lives outside the shadow and outlasts the test, so it is turned off at the end. An
  // ASSERT added in between could return before that and change the cursor bytes in later tests.
  term_render_linux_cursor(true);
  struct Case { int kind; const char* expect; };
  const Case cases[] = {{1, "\x1b[?25h\x1b[?2c"}, {2, "\x1b[?25h\x1b[?4c"}, {3, "\x1b[?25h\x1b[?6c"}, {0, "\x1b[?25l\x1b[?1c"}};
  std::string out;
  cur_shape(0);
  term_render(screen, shadow, false, out);
  for (const Case& k : cases) {
    cur_shape(k.kind);
    out.clear();
    term_render(screen, shadow, false, out);
    // Compares the beginning only, as the cursor position may follow.
    EXPECT_EQ(out.substr(0, std::strlen(k.expect)), k.expect) << k.kind;
    EXPECT_EQ(out.find(" q"), std::string::npos);
  }
  term_render_linux_cursor(false);
}

TEST(GlyphTable, EveryNamedGlyphHasItsCodePoint) {
  struct Case { uint8_t byte; const char* utf8; };
  const Case cases[] = {
      {0x18, "↑"}, {0x19, "↓"}, {0x1A, "→"}, {0x1B, "←"},
      {0xC9, "╔"}, {0xCD, "═"}, {0xD7, "╗"}, {0xC7, "║"}, {0xC8, "╚"}, {0xD8, "╝"}, {0xCC, "╠"},
      {0xC6, "╣"}, {0xC4, "─"}, {0xDA, "┌"}, {0xCF, "┐"}, {0xD3, "│"}, {0xC0, "└"}, {0xD9, "┘"},
      {0xF2, "≥"}, {0xF3, "≤"}, {0xF6, "÷"}, {'A', "A"}, {0x20, " "},
  };
  for (const Case& k : cases) {
    std::string out;
    append_glyph_utf8(k.byte, out);
    EXPECT_EQ(out, k.utf8) << std::hex << int(k.byte);
  }
  const char* capitals = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
  const char* small = "абвгдежзийклмнопрстуфхцчшщъыьэюя";
  for (int i = 0; i < 32; ++i) {
    std::string cap, sm, mik;
    append_glyph_utf8(static_cast<uint8_t>(0x80 + i), cap);
    // The small letters lie in two runs: i = 15 is 0xAF, i = 16 jumps to 0xE0. The index into the
    // strings is 2 * i because each of these letters takes two bytes in UTF-8. The second half
    // also exists at 0xB0, and both places must give the same letter.
    append_glyph_utf8(static_cast<uint8_t>(i < 16 ? 0xA0 + i : 0xE0 + i - 16), sm);
    EXPECT_EQ(cap, std::string(capitals + 2 * i, 2));
    EXPECT_EQ(sm, std::string(small + 2 * i, 2));
    if (i >= 16) {
      append_glyph_utf8(static_cast<uint8_t>(0xB0 + i - 16), mik);
      EXPECT_EQ(mik, sm);
    }
  }
  for (int b = 0; b < 256; ++b) {  // no byte reaches the terminal as a control character
    std::string out;
    append_glyph_utf8(static_cast<uint8_t>(b), out);
    ASSERT_FALSE(out.empty());
    EXPECT_GE(static_cast<unsigned char>(out[0]), 0x20) << b;
    EXPECT_NE(static_cast<unsigned char>(out[0]), 0x7F) << b;
  }
}

}  // namespace
