// Two-column printing: every other page is recorded into the work file
// "PAGE.$$$" and printed beside the next one.
#pragma once
#include <cstdint>

#include "print/print_layout.h"

// The second column's start (the manner 1–126), else 0.
int twoColumnStart();
// Two-column manner on printer or file output.
bool twoColumnsOn();
// The current page is printed in the second column, beside a recorded one.
bool pairOpen();

// At a page start from the first page of the range on: records this page or
// prints it beside the recorded one. 0 or −1 (message 1 shown).
int twoColumnPageStart();
int recordMove(int position);
int recordLine(int position, const char* text, int len, const AttrRange* ranges, int count);
int recordPageEnd();
// Moves the paper of a printed page from `from` to `to` (the top-of-page rule
// applied), printing the recorded lines above `to` first and assembling those
// at `to` into the line buffers.
int pairAdvance(int from, int to);
// The rest of the recorded page, before the page feed.
int pairFinish();
// A recorded page without a partner, printed alone at the end of a copy.
int printLonePage();
// Closes and deletes the work file.
int closeWorkFile();
void twoColumnsReset();  // at the start of a copy
