/*
 * Edits a string in place inside a field that may be narrower than the text, and supplies the
 * tests that decide which typed characters enter it. Each pass of the loop redraws the field,
 * places the cursor and handles one key. Between passes pos stays within 0 to len and below
 * maxlen, and pos - first is the cursor's cell, from 0 to width - 1.
 */
#include <cstring>

#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"

// A null or empty list matches nothing, and edit_field returns only through this test, so its
// caller needs at least one exit key.
static bool is_exit_key(uint16_t key, const uint16_t* exit_keys) {
  for (const uint16_t* k = exit_keys; k && *k; ++k)
    if (*k == key) return true;
  return false;
}

uint16_t edit_field(char* buffer, int maxlen, int width, Window* w, int row, int col, int attr,
                    CharTest accept, const uint16_t* exit_keys) {
  if (maxlen < 1) maxlen = 1;
  if (width < 1) width = 1;
  // Longer initial text is cut to maxlen, and the NUL may land at buffer[maxlen], so the buffer
  // needs maxlen + 1 bytes.
  int len = static_cast<int>(strnlen(buffer, maxlen));
  buffer[len] = 0;
  int pos = 0, first = 0;
  insert_mode = 0;

  auto move_left = [&] {
    --pos;
    if (pos < first) --first;
  };
  // With maxlen 8, typing at position 7 leaves pos at 7, so the cursor never passes the last
  // character place.
  auto move_right = [&](int limit) {
    ++pos;
    if (pos >= limit) --pos;
    if (pos == first + width) ++first;
  };

  for (;;) {
    // Cell by cell, so typed bytes 0x01–0x06 show as glyphs and never switch attributes.
    for (int j = 0; j < width; ++j) {
      int i = first + j;
      win_show_cell(i < len ? static_cast<uint8_t>(buffer[i]) : ' ', w, row, col + j, attr);
    }
    cur_set(w->y + row, w->x + col + pos - first);
    uint16_t key = kbd_get();
    // Tested before the editing keys, so a caller can list one of those to end the field with it;
    // the edits made so far stay in buffer.
    if (is_exit_key(key, exit_keys)) {
      cur_shape(0);
      insert_mode = 0;
      return key;
    }
    switch (key) {
      case KEY_BACKSPACE:
        if (pos > 0) {
          // The count len - pos + 1 takes the NUL along.
          std::memmove(buffer + pos - 1, buffer + pos, len - pos + 1);
          --len;
          move_left();
        }
        break;
      case KEY_HOME:
        pos = first = 0;
        break;
      case KEY_LEFT:
        if (pos > 0) move_left();
        break;
      case KEY_RIGHT:
        if (pos < maxlen - 1 && pos < len) move_right(maxlen + 1);
        break;
      case KEY_END:
        pos = len == maxlen ? maxlen - 1 : len;
        // With len 20, maxlen 64 and width 10, pos becomes 20 and first 11, which puts the cursor
        // in the last cell.
        if (pos - width + 1 >= 0) first = pos - width + 1;
        break;
      case KEY_INS:
        insert_mode = insert_mode ? 0 : 1;
        cur_shape(insert_mode ? 2 : 1);
        break;
      case KEY_DEL:
        if (pos < len) {
          std::memmove(buffer + pos, buffer + pos + 1, len - pos);
          --len;
        }
        break;
      default: {
        int c = key & 0xFF;
        bool done = false;
        // A null accept refuses every character.
        if (pos < maxlen && accept && accept(c, pos)) {
          if (insert_mode) {
            if (len < maxlen) {
              std::memmove(buffer + pos + 1, buffer + pos, len - pos + 1);
              buffer[pos] = static_cast<char>(c);
              ++len;
              move_right(maxlen);
              done = true;
            }
          } else {
            buffer[pos] = static_cast<char>(c);
            // Overwriting at the end of the text lengthens it, so the NUL moves on too.
            if (pos == len) buffer[++len] = 0;
            move_right(maxlen);
            done = true;
          }
        }
        if (!done) beep();
      }
    }
  }
}

static const char name_chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789$&#@!%'`()-_^~";

static bool is_digit(int c) { return c >= '0' && c <= '9'; }

int ok_printable(int ch, int) { return (ch & 0xFF) >= 0x20; }
int ok_digit(int ch, int) { return is_digit(ch); }
int ok_signed(int ch, int pos) { return is_digit(ch) || (pos == 0 && (ch == '+' || ch == '-')); }
int ok_mask(int ch, int) { return is_digit(ch) || ch == '*' || ch == '?'; }
// These tests see one character and its position, not the whole text: "1.E.2" passes here, so the
// caller must check the finished number.
int ok_real(int ch, int) { return is_digit(ch) || ch == '.' || ch == 'E'; }
int ok_real_signed(int ch, int) { return is_digit(ch) || ch == '.' || ch == 'E' || ch == '+' || ch == '-'; }
int ok_letter(int ch, int) {
  int u = to_upper(ch);
  return u >= 'A' && u <= 'Z';
}
int ok_name_char(int ch, int) {
  int u = to_upper(ch);
  // strchr also finds the terminating NUL, so a zero code has to be refused first.
  return u != 0 && std::strchr(name_chars, u) != nullptr;
}
int ok_path_char(int ch, int pos) {
  int u = to_upper(ch);
  return u == '\\' || u == '.' || ok_name_char(u, pos);
}
int ok_any(int ch, int) { return (ch & 0xFF) != 0; }
int ok_date(int ch, int) { return is_digit(ch) || ch == '/'; }
int ok_minus(int ch, int) { return is_digit(ch) || ch == '-'; }
