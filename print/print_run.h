// A print run as the dialogue starts it (F7): output opened, the copies
// printed, output closed.
#pragma once

// At program start, after the block is copied: description defaults, the
// dialogue's start values, the layout reset.
void printEngineStart();
// One run over the document with printJob's settings: 0, PRINT_STOP when the
// page range ended the last copy, −1 after an error or an interruption (its
// message already shown). The key bar shows the run bar while it prints.
int printRun();
// The copies of one run on an output already open; `followingRun` (later
// address records) waits for F2 before every copy.
int printCopies(bool followingRun);
