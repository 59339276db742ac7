// Child processes.
#pragma once

// Runs a program (a DOS name, or a host path starting with '/') with its
// command tail split at blanks into arguments, executed directly, never through
// a shell. Its working directory is the host directory of the DOS current
// directory; the handed-over block descriptor (handover_publish) is inherited by
// this child only. The terminal is handed over in its normal mode, with its
// foreground given to the child's own process group, and taken back however the
// child ended; a child stopped meanwhile is resumed (and told so). Returns the child's exit code (128 + the signal for one killed by a
// signal), 127 when it cannot be started.
int proc_run(const char* program, const char* tail);
// Runs the user's own command text through the command processor (COMSPEC when
// it names an executable, else /bin/sh; "/C" becomes "-c"); an empty text starts
// it interactively. Same terminal and signal handling as proc_run, except that
// the command gets no block descriptor and after a command the child's output
// stays on view until the screen changes.
int proc_command(const char* text);
// The BIOS equipment word as the display test reads it: bits 4–5 both set for
// the monochrome adapter (TARVEL_DISPLAY=mono).
int equipment_word();
