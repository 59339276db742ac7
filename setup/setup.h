// TR-SETUP: the set-up program's state and the units that share it.
#pragma once
#include <cstdint>

#include "shell/config_block.h"

struct Setup {
  ConfigBlock block;   // the copy being edited; reaches the shell only on installing
  SetupLink link;      // the way back to the shell's memory
  int changes;         // the sum of the sections' results
  uint8_t border;      // the border colour in use
  uint8_t* fileBuffer; // kept for the whole run
};
extern Setup setup;

int setupMain(int argc, char** argv);
// Ends the program through the common exit routine.
[[noreturn]] void setup_exit(int code);

// A section, called from the main menu: 1 when it changed the block copy.
typedef int (*SetupSection)();
// F1–F8 in order; a null entry is not there yet and its key rings the bell.
// Tests may put their own in a place.
extern SetupSection setupSections[8];

// The set-up screen with " Установка " and a section's title on row 3, drawn
// into scr and shown.
void section_screen(const char* title);
// The attribute roles in use and the border, in the order of a colour set.
uint8_t role_value(int role);
void set_role_value(int role, uint8_t value);

// A key as a table index: a character 1–255 for charKeyTable, or a scan code
// × 256 for extKeyTable (keypad * - + always by their scan codes).
uint16_t read_table_key();
// The same index of a key code already read.
uint16_t table_key(uint16_t key);
// "<name>" of such a key in attr_bright, cell by cell; the column after it.
int show_key_name(uint16_t key, int row, int col);
// The name's bytes (without the brackets), for show_key_name; its length.
int key_name_bytes(uint16_t key, uint8_t* out, int out_size);

// Shows a KOI-7 text converted to the display's letters, cell by cell; a
// carriage return shows as ◄─┘. The column after it.
int show_koi7(const char* koi7, int row, int col, int attr);
int koi7_visible_length(const char* koi7);

int colours();
int printable_characters();
int editor_commands();
int printer_section();
int document_parameters();
// The first of F5's checks that the fourteen words of docParams fail: its
// message, and in *field the form's field to go back to; nullptr when all hold.
const char* document_check(const uint8_t* words, int* field);
int print_parameters();
int disk_placement();
int other_settings();

// The printer dialogue's two readers, with the interrupt and terminator keys
// it chose (full key codes).
struct PrinterSequence;
// A command typed at the end of the prompt (column 2 of the row): 0, or −1
// for the interrupt key.
int ask_sequence(const char* prompt, int row, PrinterSequence* out);
// 1 for "Да", 0 for "Нет", or the interrupt key; other keys ring the bell.
int ask_yes_no_or_interrupt();
