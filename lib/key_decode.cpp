#include "lib/key_decode.h"

#include "lib/display_table.h"
#include "lib/keys.h"

namespace {
constexpr int mod_shift = 1, mod_alt = 2, mod_ctrl = 4, mod_meta = 8;
// Longer than any key sequence: a longer one is no key, whether it comes in
// one read or in many.
constexpr std::size_t longest_sequence = 40;

// Result of decoding at the front of the pending bytes.
struct Step {
  int code;          // the key, or −1 when the bytes mean no key
  std::size_t used;  // 0: more bytes are needed
};
constexpr Step need_more{-1, 0};
// The codes of a step that drops an overlong CSI or SS3 sequence and the rest
// of it to come.
constexpr int skip_csi = -2, skip_ss3 = -3;

uint16_t with_scan(uint8_t scan, uint8_t ch = 0) { return static_cast<uint16_t>(scan << 8 | ch); }

// xterm's modifier parameter (1 + bits); kitty adds Caps and Num Lock bits.
int modifier_bits(int param) {
  if (param < 1) return 0;
  int m = (param - 1) & 0x0F;
  if (m & mod_meta) m = (m & ~mod_meta) | mod_alt;
  return m;
}

// Function keys 1–12 with their modifiers; BIOS ranks Alt over Ctrl over Shift.
int function_key(int n, int mods) {
  if (n >= 1 && n <= 10) {
    uint8_t base = mods & mod_alt ? scan_alt_f1 : mods & mod_ctrl ? scan_ctrl_f1 : mods & mod_shift ? scan_shift_f1 : scan_f1;
    return with_scan(static_cast<uint8_t>(base + n - 1));
  }
  if (n == 11 || n == 12) {
    uint8_t base = mods & mod_alt ? 0x8B : mods & mod_ctrl ? 0x89 : mods & mod_shift ? 0x87 : 0x85;
    return with_scan(static_cast<uint8_t>(base + n - 11));
  }
  return -1;
}

// The grey cursor and editing keys, by their plain scan code.
int cursor_key(uint8_t scan, int mods) {
  struct Row { uint8_t plain, ctrl, alt; };
  static constexpr Row rows[] = {
      {0x47, 0x77, 0x97}, {0x48, 0x8D, 0x98}, {0x49, 0x84, 0x99}, {0x4B, 0x73, 0x9B},
      {0x4C, 0x8F, 0x00}, {0x4D, 0x74, 0x9D}, {0x4F, 0x75, 0x9F}, {0x50, 0x91, 0xA0},
      {0x51, 0x76, 0xA1}, {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
  };
  for (const Row& r : rows)
    if (r.plain == scan) {
      uint8_t s = mods & mod_alt ? r.alt : mods & mod_ctrl ? r.ctrl : r.plain;
      return s ? with_scan(s) : -1;
    }
  return -1;
}

// The plain scan code of a cursor key by the final byte of its CSI or SS3
// sequence, 0 for another byte; rxvt's a–d are the arrows with a modifier.
uint8_t cursor_final_scan(uint8_t final) {
  switch (final) {
    case 'A': case 'a': return 0x48;
    case 'B': case 'b': return 0x50;
    case 'C': case 'c': return 0x4D;
    case 'D': case 'd': return 0x4B;
    case 'E': return 0x4C;
    case 'H': return 0x47;
    case 'F': return 0x4F;
  }
  return 0;
}

// Keypad keys in application mode, by the character they stand for.
int keypad_key(char c, int mods) {
  switch (c) {
    case '*': return mods & mod_ctrl ? 0x9600 : mods & mod_alt ? 0x3700 : KEY_PAD_STAR;
    case '-': return mods & mod_ctrl ? 0x8E00 : mods & mod_alt ? 0x4A00 : KEY_PAD_MINUS;
    case '+': return mods & mod_ctrl ? 0x9000 : mods & mod_alt ? 0x4E00 : KEY_PAD_PLUS;
    case '/': return mods & mod_ctrl ? 0x9500 : mods & mod_alt ? 0xA400 : 0x352F;
    case '\r': return mods & mod_ctrl ? KEY_CTRL_ENTER : mods & mod_alt ? 0xA600 : KEY_ENTER;
    case '.': return mods & (mod_ctrl | mod_alt) ? -1 : 0x532E;
  }
  if (c >= '0' && c <= '9') {
    // The digit keys sit on the cursor keys' places.
    static constexpr uint8_t scans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    if (mods & (mod_ctrl | mod_alt)) return -1;
    return with_scan(scans[c - '0'], static_cast<uint8_t>(c));
  }
  return -1;
}

// The unshifted US character on the key of a scan code, or 0.
char us_char_of_scan(uint8_t scan) {
  for (const char* c = "1234567890-=qwertyuiop[]asdfghjkl;'`\\zxcvbnm,./"; *c; ++c)
    if (scan_for_char(static_cast<uint8_t>(*c)) == scan) return *c;
  return 0;
}

uint16_t control_byte_key(uint8_t b, uint8_t erase) {
  if (b == 0x00) return 0x0300;  // Ctrl+2 / Ctrl+Space give NUL
  if (b == 0x7F || b == 0x08) return b == erase ? KEY_BACKSPACE : KEY_CTRL_BACKSPACE;
  return key_for_char(b);
}

// The key Alt gives with a character that arrived after ESC, or −1.
int alt_key(uint32_t cp) { return key_for_modified_char(cp, mod_alt); }

struct Params {
  int value[8];
  int count;
  char marker;  // a private marker '<', '=', '>' or '?', else 0
};

// CSI parameters: numbers separated by ';'; of a ':' group the first is kept.
Params parse_params(const uint8_t* p, std::size_t n) {
  Params r{{}, 0, 0};
  std::size_t i = 0;
  if (n > 0 && p[0] >= '<' && p[0] <= '?') r.marker = static_cast<char>(p[i++]);
  if (i == n) return r;
  int cur = 0;
  bool sub = false;
  for (; i <= n; ++i) {
    if (i == n || p[i] == ';') {
      if (r.count < 8) r.value[r.count++] = cur;
      cur = 0;
      sub = false;
    } else if (p[i] == ':') {
      sub = true;
    } else if (p[i] >= '0' && p[i] <= '9' && !sub) {
      if (cur < 1000000) cur = cur * 10 + (p[i] - '0');
    }
  }
  return r;
}

int param(const Params& ps, int i, int fallback) { return i < ps.count && ps.value[i] ? ps.value[i] : fallback; }

// Kitty's private-use numbers for keys that have no character.
int kitty_functional_key(uint32_t code, int mods) {
  if (code >= 57399 && code <= 57408) return keypad_key(static_cast<char>('0' + (code - 57399)), mods);
  switch (code) {
    case 57409: return keypad_key('.', mods);
    case 57410: return keypad_key('/', mods);
    case 57411: return keypad_key('*', mods);
    case 57412: return keypad_key('-', mods);
    case 57413: return keypad_key('+', mods);
    case 57414: return keypad_key('\r', mods);
    case 57417: return cursor_key(0x4B, mods);
    case 57418: return cursor_key(0x4D, mods);
    case 57419: return cursor_key(0x48, mods);
    case 57420: return cursor_key(0x50, mods);
    case 57421: return cursor_key(0x49, mods);
    case 57422: return cursor_key(0x51, mods);
    case 57423: return cursor_key(0x47, mods);
    case 57424: return cursor_key(0x4F, mods);
    case 57425: return cursor_key(0x52, mods);
    case 57426: return cursor_key(0x53, mods);
    case 57427: return cursor_key(0x4C, mods);
  }
  return -1;
}

// CSI n ~ (and rxvt's ^ $ @ finals, which carry the modifiers themselves).
int tilde_key(int n, int mods, bool shifted_f11) {
  switch (n) {
    case 1: case 7: return cursor_key(0x47, mods);
    case 2: return cursor_key(0x52, mods);
    case 3: return cursor_key(0x53, mods);
    case 4: case 8: return cursor_key(0x4F, mods);
    case 5: return cursor_key(0x49, mods);
    case 6: return cursor_key(0x51, mods);
  }
  if (n >= 11 && n <= 15) return function_key(n - 10, mods);
  if (n >= 17 && n <= 21) return function_key(n - 11, mods);
  // 23 24 25 26 28 29 31 32 33 34: F11–F20 of the VT220 numbering.
  static constexpr int vt_fkeys[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 10; ++i)
    if (vt_fkeys[i] == n) {
      if (shifted_f11) return function_key(i + 1, mods | mod_shift);
      return i < 2 ? function_key(11 + i, mods) : -1;
    }
  return -1;
}

// The bytes end inside a CSI or SS3 sequence: more may come; once the wait is
// over, ESC and the introducer alone are Alt+introducer, a cut-off sequence is dropped.
Step unfinished(std::size_t n, bool expired, int extra_mods, char introducer) {
  if (n > longest_sequence) return {introducer == '[' ? skip_csi : skip_ss3, n};
  if (!expired) return need_more;
  if (n == 2) return {extra_mods ? -1 : alt_key(introducer), 2};
  return {-1, n};
}

Step decode_csi(const KeyDecoder& d, const uint8_t* p, std::size_t n, bool expired, int extra_mods) {
  // p[0] = ESC, p[1] = '['
  if (n >= 3 && p[2] == '[') {  // the Linux console's F1–F5: ESC [ [ A … E
    if (n < 4) return expired ? Step{-1, 3} : need_more;
    if (p[3] >= 'A' && p[3] <= 'E') return {function_key(p[3] - 'A' + 1, extra_mods), 4};
    return {-1, 4};
  }
  std::size_t i = 2;
  while (i < n && p[i] >= 0x20 && p[i] < 0x40) ++i;
  if (i == n) return unfinished(n, expired, extra_mods, '[');
  uint8_t final = p[i];
  std::size_t used = i + 1;
  if (used > longest_sequence && final >= 0x40 && final <= 0x7E) return {-1, used};
  // Another key broke it off (a control byte, ESC, a typed letter): ESC and the
  // introducer alone were Alt+introducer, and that key stays for the next turn.
  if (final < 0x40 || final > 0x7E) return {i == 2 && !extra_mods ? alt_key('[') : -1, i};
  Params ps = parse_params(p + 2, i - 2);
  for (std::size_t k = 2; k < i; ++k)
    if (p[k] < 0x30) return {-1, used};  // intermediates: no key uses them
  if (ps.marker) return {-1, used};      // replies and private reports
  int mods = modifier_bits(param(ps, 1, 1)) | extra_mods;
  // rxvt's a–d are its Shift+cursor keys.
  if (uint8_t scan = cursor_final_scan(final))
    return {cursor_key(scan, final >= 'a' ? mod_shift | extra_mods : mods), used};
  switch (final) {
    case '~':
      if (ps.count >= 3 && ps.value[0] == 27)  // modifyOtherKeys
        return {key_for_modified_char(static_cast<uint32_t>(ps.value[2]), modifier_bits(ps.value[1]) | extra_mods), used};
      return {tilde_key(param(ps, 0, 0), mods, d.settings.shifted_f11), used};
    case '^': return {tilde_key(param(ps, 0, 0), mod_ctrl | extra_mods, d.settings.shifted_f11), used};
    case '$': return {tilde_key(param(ps, 0, 0), mod_shift | extra_mods, d.settings.shifted_f11), used};
    case '@': return {tilde_key(param(ps, 0, 0), mod_ctrl | mod_shift | extra_mods, d.settings.shifted_f11), used};
    case 'u': {
      uint32_t code = static_cast<uint32_t>(param(ps, 0, 0));
      int k = kitty_functional_key(code, mods);
      if (k < 0) k = key_for_modified_char(code, mods);
      return {k, used};
    }
    case 'G': return {cursor_key(0x4C, mods), used};  // the Linux console's keypad 5
    case 'P': case 'Q': case 'R': case 'S':
      // F1–F4 with modifiers: CSI 1 ; m P. Another first parameter is a report
      // (a cursor position, say), not a key.
      if (ps.count > 0 && ps.value[0] != 1) return {-1, used};
      return {function_key(final - 'P' + 1, mods), used};
    case 'Z': return {mods & mod_alt ? -1 : KEY_SHIFT_TAB, used};
  }
  return {-1, used};
}

Step decode_ss3(const KeyDecoder& d, const uint8_t* p, std::size_t n, bool expired, int extra_mods) {
  // p[0] = ESC, p[1] = 'O'; old xterms put a modifier between: ESC O 5 P.
  std::size_t i = 2;
  while (i < n && ((p[i] >= '0' && p[i] <= '9') || p[i] == ';')) ++i;
  if (i == n) return unfinished(n, expired, extra_mods, 'O');
  if (p[i] < 0x40 || p[i] > 0x7E) return {i == 2 && !extra_mods ? alt_key('O') : -1, i};  // as in decode_csi
  std::size_t used = i + 1;
  if (used > longest_sequence) return {-1, used};
  Params ps = parse_params(p + 2, i - 2);
  int mods = modifier_bits(ps.count ? ps.value[ps.count - 1] : 1) | extra_mods;
  if (d.settings.linux_keypad) {
    switch (p[i]) {
      case 'P': return {-1, used};  // Num Lock
      case 'Q': return {keypad_key('/', mods), used};
      case 'R': return {keypad_key('*', mods), used};
      case 'S': return {keypad_key('-', mods), used};
    }
    if (p[i] >= 'p' && p[i] <= 'y') return {keypad_key(static_cast<char>('0' + (p[i] - 'p')), mods), used};
  }
  // rxvt's a–d are its Ctrl+cursor keys.
  if (uint8_t scan = cursor_final_scan(p[i]))
    return {cursor_key(scan, p[i] >= 'a' ? mod_ctrl | extra_mods : mods), used};
  switch (p[i]) {
    case 'P': case 'Q': case 'R': case 'S': return {function_key(p[i] - 'P' + 1, mods), used};
    // Application keypad; the Linux console sends l for '+'.
    case 'j': return {keypad_key('*', mods), used};
    case 'k': case 'l': return {keypad_key('+', mods), used};
    case 'm': return {keypad_key('-', mods), used};
    case 'n': return {d.settings.linux_keypad ? keypad_key('.', mods) : cursor_key(0x53, mods), used};
    case 'o': return {keypad_key('/', mods), used};
    case 'M': return {keypad_key('\r', mods), used};
    case 'X': return {mods ? -1 : 0x0D3D, used};  // keypad '='
  }
  if (p[i] >= 'p' && p[i] <= 'y') {
    // xterm sends these only with Num Lock off: the keys are the cursor keys printed on them.
    static constexpr uint8_t scans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    return {cursor_key(scans[p[i] - 'p'], mods), used};
  }
  return {-1, used};
}

// A sequence learned from terminfo at the front: its key, or used 0 when none
// matches; `could_grow` tells that the bytes so far begin a longer one.
Step match_learned(const KeyDecoder& d, const uint8_t* p, std::size_t n, bool& could_grow) {
  could_grow = false;
  std::size_t best = 0;
  int code = -1;
  for (const KeySequence& s : d.learned) {
    std::size_t len = s.bytes.size();
    if (len <= n) {
      if (len > best && s.bytes.compare(0, len, reinterpret_cast<const char*>(p), len) == 0) best = len, code = s.code;
    } else if (s.bytes.compare(0, n, reinterpret_cast<const char*>(p), n) == 0) {
      could_grow = true;
    }
  }
  return {code, best};
}

Step decode_escape(const KeyDecoder& d, const uint8_t* p, std::size_t n, bool expired) {
  if (n == 1) return expired ? Step{KEY_ESC, 1} : need_more;
  bool could_grow = false;
  Step learned = match_learned(d, p, n, could_grow);
  if (could_grow && !expired) return need_more;
  if (learned.used) return learned;
  uint8_t b = p[1];
  if (b == '[') return decode_csi(d, p, n, expired, 0);
  if (b == 'O') return decode_ss3(d, p, n, expired, 0);
  if (b == 0x1B) {
    // ESC ESC [ … : Alt with a cursor or function key (rxvt, some tmux set-ups).
    if (n == 2) return expired ? Step{KEY_ESC, 1} : need_more;
    if (p[2] == '[' || p[2] == 'O') {
      Step s = p[2] == '[' ? decode_csi(d, p + 1, n - 1, expired, mod_alt) : decode_ss3(d, p + 1, n - 1, expired, mod_alt);
      if (s.used == 0) return need_more;
      if (s.code >= 0 || s.used > 2) return {s.code, s.used + 1};
    }
    return {KEY_ESC, 1};
  }
  // ESC then a digit is Escape and the digit (the repeater's count follows Escape).
  if (b >= '0' && b <= '9') return {KEY_ESC, 1};
  if (b < 0x20 || b == 0x7F) {
    if (b == 0x7F || b == 0x08) return {b == d.settings.erase ? 0x0E00 : -1, 2};
    if (b == '\r') return {0x1C00, 2};
    if (b == '\t') return {0xA500, 2};
    return {KEY_ESC, 1};
  }
  char32_t cp = 0;
  int len = utf8_decode(reinterpret_cast<const char*>(p + 1), n - 1, cp);
  if (len == 0) return expired ? Step{KEY_ESC, 1} : need_more;
  if (len < 0) return {KEY_ESC, 1};
  int k = alt_key(cp);
  if (k < 0) return {KEY_ESC, 1};
  return {k, static_cast<std::size_t>(1 + len)};
}

Step decode_one(const KeyDecoder& d, const uint8_t* p, std::size_t n, bool expired) {
  uint8_t b = p[0];
  if (b == 0x1B) return decode_escape(d, p, n, expired);
  if (b < 0x20 || b == 0x7F) return {control_byte_key(b, d.settings.erase), 1};
  if (b < 0x80) return {key_for_char(b), 1};
  char32_t cp = 0;
  int len = utf8_decode(reinterpret_cast<const char*>(p), n, cp);
  if (len == 0) return expired ? Step{-1, n} : need_more;
  if (len < 0) return {-1, 1};
  int byte = byte_for_typed_char(cp);
  return {byte < 0 ? -1 : key_for_char(static_cast<uint8_t>(byte)), static_cast<std::size_t>(len)};
}
}  // namespace

int byte_for_typed_char(uint32_t cp) {
  if (cp == 0x0401) cp = 0x0415;  // Ё as Е
  if (cp == 0x0451) cp = 0x0435;  // ё as е
  if (cp > 0x10FFFF) return -1;
  return display_byte(static_cast<char32_t>(cp));
}

int key_for_modified_char(uint32_t cp, int mods) {
  switch (cp) {
    case 9: return mods & mod_alt ? 0xA500 : mods & mod_ctrl ? 0x9400 : mods & mod_shift ? KEY_SHIFT_TAB : KEY_TAB;
    case 13: return mods & mod_alt ? 0x1C00 : mods & mod_ctrl ? KEY_CTRL_ENTER : KEY_ENTER;
    case 10: return mods & mod_alt ? 0x1C00 : KEY_CTRL_ENTER;
    case 27: return mods & mod_alt ? 0x0100 : KEY_ESC;
    case 8: case 127: return mods & mod_alt ? 0x0E00 : mods & mod_ctrl ? KEY_CTRL_BACKSPACE : KEY_BACKSPACE;
    case 32: return 0x3920;
  }
  int byte = cp < 0x20 ? static_cast<int>(cp) : byte_for_typed_char(cp);
  if (byte < 0) return -1;
  uint8_t b = static_cast<uint8_t>(byte);
  if (b < 0x20) return mods & mod_alt ? -1 : control_byte_key(b, 0x7F);
  uint8_t scan = scan_for_char(b);
  if (mods & mod_alt) {
    if (b >= '1' && b <= '9') return with_scan(static_cast<uint8_t>(scan_alt_1 + b - '1'));
    if (b == '0') return with_scan(static_cast<uint8_t>(scan_alt_1 + 9));
    if (b == '-' || b == '_') return with_scan(scan_alt_minus);
    if (b == '=' || b == '+') return with_scan(scan_alt_equals);
    return scan ? with_scan(scan) : -1;
  }
  if (mods & mod_ctrl) {
    // Ctrl acts on the key, so a Cyrillic letter gives the Ctrl code of its Latin key.
    char us = us_char_of_scan(scan);
    if (us >= 'a' && us <= 'z') return with_scan(scan, static_cast<uint8_t>(us - 'a' + 1));
    switch (us) {
      case '2': return 0x0300;
      case '6': return 0x071E;
      case '-': return 0x0C1F;
      case '[': return 0x1A1B;
      case ']': return 0x1B1D;
      case '\\': return 0x2B1C;
    }
    return -1;
  }
  if (mods & mod_shift) {
    if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 0x20);
    else if (b >= 0xA0 && b <= 0xAF) b = static_cast<uint8_t>(b - 0x20);
    else if (b >= 0xE0 && b <= 0xEF) b = static_cast<uint8_t>(b - 0x50);
  }
  return key_for_char(b);
}

void key_decoder_init(KeyDecoder& d, const KeyDecodeSettings& settings) {
  d.settings = settings;
  d.learned.clear();
  key_decoder_clear(d);
}

void key_decoder_learn(KeyDecoder& d, std::string_view bytes, uint16_t code) {
  if (bytes.size() < 2 || bytes[0] != '\x1b') return;  // only escape sequences need learning
  for (KeySequence& s : d.learned)
    if (s.bytes == bytes) {
      s.code = code;
      return;
    }
  d.learned.push_back({std::string(bytes), code});
}

void key_decoder_feed(KeyDecoder& d, const char* bytes, std::size_t count) {
  if (d.start > 0 && d.start == d.pending.size()) d.pending.clear(), d.start = 0;
  if (d.start > 4096) d.pending.erase(0, d.start), d.start = 0;
  d.pending.append(bytes, count);
}

int key_decoder_next(KeyDecoder& d, bool expired) {
  while (d.start < d.pending.size()) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(d.pending.data()) + d.start;
    std::size_t n = d.pending.size() - d.start;
    if (d.skipping) {
      // Parameter bytes go; the final byte ends the sequence; any other byte
      // is a key that broke it off.
      bool csi = d.skipping == '[';
      std::size_t i = 0;
      while (i < n && (csi ? p[i] >= 0x20 && p[i] < 0x40 : (p[i] >= '0' && p[i] <= '9') || p[i] == ';')) ++i;
      if (i < n) {
        d.skipping = 0;
        if (p[i] >= 0x40 && p[i] <= 0x7E) ++i;
      }
      d.start += i;
      continue;
    }
    Step s = decode_one(d, p, n, expired);
    if (s.used == 0) return -1;
    d.start += s.used;
    if (s.code == skip_csi) d.skipping = '[';
    if (s.code == skip_ss3) d.skipping = 'O';
    if (s.code >= 0) return s.code;
  }
  // The rest of a cut sequence never came: what is typed next is typed.
  if (expired) d.skipping = 0;
  d.pending.clear();
  d.start = 0;
  return -1;
}

bool key_decoder_holding(const KeyDecoder& d) { return d.start < d.pending.size(); }

void key_decoder_clear(KeyDecoder& d) {
  d.pending.clear();
  d.start = 0;
  d.skipping = 0;
}
