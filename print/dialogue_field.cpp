// Field editing of the dialogue and the checks of its values.
#include <cstdio>
#include <cstring>
#include <sys/types.h>

#include "lib/chars.h"
#include "lib/dos.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "print/dialogue.h"
#include "print/print_config.h"
#include "print/run_control.h"

// ---- Keys ------------------------------------------------------------------------

bool isEnterKey(uint16_t k) { return k == KEY_ENTER || (k & 0xFF) == 0x0D; }

// The F1 to F7 range test also needs a zero low byte: function keys carry only a scan code, so a
// character key whose code falls between them stays a character. F8 and F9 are outside the range
// and don't end an edit.
bool isLeavingKey(uint16_t k) {
  if (isEnterKey(k) || k == KEY_F10 || k == KEY_UP || k == KEY_DOWN) return true;
  return k >= KEY_F1 && k <= KEY_F7 && (k & 0xFF) == 0;
}

// Grey cursor keys may come with 0xE0 in the low byte; they are the same keys.
static uint16_t plainKey(uint16_t k) {
  // For example 0x48E0 becomes 0x4800. The scan range keeps a character whose own code is 0xE0,
  // typed on another key, from being taken for a cursor key.
  uint8_t scan = static_cast<uint8_t>(k >> 8);
  if ((k & 0xFF) == 0xE0 && scan >= 0x47 && scan <= 0x53) return static_cast<uint16_t>(k & 0xFF00);
  return k;
}

static uint16_t readKey(bool editing) {
  // The answer is kept because it is needed twice: before the read to drop keys typed ahead, so
  // that none of them dismisses the message unread, and after it to clear that message.
  bool message = printMessageShown();
  if (message) kbd_flush();
  uint16_t k;
  if (editing) {
    k = kbd_get();
  } else {
    cur_shape(0);
    k = kbd_wait();
  }
  if (message) clearPrintMessage();
  return plainKey(k);
}

uint16_t dialogueKey() { return readKey(false); }

// ---- Editing -----------------------------------------------------------------------

void showField(int row, int col, int width, const char* text, uint8_t attr) {
  // Positions after the text are filled with blanks up to the width, so a shorter value leaves
  // nothing of a longer one. Cells past the right screen edge are skipped.
  int len = static_cast<int>(std::strlen(text));
  for (int i = 0; i < width && col + i < screen_cols; ++i)
    vid_put_cell(make_cell(i < len ? static_cast<uint8_t>(text[i]) : ' ', attr), video_offset(row, col + i));
}

// Each round redraws the field, places the cursor and reads one key, which either ends the edit or
// goes to fieldEditKey. The caller's buffer is changed in place and nothing is undone on leaving,
// so a caller that may have to drop the input passes a copy.
uint16_t editField(int row, int col, int width, FieldKind kind, char* text) {
  int len = static_cast<int>(std::strlen(text));
  // A longer text is cut in the buffer itself, so that the position and length handed to
  // fieldEditKey stay within the width.
  if (len > width) text[len = width] = 0;
  int pos = 0;
  for (;;) {
    showField(row, col, width, text, printColour(COLOUR_MARKED));
    int c = col + pos;
    // In a full field the position after the last character is one past the field, which may be
    // off the screen; the cursor then stays in the last column.
    cur_set(row, c < screen_cols ? c : screen_cols - 1);
    if (insert_mode) cur_shape(2);
    uint16_t k = readKey(true);
    if (isLeavingKey(k)) {
      showField(row, col, width, text, printColour(COLOUR_NORMAL));
      cur_shape(0);
      return k;
    }
    if (!fieldEditKey(k, text, len, pos, width, kind)) printTone();
  }
}

// Keeps 0 <= pos <= len <= capacity with the NUL at text[len]; the moves below rely on that and
// carry the NUL along. The buffer therefore needs capacity + 1 bytes.
bool fieldEditKey(uint16_t k, char* text, int& len, int& pos, int capacity, FieldKind kind) {
  uint8_t ch = static_cast<uint8_t>(k & 0xFF);
  if (k == KEY_INS) {
    insert_mode = insert_mode ? 0 : 1;
    cur_shape(insert_mode ? 2 : 1);
  } else if (k == KEY_BACKSPACE || ch == 0x08) {
    if (pos == 0) return false;
    // The count includes the NUL: with "ABCD" and pos 2, three bytes move left and give "ACD", pos
    // 1, len 3.
    std::memmove(text + pos - 1, text + pos, static_cast<size_t>(len - pos + 1));
    --pos;
    --len;
  } else if (k == KEY_DEL) {
    // Del at the end of the text changes nothing but still counts as accepted, so no tone follows,
    // unlike Backspace at the start.
    if (pos < len) {
      std::memmove(text + pos, text + pos + 1, static_cast<size_t>(len - pos));
      --len;
    }
  } else if (k == KEY_LEFT) {
    if (pos > 0) --pos;
  } else if (k == KEY_RIGHT) {
    if (pos < len) ++pos;
  } else if (k == KEY_HOME) {
    pos = 0;
  } else if (k == KEY_END) {
    pos = len;
  } else if (ch >= 0x20 && ch != 0x7F) {
    bool taken = true;
    if (kind == FIELD_FILE_NAME) {
      // Blanks and bytes from 0x80 up are refused while typing; the other characters a name can't
      // have are left to validFileName.
      if (ch == ' ' || ch >= 0x80) taken = false;
      else ch = to_upper(ch);
    } else if (kind == FIELD_DIGITS) {
      taken = ch >= '0' && ch <= '9';
    }
    // Inserting needs room for one more byte, overwriting only a position inside the field. With
    // 12 of 12 characters and pos 3, insert mode refuses the key and overwrite mode replaces the
    // character.
    bool full = insert_mode ? len >= capacity : pos >= capacity;
    if (!taken || full) return false;
    // At the end of the text overwrite mode also has to lengthen it; the move then shifts just the
    // NUL.
    if (insert_mode || pos == len) {
      std::memmove(text + pos + 1, text + pos, static_cast<size_t>(len - pos + 1));
      ++len;
    }
    text[pos++] = static_cast<char>(ch);
  } else {
    return false;
  }
  return true;
}

// ---- Checks ------------------------------------------------------------------------------

static bool nameChar(uint8_t c) {
  if (c < '!' || c > '~') return false;
  return !std::strchr("*?\\\"+,/:;<=>[]|~", c);
}

// name[.ext]: 1–8 characters, then up to 3.
static bool shortName(const char* p, int n) {
  // At most one dot is allowed and the base can't be empty: "A.B.C" and ".TXT" fail, while "NAME."
  // passes with an empty extension.
  int dot = -1;
  for (int i = 0; i < n; ++i) {
    if (p[i] == '.') {
      if (dot >= 0) return false;
      dot = i;
    } else if (!nameChar(static_cast<uint8_t>(p[i]))) {
      return false;
    }
  }
  int base = dot < 0 ? n : dot;
  return base >= 1 && base <= 8 && (dot < 0 || n - dot - 1 <= 3);
}

bool validFileName(const char* name) {
  const char* p = name;
  if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
    if (!drive_ok(p[0])) return false;
    p += 2;
  }
  bool first = true;
  for (;;) {
    const char* end = std::strchr(p, '\\');
    int n = static_cast<int>(end ? end - p : std::strlen(p));
    // The last part must be a real name, so a path ending in a backslash, "." or ".." is refused
    // here.
    if (!end) return shortName(p, n);
    bool dots = (n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.');
    // Only the root may give an empty directory part.
    if (!(n == 0 && first) && !dots && !shortName(p, n)) return false;
    first = false;
    p = end + 1;
  }
}

static bool sameName(const char* a, const char* b) {
  char fa[256], fb[256];
  // A name that can't be resolved counts as different.
  if (dos_full_name(a, fa, sizeof fa) != 0 || dos_full_name(b, fb, sizeof fb) != 0) return false;
  for (int i = 0;; ++i) {
    uint8_t x = static_cast<uint8_t>(fa[i]), y = static_cast<uint8_t>(fb[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<uint8_t>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<uint8_t>(y - 32);
    if (x != y) return false;
    if (!x) return true;
  }
}

static bool sameFile(const char* a, const char* b) {
  // Unused file slots hold empty names, which must not match anything.
  if (!a[0] || !b[0]) return false;
  dev_t da, db;
  ino_t ia, ib;
  bool ka = dos_identity(a, &da, &ia) == 0, kb = dos_identity(b, &db, &ib) == 0;
  // Identity decides when both files exist, so two spellings of one file are still found equal.
  if (ka && kb) return da == db && ia == ib;
  // A file not made yet is the other one only by its name.
  return sameName(a, b);
}

bool outputIsInput(const char* name) {
  if (sameFile(name, printJob.documentName)) return true;
  for (const char* extra : printJob.extraFiles)
    if (sameFile(name, extra)) return true;
  static const char* const workFiles[] = {"PAGE.$$$", "CONTENS.$$$", "INDEX.$$$"};
  for (const char* work : workFiles)
    if (sameFile(name, work)) return true;
  if (dialogue.addressMode) {
    static const char* const arrayParts[] = {".FRM", ".INX", ".DAT"};
    for (const char* ext : arrayParts) {
      char file[96];
      std::snprintf(file, sizeof file, "%s%s", dialogue.arrayName, ext);
      if (sameFile(name, file)) return true;
    }
  }
  return false;
}

bool opensForReading(const char* name) {
  if (!name[0]) return false;
  int h = dos_open(name, DOS_READ);
  if (h < 0) return false;
  dos_close(h);
  return true;
}

long fieldNumber(const char* text, long limit) { return digits_value(text, limit); }

bool validParagraphNumber(const char* text) {
  // Each round needs a digit first, so "1.2" and "1.2." pass, while ".1" and "1..2" fail.
  const char* p = text;
  if (!*p) return false;
  while (*p) {
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') ++p;
  }
  return true;
}
