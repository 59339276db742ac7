// TARMENU: the menu the user starts, its form, the start of the other
// programs, the directory listing and the DOS file functions.
#pragma once
#include <cstdint>

#include "lib/keys.h"
#include "shell/config_block.h"

// Keys as wait_key returns them: the character code, or scan code × 256 for
// keys without a character (so the function and cursor keys keep their KEY_* codes).
enum : uint16_t { SK_ENTER = 0x0D, SK_ESC = 0x1B, SK_BACKSPACE = 0x08 };

// Longest values of the form's fields.
enum : int { NAME_LEN = 12, ARRAY_LEN = 8, DIR_FIELD_LEN = 51 };

struct Shell {
  ConfigBlock* block;  // the live block, published to the children
  ConfigBlock own;     // used when publishing fails (children then get no address)
  char input_name[NAME_LEN + 1];   // "Входной файл:"
  char output_name[NAME_LEN + 1];  // "Выходной файл:"
  char array_name[ARRAY_LEN + 1];  // "Имя:"
  int start_drive;                 // 0 = A
  char start_dir[CONFIG_PATH_SIZE];
  uint16_t menu_mask;  // bit 0 = F1 … bit 9 = F10
  bool message_shown;  // a message stands on row 19
  const char* last_message;  // the text of the last one
  int band_head, band_tail;
  int field;              // the field being edited, 0–7
  bool enter_terminates_only;  // while the DOS functions run
};

extern Shell shell;

// ---- Start, loop, exit (shell_start.cpp) ----
// The whole program: its directory found, the menu until F10, the exit
// routine. It never returns: every way out is shell_exit.
int tarmenuMain(int argc, char** argv);
// Everything after locate_program_dir: display, attribute roles, start drive
// and directory, the directory checks, the first screen.
void shell_start(const ConfigBlock* block);
// The main loop; returns on F10.
void shell_run();
// The exit routine without the end of the process: screen reset, the start
// drive and directory current again.
void shell_finish();
// The one way out of the shell: shell_finish once the screen was set up, then
// platform_exit with the code.
[[noreturn]] void shell_exit(int code);

// ---- Screen (shell_screen.cpp) ----
int form_column();  // c: where the form's fields begin
void draw_all();
void draw_header();  // clears the whole screen first
void draw_form();
void draw_menu();
void draw_dos_menu();
void show_document_flag();
void show_text_dir();
void show_array_dir();
void show_names();
void show_array_name();
void header_step();  // one step of the header animation
void update_mask();  // recomputes the mask and redraws the menu when it changed
// A message on row 19 at `col` in attr_alert, with the bell; it stays until the next key.
void shell_message(const char* text, int col);
// Writes a text (no markers) as cells at (row, col), `count` cells padded with blanks.
void put_field(int row, int col, const char* text, int count, uint8_t attr);
void clear_rows(int row1, int row2);

// ---- Keys and fields (shell_keys.cpp, shell_fields.cpp) ----
uint16_t wait_key();
void bell();  // the shell's bell: 190 Hz for 3 ticks
bool is_terminator(uint16_t key);
uint16_t line_edit(char* text, int max_len, int row, int col, bool upper);
uint16_t yes_no_field(int row, int col);
uint16_t drive_field(int row, int col);
// Edits field f of the form by its kind and applies the value; returns the key that ended it.
uint16_t edit_form_field(int f);
// The full directory name of a block directory ("E:\TEXTS"); −1 when the field is broken.
int dir_name(const ConfigDir& d, char* out, int size);
// Makes a block directory current on its drive (without selecting the drive).
int enter_dir(const ConfigDir& d);

// ---- Children (shell_child.cpp) ----
// Starts name.EXE from programDir with the tail and the address of the part;
// 0 when the child ran, 1 when it could not be started (message shown).
int start_child(const char* name, const char* args, ConfigPart part);
// The command tails of the menu's keys (without the address), for F1–F6, F9.
void child_tail(uint16_t key, char* out, int size);
// Runs the menu key's child as the main loop does (F5 in arrayDir).
int run_menu_child(uint16_t key);

// ---- Listing and DOS functions (shell_listing.cpp, shell_dos.cpp) ----
void list_directory();
void dos_functions();
// Absolute DOS path of a typed name: drive, ':', '\', the current directory, the rest.
int full_path(const char* name, char* out, int size);
// Copy and delete, as the DOS functions run them (messages on row 19).
void copy_files(const char* source, const char* destination);
void delete_files(const char* name);
