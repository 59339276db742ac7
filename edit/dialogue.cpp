// Screen writes and short answers used by every editor dialogue.
#include "edit/dialogue.h"

#include <cstdio>
#include <cstring>

#include "edit/editor.h"
#include "lib/koi7.h"
#include "lib/screen.h"
#include "lib/text.h"

// Writes texts, numbers and single cells to the screen and reads short answers typed into a
// one-line field. Both input functions run readField, which sorts each key with fieldKey and asks
// a FieldChar function for the byte to add; that function alone decides which characters are
// allowed. Escape leaves the typed text and its length as they are, so a caller has to look at
// inputCancelled to tell it from Enter.
int inputCancelled = 0;

namespace {
int savedRow, savedCol;

// Cells outside the screen are dropped, but the callers go on counting columns, so the widths they
// return are those of the whole text.
void cell(uint8_t c, int row, int col, uint8_t attr) {
  if (row < 0 || row >= screen_rows || col < 0 || col >= screen_cols) return;
  vid_put_cell(make_cell(c, attr), video_offset(row, col));
}
}  // namespace

int showMessage(const char* text, int row, int col, uint8_t attr) {
  int start = col;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == 0x0D) {
      // One byte becomes three cells here: "A\x0d" returns 4 for two bytes, so whatever follows a
      // message must be placed by the returned count.
      cell(0x11, row, col++, attr);
      cell(0xC4, row, col++, attr);
      cell(0xD9, row, col++, attr);
    } else {
      cell(koi7_glyph(*p), row, col++, attr);
    }
  }
  return col - start;
}

int showText(const char* text, int row, int col, uint8_t attr) {
  int n = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, ++n)
    cell(*p, row, col + n, attr);
  return n;
}

int showNumber(long n, int row, int col) {
  // The longest 64-bit value takes 20 characters with its sign, so the terminator fits too.
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", n);
  return showText(digits, row, col, editor.attrField);
}

void clearRow(int row, int col) {
  uint8_t attr = row == 0 ? editor.attrStatus : editor.attrText;
  for (int c = col < 0 ? 0 : col; c < screen_cols; ++c) cell(' ', row, c, attr);
}

void clearScreen() { vid_scroll_up(0, 0, screen_rows - 1, screen_cols - 1, 0, editor.attrText); }

void putChar(uint8_t c, int row, int col) {
  if (row < 0 || row >= screen_rows || col < 0 || col >= screen_cols) return;
  vid_put_byte(c, video_offset(row, col));
}

void putCell(uint8_t c, int row, int col, uint8_t attr) { cell(c, row, col, attr); }

void setCursor(int row, int col) {
  // A text that ends at the right edge gives column 80 as the next free one; the cursor then stays
  // on column 79. The row is passed on unchecked.
  if (col > screen_cols - 1) col = screen_cols - 1;
  cur_set(row, col);
}

void cursorShape(int insert) { cur_shape(insert ? 2 : 1); }

// There is one saved position, so a second save before the restore replaces the first.
void saveCursor() {
  savedRow = screen.cursor_row;
  savedCol = screen.cursor_col;
}

void restoreCursor() { cur_set(savedRow, savedCol); }

namespace {
enum class FieldKey { Done, Cancel, Erase, Other };

FieldKey fieldKey(uint16_t key) {
  // Enter is matched with its scan code, Escape by its character alone; a 0x0D with another scan
  // code counts as Other and goes to the accept function.
  if (key == 0x1C0D) return FieldKey::Done;
  if ((key & 0xFF) == 0x1B) return FieldKey::Cancel;
  if (key == 0x0E08 || key == 0x4B00 || key == 0x5300) return FieldKey::Erase;
  return FieldKey::Other;
}

void drawField(const char* buffer, int n, int width, int row, int col) {
  for (int i = 0; i < width; ++i)
    cell(i < n ? static_cast<uint8_t>(buffer[i]) : ' ', row, col + i, editor.attrField);
  // In a full field the cursor stays on the last cell instead of leaving the field.
  setCursor(row, col + (n < width ? n : width - 1));
}

// The byte a key adds to the field, or 0 when the field refuses it.
using FieldChar = char (*)(const char* buffer, int n, int width, uint16_t key);

// One input line: Enter takes it, Esc cancels it, the erasing keys take back
// the last byte; a refused key beeps.
int readField(char* buffer, int width, int row, int col, FieldChar accept) {
  int n = 0;
  buffer[0] = 0;
  drawField(buffer, n, width, row, col);
  for (;;) {
    uint16_t key = readKey();
    switch (fieldKey(key)) {
      case FieldKey::Done:
        inputCancelled = 0;
        buffer[n] = 0;
        setCursor(row, 0);
        return n;
      case FieldKey::Cancel:
        inputCancelled = 1;
        buffer[n] = 0;
        return n;
      case FieldKey::Erase:
        if (n > 0) buffer[--n] = 0;
        break;
      case FieldKey::Other: {
        // This is the only check for room: accept must return 0 once n reaches width, or the two
        // writes below run past a buffer of width + 1 bytes.
        char c = accept(buffer, n, width, key);
        if (!c) {
          beepError();
          break;
        }
        buffer[n++] = c;
        buffer[n] = 0;
        break;
      }
    }
    drawField(buffer, n, width, row, col);
  }
}

// Any byte from the blank up, while there is room.
char textChar(const char*, int n, int width, uint16_t key) {
  uint8_t c = key & 0xFF;
  return c < 0x20 || n >= width ? 0 : static_cast<char>(c);
}
}  // namespace

int inputText(char* buffer, int length, int row, int col) { return readField(buffer, length, row, col, textChar); }

namespace {
// The Latin capital of a letter key's position, whatever the layout typed.
char letterOfScan(uint8_t scan) {
  static const char top[] = "QWERTYUIOP", middle[] = "ASDFGHJKL", bottom[] = "ZXCVBNM";
  // The scan codes of a row are consecutive, so the distance from its first key is the index: 0x1F
  // gives middle[1], 'S'. Codes between the rows give 0.
  if (scan >= 0x10 && scan <= 0x19) return top[scan - 0x10];
  if (scan >= 0x1E && scan <= 0x26) return middle[scan - 0x1E];
  if (scan >= 0x2C && scan <= 0x32) return bottom[scan - 0x2C];
  return 0;
}

// The character a key adds to a file name, or 0 when the rules refuse it.
char fileNameChar(const char* buffer, int n, int width, uint16_t key) {
  uint8_t c = key & 0xFF;
  const char* dot = static_cast<const char*>(std::memchr(buffer, '.', n));
  bool colon = std::memchr(buffer, ':', n) != nullptr;
  if (n >= width) return 0;
  if (c == '.') return (dot || n == 0) ? 0 : '.';
  // A colon is taken once, before the dot, and only after one or three characters, as in "A:".
  if (c == ':') return (colon || dot || (n != 1 && n != 3)) ? 0 : ':';
  char out = 0;
  // The test for 0 is needed because strchr also finds the terminator of its string.
  if ((c >= '0' && c <= '9') || (c != 0 && std::strchr("$#&@!%()-{}`_'", c)))
    out = static_cast<char>(c);
  else if (c != 0)
    out = letterOfScan(key >> 8);
  if (!out) return 0;
  // At most three characters follow the dot: in "AB.TX" n is 5 and dot is at 2, so 2 are there and
  // one more fits.
  if (dot) return (n - (dot - buffer) - 1) < 3 ? out : 0;
  // Eight characters without a colon, or ten counting the colon and what precedes it; ten, the dot
  // and three more fill the 14 cells exactly.
  if (n >= 10 || (n >= 8 && !colon)) return 0;
  return out;
}
}  // namespace

int inputFileName(char* buffer, int row, int col) { return readField(buffer, 14, row, col, fileNameChar); }
