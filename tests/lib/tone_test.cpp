#include "lib/tone.h"

#include <gtest/gtest.h>

#include "lib/clock.h"
#include "lib/keyboard.h"
#include "lib/platform.h"
#include "tests/support/harness.h"

// The tone lasts its ticks on the clock, one bell each, and reads no key.
TEST(Tone, HoldsItsLengthOnTheTickCounter) {
  struct Case {
    int frequency, ticks;
    int bells;
    uint32_t length;
  } cases[] = {
      {190, 3, 1, 3},  // the error tone
      {21, 1, 1, 1},   // the key click
      {0, 3, 0, 0},    // no tone, no wait
      {880, 0, 1, 0},  // a tone without a wait
  };
  for (const Case& c : cases) {
    harness_reset();
    fake_clock_start(1000);
    tone(c.frequency, c.ticks);
    EXPECT_EQ(bios_ticks() - 1000, c.length) << c.frequency << " Hz, " << c.ticks << " ticks";
    EXPECT_EQ(bell_count, c.bells) << c.frequency << " Hz, " << c.ticks << " ticks";
  }
}

// The print program's two notes: one bell, both ticks; silent notes take none.
TEST(Tone, ATuneRingsOnceForTheTicksOfItsNotes) {
  harness_reset();
  fake_clock_start(1000);
  const ToneNote print[] = {{880, 1}, {698, 1}};
  tone_notes(print, 2);
  EXPECT_EQ(bios_ticks() - 1000, 2u);
  EXPECT_EQ(bell_count, 1);
  const ToneNote silent[] = {{0, 4}, {0, 1}};
  tone_notes(silent, 2);
  EXPECT_EQ(bios_ticks() - 1000, 2u);
  EXPECT_EQ(bell_count, 1);
}

TEST(Tone, KeysTypedDuringTheToneWaitInTheQueue) {
  harness_reset();
  keys_at(1, "\"a\"");
  keys_at(2, "\"b\"");
  tone(190, 3);
  EXPECT_EQ(bios_ticks(), 3u);
  ASSERT_EQ(kbd_script_left(), 2);
  EXPECT_EQ(kbd_wait() & 0xFF, 'a');
  EXPECT_EQ(kbd_wait() & 0xFF, 'b');
}
