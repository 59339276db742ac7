// TR-ADDR: the program's state and its operations, each started from the
// main menu and returning to it.
#pragma once
#include <cstdint>

enum : int { arrayNameMax = 8 };

// The array worked on: the first argument, used as it stands.
extern char arrayName[arrayNameMax + 1];

int addrMain(int argc, char** argv);
// The start: arguments checked (0, or the exit code before the screen is
// touched), colours taken, the screen set up.
int addrStart(int argc, char** argv);
void drawMainMenu();
// Runs the operation of a main-menu key (Escape leaves the program).
void mainMenuKey(uint16_t key);
// The program's key read (kbd_get); a watcher, when set, sees the screen
// before each read (in-process tests take their pictures there).
uint16_t addrKey();
// The same for the plain key wait (kbd_wait) of menus and warnings.
uint16_t addrWait();
extern void (*addrKeyWatch)();
// Leaves the program: screen reset, the edit cursor, exit code 0.
[[noreturn]] void addrLeave();
// Shows a message of the store (addr_message) in a message box; nothing for 0
// and for a cancelled step.
void showResult(int result);
// Every message of the program goes through here to its message box; a
// watcher, when set, is told the text first (tests).
void addrMessage(const char* text);
extern void (*addrMessageWatch)(const char* text);

// The form designer: 1 when the form was saved, −1 otherwise; mode 0 new, 1 change.
int designer(int mode);
// Data maintenance: the records stepped through, searched, added, corrected, deleted.
void maintain();
// The transfer of every record into another array, field by field of the same name.
void transfer();
// List printing: the selected records as a table on the printer.
void print_list();
