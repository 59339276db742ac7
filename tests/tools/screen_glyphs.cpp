// Draws every frame glyph and Cyrillic letter in known places and colours, for
// the end-to-end terminal test. Keys: Esc ends, "c" runs the command given as
// the first argument through the command processor (then waits for a key, as the
// shell does), "b" rings the bell. With a
// second argument it writes its process id to that file once drawn.
// With the first argument "--keys" it shows the code of every key it receives
// instead, as four hex digits on rows 14–21, and ends on two Escapes in a row;
// Alt+C then runs the second argument through the command processor.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "lib/keyboard.h"
#include "lib/platform.h"
#include "lib/process.h"
#include "lib/screen.h"
#include "lib/text.h"

namespace {
void put(int row, int col, uint8_t ch, uint8_t attr) { vid_put_cell(make_cell(ch, attr), video_offset(row, col)); }

void draw() {
  scr_reset();
  // A double frame with a separator, rows 0–4, columns 0–19.
  put(0, 0, 0xC9, 0x1B), put(0, 19, 0xD7, 0x1B), put(2, 0, 0xCC, 0x1B), put(2, 19, 0xC6, 0x1B);
  put(4, 0, 0xC8, 0x1B), put(4, 19, 0xD8, 0x1B);
  for (int c = 1; c < 19; ++c) put(0, c, 0xCD, 0x1B), put(2, c, 0xCD, 0x1B), put(4, c, 0xCD, 0x1B);
  for (int r : {1, 3}) put(r, 0, 0xC7, 0x1B), put(r, 19, 0xC7, 0x1B);
  vid_text(1, 2, "Тарвел"_t, 0x1E);
  // A single box, rows 0–2, columns 30–39.
  put(0, 30, 0xDA, 0x1D), put(0, 39, 0xCF, 0x1D), put(2, 30, 0xC0, 0x1D), put(2, 39, 0xD9, 0x1D);
  for (int c = 31; c < 39; ++c) put(0, c, 0xC4, 0x1D), put(2, c, 0xC4, 0x1D);
  put(1, 30, 0xD3, 0x1D), put(1, 39, 0xD3, 0x1D);
  // Row 6: А–Я; row 7: а–п, р–я; row 8: р–я at the MIK places, blinking red.
  for (int i = 0; i < 32; ++i) put(6, i, static_cast<uint8_t>(0x80 + i), 0x1F);
  for (int i = 0; i < 16; ++i) put(7, i, static_cast<uint8_t>(0xA0 + i), 0x71), put(7, 16 + i, static_cast<uint8_t>(0xE0 + i), 0x71);
  for (int i = 0; i < 16; ++i) put(8, i, static_cast<uint8_t>(0xB0 + i), 0x9C);
  // Row 9: arrows and the help signs.
  const uint8_t signs[] = {0x18, 0x19, 0x1A, 0x1B, 0xF2, 0xF3, 0xF6};
  for (int i = 0; i < 7; ++i) put(9, i, signs[i], 0x07);
  // Row 10: the sixteen foreground colours on black, row 11 the eight backgrounds.
  for (int i = 0; i < 16; ++i) put(10, i, 'X', static_cast<uint8_t>(i));
  for (int i = 0; i < 8; ++i) put(11, i, 'Y', static_cast<uint8_t>(i << 4 | 0x0F));
  // Row 12: the monochrome readings: plain, bright, reverse, underline, blinking.
  const uint8_t mono[] = {0x07, 0x0F, 0x70, 0x01, 0x87};
  for (int i = 0; i < 5; ++i) put(12, i, 'M', mono[i]);
  vid_text(24, 0, "ready"_t, 0x07);
  cur_set(24, 6);
  cur_shape(1);
}

// Each key's code, sixteen to a row, so a test reads what the decoder made of
// the terminal's bytes.
[[noreturn]] void show_key_codes(const char* command) {
  vid_text(13, 0, "keys:"_t, 0x07);
  uint16_t previous = 0;
  for (int n = 0;; ++n) {
    uint16_t k = kbd_wait();
    if (k == 0x011B && previous == 0x011B) break;
    previous = k;
    if (k == 0x2E00 && command) proc_command(command);
    if (n == 16 * 8) {
      vid_scroll_up(14, 0, 21, 79, 0, 0x07);
      n = 0;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", k);
    vid_text(14 + n / 16, (n % 16) * 5, hex, 0x07);
  }
  scr_reset();
  platform_exit(0);
}
}  // namespace

int main(int argc, char** argv) {
  if (platform_start() != 0) return 2;
  draw();
  screen_flush();
  if (argc > 1 && std::string(argv[1]) == "--keys") show_key_codes(argc > 2 ? argv[2] : nullptr);
  if (argc > 2) {
    if (FILE* f = std::fopen(argv[2], "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(getpid()));
      std::fclose(f);
    }
  }
  for (int n = 1;; ++n) {
    uint16_t k = kbd_wait();
    if (k == 0x011B) break;
    if ((k & 0xFF) == 'c' && argc > 1) {
      int code = proc_command(argv[1]);
      kbd_wait();  // as the shell does: the command's output is read first
      std::string back = "back " + std::to_string(code) + " " + std::to_string(n);
      vid_text(23, 0, back.c_str(), 0x1F);
    } else if ((k & 0xFF) == 'b') {
      beep();
      std::string rung = "bell " + std::to_string(bell_count);
      vid_text(22, 0, rung.c_str(), 0x1F);
    }
  }
  scr_reset();
  platform_exit(0);
}
