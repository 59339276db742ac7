#include "lib/keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "lib/clock.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "lib/term.h"

namespace {
struct ScriptedKey {
  uint32_t tick;
  uint16_t code;
};
bool script_active = false;
std::deque<ScriptedKey> script;
int exhausted_reads = 0;
long exhausted_polls = 0;
uint16_t pushed_back = 0;  // a key the poll took from the terminal, not yet read

// A key read from the terminal to answer a poll is kept for the next kbd_wait;
// one that comes while the program cannot be seen is dropped with the bell.
int terminal_key_waiting(int timeout_ms) {
  platform_check_hangup();
  if (platform_hanging_up()) return 0;
  int k = term_read_key(timeout_ms);
  if (k < 0) return 0;
  if (platform_too_small()) {
    platform_bell();
    return 0;
  }
  pushed_back = static_cast<uint16_t>(k);
  return 1;
}

bool script_key_ready() { return !script.empty() && script.front().tick <= bios_ticks(); }
}  // namespace

void kbd_script_start() {
  script_active = true;
  script.clear();
  exhausted_reads = 0;
  exhausted_polls = 0;
}

void kbd_script_push(uint16_t code) { script.push_back({0, code}); }
void kbd_script_push_at(uint32_t tick, uint16_t code) { script.push_back({tick, code}); }
int kbd_script_left() { return static_cast<int>(script.size()); }
bool kbd_script_active() { return script_active; }

uint16_t kbd_wait() {
  platform_check_hangup();
  // The way out of a hang-up may still ask: it is told Escape, never kept waiting.
  if (platform_hanging_up()) return 0x011B;
  if (script_active) {
    while (!script.empty() && !script_key_ready()) tick_wait();
    if (script.empty()) {
      // A test whose script ran out: answer Escape so the program winds down,
      // and stop a program that never does.
      if (++exhausted_reads > 1000) {
        std::fputs("key script exhausted: the program keeps asking for keys\n", stderr);
        std::abort();
      }
      return 0x011B;
    }
    uint16_t k = script.front().code;
    script.pop_front();
    return k;
  }
  screen_flush();
  if (pushed_back) {
    uint16_t k = pushed_back;
    pushed_back = 0;
    return k;
  }
  for (;;) {
    // A program waiting for a key that can never come would wait for ever.
    platform_check_hangup();
    if (platform_hanging_up()) return 0x011B;
    int k = term_read_key(-1);
    if (k < 0) continue;
    if (!platform_too_small()) return static_cast<uint16_t>(k);
    // The program cannot be seen: a key now would act unseen.
    platform_bell();
  }
}

uint16_t kbd_get() {
  if (insert_mode == 0) cur_shape(1);
  uint16_t k = kbd_wait();
  if (insert_mode == 0) cur_shape(0);
  return k;
}

int kbd_poll() {
  platform_check_hangup();
  if (platform_hanging_up()) return 0;
  if (script_active) {
    if (script_key_ready()) return 1;
    // A program that polls on after its script has run out would spin for ever.
    if (script.empty() && ++exhausted_polls > 1000000) {
      std::fputs("key script exhausted: the program keeps polling for keys\n", stderr);
      std::abort();
    }
    tick_wait();
    return 0;
  }
  if (pushed_back) return 1;
  screen_flush();
  return terminal_key_waiting(55);
}

int kbd_ready() {
  if (script_active) return kbd_poll();
  if (pushed_back) return 1;
  // The screen follows about once a tick; diffing it before every check would cost more than the work.
  static uint32_t last_flush = 0;
  uint32_t now = bios_ticks();
  if (now != last_flush) {
    last_flush = now;
    screen_flush();
  }
  return terminal_key_waiting(0);
}

void kbd_flush() {
  if (script_active) {
    while (script_key_ready()) script.pop_front();
    return;
  }
  pushed_back = 0;
  term_drop_input();
}
