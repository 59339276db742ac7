// Start and end of a program on the platform: the terminal, signals, the exit
// routine every way out goes through.
#pragma once
#include <sys/types.h>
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
// The program's own way out when its terminal is gone: a terminal read that
// reports its end, a terminal write that fails with EIO, or SIGHUP/SIGTERM. The
// handlers only note the signal; the routine runs in the program's own flow
// (the key wait or poll, or the flush whose write failed), never in a handler.
// While it runs the terminal counts as gone: nothing is drawn, a key wait
// answers Escape, a poll finds no key. After it returns the process ends as a
// hang-up ends it: the signal clean-up (work files), the terminal restored as
// far as it still can be, the signal's own end (SIGHUP when none came). With no
// routine set, SIGHUP and SIGTERM end the program at once, as the other signals do.
void platform_set_hangup_routine(void (*routine)());
// The process group of a child that has the terminal (0: none). A SIGHUP or
// SIGTERM that reaches this program meanwhile is passed on to that group, and
// this program ends as a hang-up once the child has ended.
void platform_set_child_group(pid_t group);
// What the SIGHUP/SIGTERM handler does, for in-process tests: notes the hang-up
// so that the next key wait, poll or flush starts the way out.
void platform_hangup_arrived(int sig);
// Starts the way out if the terminal is gone or a hang-up was noted; called by
// every wait and poll of the keyboard and by screen_flush.
void platform_check_hangup();
// True from the start of the way out to the process's end.
bool platform_hanging_up();
// The way out for a hang-up, at once (the routine, the clean-up, the end). In
// an in-process test (a trap set) it jumps to the trap with 128 + the signal.
[[noreturn]] void platform_hangup();
// True while keys are held back because the terminal is smaller than 80 × 25.
bool platform_too_small();
// True while the terminal is in use (false in in-process tests: headless).
bool platform_has_terminal();
// The terminal's descriptor while the program holds it (also while a child
// has it), for handing its foreground to a child; −1 when headless.
int platform_terminal_fd();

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
