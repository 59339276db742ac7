// The BIOS tick counter (18.2 Hz) from the monotonic clock; a fake clock in tests.
#pragma once
#include <cstdint>

uint32_t bios_ticks();
// Sleeps about one tick (a fake clock just moves on by one).
void tick_wait();

// Test clock: once started, ticks move only when told (and by one for every
// poll or tick wait that finds nothing to do).
void fake_clock_start(uint32_t tick);
void fake_clock_advance(uint32_t ticks);
bool fake_clock_active();
