/*
 * Reads keys for the shell and turns them into field input. The fields all wait through wait_key,
 * which animates the header while idle and reduces a key to one code; they act on it, ring the
 * bell when it is of no use, or return it when is_terminator accepts it. insert_mode is shared
 * between them as typing mode and cursor shape.
 */
#include <cstring>

#include "lib/chars.h"
#include "lib/clock.h"
#include "lib/keyboard.h"
#include "lib/screen.h"
#include "lib/tone.h"
#include "shell/shell.h"

uint16_t wait_key() {
  cur_shape(insert_mode);
  uint16_t key;
  if (shell.message_shown) {
    // Keys typed ahead are dropped, or they would clear the message unread. The key that clears it
    // is still returned and acted on.
    kbd_flush();
    key = kbd_wait();
    clear_rows(19, 19);
    shell.message_shown = false;
  } else {
    // Each poll waits about one tick, which paces the band and spares the processor.
    while (!kbd_poll()) header_step();
    key = kbd_wait();
  }
  cur_shape(0);
  // 0x1C0D becomes 0x0D, while 0x3B00, without a character, stays whole.
  return (key & 0xFF) ? (key & 0xFF) : (key & 0xFF00);
}

void bell() { tone(190, 3); }

bool is_terminator(uint16_t key) {
  if (key == SK_ENTER) return true;
  if (shell.enter_terminates_only) return false;
  return (key >= KEY_F1 && key <= KEY_F10 && (key & 0xFF) == 0) || key == KEY_UP || key == KEY_DOWN;
}

// Edits text in place, so it needs max_len + 1 bytes, and a caller that may refuse the result
// passes a copy.
uint16_t line_edit(char* text, int max_len, int row, int col, bool upper) {
  int len = static_cast<int>(strnlen(text, max_len));
  text[len] = 0;
  int pos = 0;
  for (;;) {
    put_field(row, col, text, max_len, static_cast<uint8_t>(attr_hint));
    cur_set(row, col + pos);
    uint16_t key = wait_key();
    if (key >= 0x20 && key <= 0xFF && key != 0x7F) {
      uint8_t c = static_cast<uint8_t>(key);
      if (upper) {
        if (c == ' ' || c > 0x7F) {
          bell();
          continue;
        }
        if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 0x20);
      }
      // A full field can still be overtyped before its end, but not inserted into.
      if (pos >= max_len || (insert_mode == 2 && len >= max_len)) {
        bell();
        continue;
      }
      if (insert_mode == 2) {
        // The count includes the closing zero: 'B' typed at 1 in "AC" moves two bytes and gives
        // "ABC".
        std::memmove(text + pos + 1, text + pos, len - pos + 1);
        ++len;
      } else if (pos == len) {
        // Overtyping at the end appends, so the zero moves on before the character takes its old
        // place.
        text[++len] = 0;
      }
      text[pos++] = static_cast<char>(c);
      continue;
    }
    switch (key) {
      case SK_BACKSPACE:
        if (pos == 0) {
          bell();
        } else {
          std::memmove(text + pos - 1, text + pos, len - pos + 1);
          --len, --pos;
        }
        continue;
      case KEY_DEL:
        if (pos >= len) {
          bell();
        } else {
          std::memmove(text + pos, text + pos + 1, len - pos);
          --len;
        }
        continue;
      case KEY_LEFT:
        if (pos == 0) bell();
        else --pos;
        continue;
      case KEY_RIGHT:
        if (pos >= len) bell();
        else ++pos;
        continue;
      case KEY_HOME: pos = 0; continue;
      case KEY_END: pos = len; continue;
      case KEY_INS: insert_mode = insert_mode == 2 ? 1 : 2; continue;
      case SK_ESC:
        text[0] = 0;
        len = pos = 0;
        continue;
    }
    if (is_terminator(key)) {
      put_field(row, col, text, max_len, static_cast<uint8_t>(attr_hint));
      return key;
    }
    bell();
  }
}

// One-key fields wait with the full-block cursor.
static uint16_t one_key(int row, int col) {
  uint16_t saved = insert_mode;
  // wait_key takes the cursor shape from insert_mode, so the typing mode is put aside for this one
  // key.
  insert_mode = 3;
  cur_set(row, col);
  uint16_t key = wait_key();
  insert_mode = saved;
  return key;
}

uint16_t yes_no_field(int row, int col) {
  for (;;) {
    uint16_t key = one_key(row, col);
    int flag = -1;
    if (key <= 0xFF) {
      uint8_t c = static_cast<uint8_t>(key);
      if (c == 0x84 || c == 0xA4 || c == 'D' || c == 'd' || c == 'Y' || c == 'y') flag = 1;
      if (c == 0x8D || c == 0xAD || c == 'N' || c == 'n') flag = 0;
    }
    if (flag >= 0) {
      shell.block->documentFlag = static_cast<uint8_t>(flag);
      show_document_flag();
      update_mask();
      return SK_ENTER;
    }
    if (is_terminator(key)) return key;
    bell();
  }
}

uint16_t drive_field(int row, int col) {
  for (;;) {
    uint16_t key = one_key(row, col);
    // Keys above 0xFF become 0, so their low byte cannot pass for a letter.
    uint8_t c = key <= 0xFF ? to_upper(key) : 0;
    if (c >= 'A' && c <= 'Z' && drive_ok(c)) {
      vid_put_cell(make_cell(c, static_cast<uint8_t>(attr_hint)), video_offset(row, col));
      return c;
    }
    if (is_terminator(key)) return key;
    bell();
  }
}
