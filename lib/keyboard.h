// The keyboard: key codes from the terminal, or from a script in tests.
#pragma once
#include <cstdint>

// Waits for a key (BIOS keyboard function 0): the screen is flushed first.
uint16_t kbd_wait();
// The dialogues' key read: with insert_mode 0 shows the edit shape while
// waiting and hides the cursor after the key; with insert_mode 1 leaves it.
uint16_t kbd_get();
// Is a key waiting? Waits up to about one tick for one, so polling loops never
// spin a processor core (DOS function 0x0B).
int kbd_poll();
// Is a key waiting? Answers at once, for loops that do real work between
// checks (a print run asks before every line). With a key script it moves the
// fake clock one tick, as kbd_poll does, so scripted time still passes.
int kbd_ready();
// Drops every key waiting (DOS function 0x0C).
void kbd_flush();

// Scripted keys, used by in-process tests: the keyboard reads these instead of
// the terminal once a script is active. A key pushed with a tick becomes
// available only when the clock reaches that tick.
void kbd_script_start();
void kbd_script_push(uint16_t code);
void kbd_script_push_at(uint32_t tick, uint16_t code);
int kbd_script_left();
bool kbd_script_active();
