// A print run as the dialogue starts it (F7): output opened, the copies
// printed, output closed.
#pragma once

// At program start, after the block is copied: description defaults, the
// dialogue's start values, the layout reset.
void printEngineStart();
// A record of the address array could not be read: the program ends.
enum : int { RUN_ARRAY_FAILED = -2 };

// One run over the document with printJob's settings: 0, PRINT_STOP when the
// page range ended the last copy, −1 after an error or an interruption (its
// message already shown), RUN_ARRAY_FAILED. With an address array open, the
// selection dialogue comes first and the document prints once per selected
// record. The key bar shows the run bar while it prints.
int printRun();
// The copies of one run on an output already open; `followingRun` (later
// address records) waits for F2 before every copy.
int printCopies(bool followingRun);
