// The speaker tone of every program: the terminal's bell, then a wait of the
// given number of changes of the tick counter.
#pragma once

// A frequency of 0 gives no tone, 0 ticks no wait. Keys typed meanwhile stay
// in the keyboard's queue.
void tone(int frequency, int ticks);
