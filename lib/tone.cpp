#include "lib/tone.h"

#include <cstdint>

#include "lib/clock.h"
#include "lib/screen.h"

namespace {

// Counted as the counter's advance, not as the waits: a wait that oversleeps
// a tick change must not make the tone longer.
void wait_ticks(int ticks) {
  uint32_t start = bios_ticks();
  while (ticks > 0 && bios_ticks() - start < static_cast<uint32_t>(ticks)) tick_wait();
}

}  // namespace

void tone(int frequency, int ticks) {
  if (frequency <= 0) return;
  beep();
  wait_ticks(ticks);
}

void tone_notes(const ToneNote* notes, int count) {
  // A note of frequency 0 is silent and takes no time, as tone() has it.
  int ticks = 0;
  bool sounding = false;
  for (int i = 0; i < count; ++i)
    if (notes[i].frequency > 0) sounding = true, ticks += notes[i].ticks > 0 ? notes[i].ticks : 0;
  if (!sounding) return;
  beep();
  wait_ticks(ticks);
}
