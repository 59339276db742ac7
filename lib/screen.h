// The 80 × 25 text screen: a cell model the programs write, with the video
// services they use on it. The terminal renderer (lib/term_render) sends the
// changes to the terminal; in-process tests read the model directly.
#pragma once
#include <cstdint>

inline constexpr int screen_rows = 25;
inline constexpr int screen_cols = 80;

// A cell holds the character in its low byte and the attribute in its high byte.
constexpr uint16_t make_cell(uint8_t ch, uint8_t attr) { return static_cast<uint16_t>(ch | (attr << 8)); }
// The video offset of a cell: row × 160 + col × 2.
constexpr int video_offset(int row, int col) { return row * 160 + col * 2; }

// A scroll of a rectangle, kept so the renderer can scroll the terminal too
// instead of repainting. lines > 0 scrolls up, < 0 down.
struct ScrollNote {
  int top, left, bottom, right, lines;
  uint8_t attr;
};

struct ScreenModel {
  uint16_t cells[screen_rows * screen_cols];
  uint8_t border;          // border colour 0–15
  int cursor_row, cursor_col;
  int cursor_kind;         // 1 edit shape, 2 insert shape, 3 full block, 0 hidden
  ScrollNote scrolls[16];  // scrolls since the renderer last looked
  int scroll_count;
  bool scrolls_overflowed;  // too many to replay: the renderer diffs instead
  bool repaint_all;         // the terminal's contents are unknown (after a child)
};

extern ScreenModel screen;

// Display kind and field-editor mode (16-bit flags, one per program).
extern uint16_t colour_display;
extern uint16_t insert_mode;

// The six attribute roles.
extern uint16_t attr_normal, attr_bright, attr_hint, attr_alert, attr_frame, attr_box;
// Sets the six roles to their defaults for the display kind.
void attr_defaults();

void vid_put_cells(const uint16_t* source, int count, int offset);
void vid_put_byte(uint8_t byte, int offset);
void vid_put_cell(uint16_t cell, int offset);
void vid_get_cells(uint16_t* destination, int count, int offset);
uint8_t vid_get_byte(int offset);
uint16_t vid_get_cell(int offset);

// Video BIOS scroll (functions 6 and 7): the rectangle moves up or down by
// `lines` (0 clears it), the freed rows filled with blanks in `attr`.
void vid_scroll_up(int top, int left, int bottom, int right, int lines, uint8_t attr);
void vid_scroll_down(int top, int left, int bottom, int right, int lines, uint8_t attr);
void vid_set_border(uint8_t colour);

void cur_set(int row, int col);
// 1 edit shape, 2 insert shape, 3 the full block, any other kind hidden.
void cur_shape(int kind);

// The bell: one BEL to the terminal (counted in tests).
void beep();
// Border colour 0, the whole screen cleared with attribute 0x07.
void scr_reset();

// Writes a text with marker bytes 0x01–0x04 at (row, col) starting in `attr`;
// returns the column after the last cell written. Cut at column 79.
int vid_text(int row, int col, const char* text, uint8_t attr);

// Clears the model (blanks in attribute 0x07) and forgets pending scrolls.
void screen_clear_model();
