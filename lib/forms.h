// The forms library of TR-ADDR, TR-ARCH and TR-SETUP: a shadow copy of the
// screen and one pop-up window, double-framed boxes, the main screen frame,
// message and yes/no boxes, a one-line field editor, a path input and test.
// Everything drawn through it is kept in the shadow `scr`, so a pop-up is taken
// away by copying the shadow back.
#pragma once
#include <cstdint>

// A rectangle of cells with its own cell rows: cell (i, j) lies in line[i][j]
// and shows at screen row y + i, column x + j.
struct Window {
  int16_t x, y;
  int16_t rows, cols;
  uint16_t* line[25];  // 80 cells each, character low, attribute high
};

extern Window scr;  // the shadow of the whole screen
extern Window pop;  // the pop-up; every win_box on it sets its place anew

// The three title texts scr_frame writes on row 1 (package, version, maker);
// a program may point them at its own.
extern const char* title_package;
extern const char* title_version;
extern const char* title_maker;

// The program's exit routine, run by input_path on Ctrl+C. Unset: the screen is
// reset and the program ends through platform_exit(0). A hook that returns
// lets input_path end as on Escape.
extern void (*forms_exit_routine)();

// ---- Set-up ----
void scr_init();

// ---- Drawing into a window only ----
void win_box(Window* w, int row, int col, int rows, int cols, int frame_attr);
void win_put_cell(int ch, Window* w, int row, int col, int attr);
void win_put_text(const char* text, Window* w, int row, int col, int attr);
void win_blank(Window* w, int row1, int col1, int row2, int col2, int attr);
void sep_line(int row);

// ---- Drawing into a window and onto the screen ----
void win_show_text(const char* text, Window* w, int row, int col, int attr);
void win_set_attr(Window* w, int row, int col1, int col2, int attr);
void win_show_char(int ch, Window* w, int row, int col);
void win_show_cell(int ch, Window* w, int row, int col, int attr);
void scr_blank(Window* w, int row1, int col1, int row2, int col2, int attr);
void sep_line_show(int row);
void side_line_show(int row);
void win_show(const Window* w);
void pop_hide();

// ---- Screen layout ----
void scr_frame(int top, int bottom);
void scr_scroll_up(int lines, int top, int left, int bottom, int right, int attr);
void scr_scroll_down(int lines, int top, int left, int bottom, int right, int attr);

// ---- Dialogues ----
void msg_box(const char* text);
int ask_yes_no(const char* question);
int yes_no_key();

// ---- Input ----
typedef int (*CharTest)(int ch, int pos);
// Edits buffer (at most maxlen characters and a NUL) in a field of width cells;
// returns the key of exit_keys (a list ended by 0) that ended the editing.
uint16_t edit_field(char* buffer, int maxlen, int width, Window* w, int row, int col, int attr,
                    CharTest accept, const uint16_t* exit_keys);
// Reads a DOS path of at most 64 characters (buffer of 65): its length, 0 for
// Enter without a name character, −1 for Escape (buffer empty).
int input_path(char* buffer, Window* w, int row, int col, int attr);

enum : int {
  PATH_WILDCARDS = 1,  // the last name may hold * and ?
  PATH_EXTENSION = 2,  // the last name may have an extension
  PATH_DRIVE = 4,      // a drive prefix of an existing drive
  PATH_DIRS = 8,       // directory parts ending in '\'
  PATH_ASCII = 16,     // codes 0x7F and above refused too (the shell's rule)
};
int path_ok(const char* name, int flags);

// Character tests for edit_field.
int ok_printable(int ch, int pos);
int ok_digit(int ch, int pos);
int ok_signed(int ch, int pos);
int ok_mask(int ch, int pos);
int ok_real(int ch, int pos);
int ok_real_signed(int ch, int pos);
int ok_letter(int ch, int pos);
int ok_path_char(int ch, int pos);
int ok_name_char(int ch, int pos);
int ok_any(int ch, int pos);
int ok_date(int ch, int pos);
int ok_minus(int ch, int pos);

// Visible text cut to at most `limit` visible characters (markers kept), into
// out of out_size bytes; for boxes that must fit the screen.
void text_cut_visible(const char* text, int limit, char* out, int out_size);
