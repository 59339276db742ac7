/*
 * Turns a key press into the 16-bit form the key tables use, and spells a key in that form for the
 * screen. table_key gives either a character below 0x100 or a scan code in the high byte;
 * key_name_bytes tells the two apart by that limit and passes them to characterName or scanName,
 * which write through a bounded buffer. show_koi7 and koi7_visible_length handle KOI-7 texts and
 * must agree on the cells each byte takes.
 */
#include <cstring>

#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/koi7.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "setup/setup.h"

namespace {
constexpr uint8_t scanPadStar = 0x37, scanPadMinus = 0x4A, scanPadPlus = 0x4E;

// Bytes beyond size are counted but not stored, so len can end up larger than size and has to be
// cut back before it is used as a length.
struct Out {
  uint8_t* p;
  int size, len;
  void add(const char* s) {
    for (; *s; ++s) put(static_cast<uint8_t>(*s));
  }
  void put(uint8_t b) {
    if (len < size) p[len] = b;
    ++len;
  }
};

const char* ctrlPrefix = "УПР /"_t;
const char* altPrefix = "ДОП/"_t;
const char* backArrow = "◄──"_t;
const char* enterArrow = "◄─┘"_t;

// The cursor keys by scan code, as they stand alone and after the Ctrl prefix.
struct ScanName {
  uint8_t scan;
  const char* name;
};
const ScanName cursorNames[] = {
    {0x47, "Home"}, {0x49, "PgUp"}, {0x4F, "КОН"_t}, {0x51, "PgDn"}, {0x52, "ВСТ"_t}, {0x53, "УДЛ"_t},
    {0x48, "↑"_t},  {0x4B, "←"_t},  {0x4D, "→"_t},   {0x50, "↓"_t},
};
const ScanName ctrlCursorNames[] = {
    {0x73, "←"_t}, {0x74, "→"_t}, {0x75, "КОН"_t}, {0x76, "PgDn"}, {0x77, "Home"}, {0x84, "PgUp"},
};

void functionKey(Out& o, int n) {
  o.put('F');
  if (n == 10) o.add("10");
  else o.put(static_cast<uint8_t>('0' + n));
}

void characterName(Out& o, uint8_t ch) {
  switch (ch) {
    case 0x08: o.add(backArrow); return;
    case 0x09: o.add("─►│"_t); return;
    case 0x0D: o.add(enterArrow); return;
    case 0x1B: o.add("КЛЧ"_t); return;
    case 0x0A: o.add(ctrlPrefix), o.add(enterArrow); return;
    case 0x7F: o.add(ctrlPrefix), o.add(backArrow); return;
  }
  // The other control characters are named by the key typed with Ctrl: 0x01 + 0x40 is 'A'. Those
  // with a name of their own have already returned above.
  if (ch < 0x20) {
    o.add(ctrlPrefix);
    o.put(static_cast<uint8_t>(ch + 0x40));
    return;
  }
  o.put(ch);
}

void scanName(Out& o, uint8_t scan) {
  static const char* const letterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const uint8_t letterFirst[] = {0x10, 0x1E, 0x2C};
  if (scan == 0x03) {  // Ctrl+2: the character 0
    o.add(ctrlPrefix), o.put(0x40);
    return;
  }
  if (scan == 0x0F) return o.add("│◄─"_t);
  // Scan codes run on along a row of letters: 0x20 is two past 0x1E, the code of A, and so names
  // D.
  for (int r = 0; r < 3; ++r) {
    int n = static_cast<int>(std::strlen(letterRows[r]));
    if (scan >= letterFirst[r] && scan < letterFirst[r] + n) {
      o.add(altPrefix);
      o.put(static_cast<uint8_t>(letterRows[r][scan - letterFirst[r]]));
      return;
    }
  }
  if (scan == scanPadStar) return o.add("*");
  if (scan == scanPadMinus) return o.add("-");
  if (scan == scanPadPlus) return o.add("+");
  for (const ScanName& s : cursorNames)
    if (s.scan == scan) return o.add(s.name);
  for (const ScanName& s : ctrlCursorNames)
    if (s.scan == scan) {
      o.add(ctrlPrefix), o.add(s.name);
      return;
    }
  if (scan >= scan_alt_1 && scan <= scan_alt_equals) {
    o.add(altPrefix);
    // The string has one character for each code from scan_alt_1 on, with 0 after 9 as on the
    // keyboard.
    o.put(static_cast<uint8_t>("1234567890-="[scan - scan_alt_1]));
    return;
  }
  struct Row {
    uint8_t first;
    const char* prefix;
  };
  const Row rows[] = {{scan_f1, ""}, {scan_shift_f1, "Shift/"}, {scan_ctrl_f1, ctrlPrefix}, {scan_alt_f1, altPrefix}};
  // Each block holds ten keys, so first + 9 is F10. A code that fits nowhere adds nothing, and
  // show_key_name then draws just the two brackets.
  for (const Row& r : rows)
    if (scan >= r.first && scan < r.first + 10) {
      o.add(r.prefix);
      functionKey(o, scan - r.first + 1);
      return;
    }
}
}  // namespace

uint16_t read_table_key() { return table_key(kbd_get()); }

// A key with a character loses its scan code, and one without keeps it in the high byte: F1 gives
// 0x3B00. The main keyboard's * gives 0x2A, the keypad's 0x3700.
uint16_t table_key(uint16_t key) {
  uint8_t scan = static_cast<uint8_t>(key >> 8), ch = static_cast<uint8_t>(key);
  // The keypad's * - + must differ from the main keyboard's.
  if (scan == scanPadStar || scan == scanPadMinus || scan == scanPadPlus) return static_cast<uint16_t>(scan << 8);
  return ch != 0 ? ch : static_cast<uint16_t>(scan << 8);
}

int key_name_bytes(uint16_t key, uint8_t* out, int out_size) {
  Out o{out, out_size, 0};
  if (key < 0x100) characterName(o, static_cast<uint8_t>(key));
  else scanName(o, static_cast<uint8_t>(key >> 8));
  // No zero is written after the name, so the caller must go by this count.
  return o.len < out_size ? o.len : out_size;
}

// Returns the column after the closing bracket, where the caller can go on drawing.
int show_key_name(uint16_t key, int row, int col) {
  uint8_t name[24];
  int n = key_name_bytes(key, name, sizeof name);
  win_show_cell('<', &scr, row, col++, attr_bright);
  // Cell by cell: a name's bytes are glyphs, never attribute switches.
  for (int i = 0; i < n; ++i) win_show_cell(name[i], &scr, row, col++, attr_bright);
  win_show_cell('>', &scr, row, col++, attr_bright);
  return col;
}

int show_koi7(const char* koi7, int row, int col, int attr) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(koi7); *p; ++p) {
    // A carriage return is drawn as the three cells of the Enter arrow, the same 3 that
    // koi7_visible_length adds for it.
    if (*p == 0x0D) {
      for (const unsigned char* g = reinterpret_cast<const unsigned char*>(enterArrow); *g; ++g)
        win_show_cell(*g, &scr, row, col++, attr);
      continue;
    }
    win_show_cell(koi7_glyph(*p), &scr, row, col++, attr);
  }
  return col;
}

int koi7_visible_length(const char* koi7) {
  int n = 0;
  for (const char* p = koi7; *p; ++p) n += *p == 0x0D ? 3 : 1;
  return n;
}
