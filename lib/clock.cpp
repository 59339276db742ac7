/*
 * Counts BIOS timer ticks from the monotonic clock, or from a fake counter that moves only by
 * calls.
 */
#include "lib/clock.h"

#include <time.h>

static bool fake_active = false;
static uint32_t fake_now = 0;

uint32_t bios_ticks() {
  if (fake_active) return fake_now;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // 18.2 Hz: 1 193 180 / 65 536 ticks a second.
  unsigned __int128 ns = static_cast<unsigned __int128>(ts.tv_sec) * 1000000000u + ts.tv_nsec;
  // In 64 bits the product would overflow once the clock passes about 4.3 hours.
  return static_cast<uint32_t>(ns * 1193180u / 65536u / 1000000000u);
}

void tick_wait() {
  if (fake_active) {
    // Waiting itself advances fake time, without sleeping.
    ++fake_now;
    return;
  }
  timespec ts{0, 54925000};
  nanosleep(&ts, nullptr);
}

void fake_clock_start(uint32_t tick) {
  fake_active = true;
  fake_now = tick;
}

void fake_clock_advance(uint32_t ticks) { fake_now += ticks; }

bool fake_clock_active() { return fake_active; }
