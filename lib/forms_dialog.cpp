/*
 * Puts a message or a question into `pop`, waits for a key and lets pop_hide restore what was
 * underneath. Text is cut to widest_text before it is measured, and win_box comes before the text
 * because it blanks the interior.
 */
#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/screen.h"
#include "lib/text.h"

// A box is w + 5 columns wide and must stay on the 80-column screen.
static constexpr int widest_text = 75;

void msg_box(const char* text) {
  static const char* press = "Нажмите любую клавишу !"_t;
  beep();
  char shown[256];
  text_cut_visible(text, widest_text, shown, sizeof shown);
  int w = vis_len(shown);
  if (vis_len(press) > w) w = vis_len(press);
  win_box(&pop, 12, (75 - w) / 2, 4, w + 5, attr_box);
  win_put_text(shown, &pop, 1, 2, attr_bright);
  win_put_text(press, &pop, 2, 2, attr_alert);
  win_show(&pop);
  kbd_wait();
  pop_hide();
}

int ask_yes_no(const char* question) {
  char shown[256];
  text_cut_visible(question, widest_text, shown, sizeof shown);
  int w = vis_len(shown);
  // With w = 25 the box takes columns 25 to 54; with w = 75 it takes 0 to 79.
  int c = (75 - w) / 2;
  win_box(&pop, 12, c, 3, w + 5, attr_box);
  win_put_text(shown, &pop, 1, 2, attr_normal);
  win_show(&pop);
  cur_set(13, c + w + 1);
  int answer = yes_no_key();
  pop_hide();
  return answer;
}

int yes_no_key() {
  for (;;) {
    uint8_t ch = static_cast<uint8_t>(kbd_get());
    // Codes from 0x80 up count only on an exact match.
    if (ch == 0x84 || ch == 0xA4 || (ch < 0x80 && to_upper(ch) == 'D')) return 1;
    if (ch == 0x8D || ch == 0xAD || (ch < 0x80 && to_upper(ch) == 'N')) return 0;
    beep();
  }
}
