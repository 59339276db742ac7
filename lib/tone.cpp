#include "lib/tone.h"

#include <cstdint>

#include "lib/clock.h"
#include "lib/screen.h"

void tone(int frequency, int ticks) {
  if (frequency <= 0) return;
  beep();
  uint32_t last = bios_ticks();
  for (int changes = 0; changes < ticks;) {
    tick_wait();
    uint32_t now = bios_ticks();
    if (now != last) ++changes, last = now;
  }
}
