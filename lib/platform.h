// Start and end of a program on the platform: the terminal, signals, the exit
// routine every way out goes through.
#pragma once
#include <csetjmp>

// Opens the controlling terminal for a full-screen program: raw mode, the
// alternate screen, key encodings, signal handlers that restore the terminal.
// A terminal smaller than 80 × 25 (or none) prints a clear message on standard
// error and returns a negative value; nothing is drawn then.
int platform_start();
// Restores the terminal as it was (idempotent); called by every way out.
void platform_stop();
// Ends the program: platform_stop, then exit with the code. Every program's
// common exit routine calls it after its own clean-up.
[[noreturn]] void platform_exit(int code);
// In-process tests: while a trap is set, platform_exit ends no process but
// keeps the code in platform_exit_code and jumps to the trap (setjmp gives 1).
extern std::jmp_buf* platform_exit_trap;
extern int platform_exit_code;
// A program's own clean-up (its work files) for the ways out through a signal:
// run first in the handler, so it must be async-signal-safe.
void platform_set_signal_cleanup(void (*cleanup)());
// The terminal is gone for good (a hang-up that arrived as no signal): the
// program's clean-up runs and it ends as a hang-up would end it.
[[noreturn]] void platform_hangup();
// True while the terminal is in use (false in in-process tests: headless).
bool platform_has_terminal();

// Hands the terminal to a child (normal mode, main screen) and takes it back
// afterwards, repainting the whole screen.
void platform_suspend();
void platform_resume();
// Takes the terminal back after a command whose output the user is to read: the
// child's output stays on view until the program next changes the screen.
void platform_resume_showing_output();

// Sends the changed cells of the screen model to the terminal (nothing when headless).
void screen_flush();
// One audible bell: the screen flushed, then one BEL; counted in bell_count.
void platform_bell();
// Bells rung since the start (tests count them).
extern int bell_count;
