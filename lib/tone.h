// The speaker tone of every program: the terminal's bell, then a wait of the
// given number of ticks of the BIOS tick counter.
#pragma once

// A frequency of 0 gives no tone, 0 ticks no wait. The wait reads no key: keys
// typed meanwhile stay in the keyboard's queue for whoever reads next (a
// program that drops them, as the shell does before reading the key that
// clears its message, flushes them itself).
void tone(int frequency, int ticks);

// Notes played one after the other. The terminal has one bell and no pitch, so
// a tune rings it once and takes the ticks of all its notes.
struct ToneNote { int frequency, ticks; };
void tone_notes(const ToneNote* notes, int count);
