/*
 * Converts a printer description between its file bytes and the record in memory, and builds
 * line-spacing commands from it. A command is stored as a length byte and its bytes; length 0
 * means absent, and 255 is followed by one parameter byte instead. Parser and encoder walk the
 * fields in the same order under the same conditions, so a change to one needs the same change in
 * the other.
 */
#include "print/printer_description.h"

#include <cstdio>
#include <cstring>

#include "lib/dos.h"

namespace {

void setSequence(PrinterSequence& s, const uint8_t* bytes, int n) {
  s.length = n;
  std::memcpy(s.bytes, bytes, static_cast<size_t>(n));
}

struct Reader {
  const uint8_t* p;
  const uint8_t* end;
  bool shortRead = false;
  // Past the end a byte reads as 0 and shortRead stays set until the caller clears it, so one test
  // can cover several reads.
  int byte() {
    if (p >= end) {
      shortRead = true;
      return 0;
    }
    return *p++;
  }
  int word() {
    int lo = byte();
    int hi = byte();
    return lo | (hi << 8);
  }
  // A sequence cut off by the end of the data counts as absent, and shortRead is not set for it.
  // Moving p to the end makes the following sequences absent too.
  void sequence(PrinterSequence& s) {
    std::memset(&s, 0, sizeof s);
    if (p >= end) return;
    int n = *p++;
    if (n == 0) return;
    if (n == 255) {
      if (p >= end) return;
      s.length = SEQ_SPECIAL;
      s.param = *p++;
      return;
    }
    if (end - p < n) {
      p = end;
      return;
    }
    setSequence(s, p, n);
    p += n;
  }
};

struct Writer {
  uint8_t* p;
  uint8_t* end;
  bool full = false;
  void byte(int b) {
    if (p >= end) {
      full = true;
      return;
    }
    *p++ = static_cast<uint8_t>(b);
  }
  void word(int w) {
    byte(w & 0xFF);
    byte((w >> 8) & 0xFF);
  }
  void sequence(const PrinterSequence& s) {
    if (s.length == SEQ_SPECIAL) {
      byte(255);
      byte(s.param);
      return;
    }
    // The limit of 254 keeps an ordinary length from being written as 255, which would read back
    // as the special form.
    int n = s.length < 0 ? 0 : s.length > SEQ_MAX ? SEQ_MAX : s.length;
    byte(n);
    for (int i = 0; i < n; ++i) byte(s.bytes[i]);
  }
};

}  // namespace

void printerDescriptionDefaults(PrinterDescription* d) {
  std::memset(d, 0, sizeof *d);
  d->stdLineHeight = 1;
  d->stdCharWidth = 1;
  static const uint8_t crlf[] = {13, 10};
  setSequence(d->newLine, crlf, 2);
  d->currentWidth = 1;
  d->state = DESCRIPTION_NOT_LOADED;
}

// The state is 0, DESCRIPTION_NOT_LOADED, from the memset until the last step, so a refused
// description leaves a partly filled record that is not marked as loaded.
int parsePrinterDescription(const uint8_t* bytes, int count, PrinterDescription* out) {
  PrinterDescription& d = *out;
  std::memset(&d, 0, sizeof d);
  Reader r{bytes, bytes + count};
  d.stdLineHeight = r.word();
  d.stdCharWidth = r.word();
  // A size of 0 would divide by zero or never move the paper.
  if (r.shortRead || d.stdLineHeight < 1 || d.stdCharWidth < 1) return -1;
  d.capabilities = static_cast<uint8_t>(r.byte());
  r.sequence(d.newLine);
  if (d.newLine.length == 0 || d.newLine.length == SEQ_SPECIAL) return -1;
  r.sequence(d.newPage);
  if (d.newPage.length == SEQ_SPECIAL) d.newPage.length = 0;  // no printer command
  r.sequence(d.text[0].start);
  for (int n = 1; n <= 9; ++n) {
    TextAttribute& a = d.text[n];
    r.sequence(a.start);
    if (a.start.length != 0 && a.start.length != SEQ_SPECIAL) {
      a.width = r.word();
      r.sequence(a.end);
    }
  }
  r.sequence(d.widths[0].start);
  for (int n = 1; n <= 9; ++n) {
    WidthAttribute& w = d.widths[n];
    r.sequence(w.start);
    if (w.start.length == 0) continue;
    // A cut-off among the text attributes is tolerated; clearing the flag makes the test below
    // judge this width attribute alone.
    r.shortRead = false;
    // What these two bytes mean is known only after the end command is read. Bytes 3 and 2 are
    // multiplier 3 and divisor 2 with an end command, but the width 3 + 2 * 256 = 515 without one.
    int lo = r.byte(), hi = r.byte();
    r.sequence(w.end);
    if (r.shortRead) return -1;
    if (w.end.length != 0) {
      w.multiplier = lo;
      w.divisor = hi;
      if (w.multiplier < 1 || w.divisor < 1) return -1;
    } else {
      w.width = lo | (hi << 8);
      if (w.width < 1) return -1;
    }
  }
  r.shortRead = false;
  // Data that ends before this byte gives kind 0, no spacing command, and is still accepted.
  d.spacingKind = r.byte();
  if (d.spacingKind > 3) return -1;
  if (d.spacingKind != 0) {
    d.prefixLength = r.byte();
    r.sequence(d.spacing);
    if (d.spacing.length == 0 || d.spacing.length == SEQ_SPECIAL) return -1;
  }
  r.sequence(d.startSequence);
  d.currentWidth = d.stdCharWidth;
  d.state = DESCRIPTION_LOADED;
  return 0;
}

int readPrinterDescription(const char* name, PrinterDescription* out) {
  int h = dos_open(name, DOS_READ);
  if (h < 0) return -1;
  static uint8_t bytes[descriptionMaxBytes];
  int count = 0;
  for (;;) {
    // A read may return fewer bytes than asked for, so reading goes on until it yields 0 or the
    // buffer is full.
    int n = dos_read(h, bytes + count, static_cast<int>(sizeof bytes) - count);
    if (n < 0) {
      dos_close(h);
      return -1;
    }
    count += n;
    if (n == 0 || count == static_cast<int>(sizeof bytes)) break;
  }
  dos_close(h);
  return parsePrinterDescription(bytes, count, out);
}

int encodePrinterDescription(const PrinterDescription& d, uint8_t* out, int size) {
  Writer w{out, out + size};
  w.word(d.stdLineHeight);
  w.word(d.stdCharWidth);
  w.byte(d.capabilities);
  w.sequence(d.newLine);
  w.sequence(d.newPage);
  w.sequence(d.text[0].start);
  for (int n = 1; n <= 9; ++n) {
    const TextAttribute& a = d.text[n];
    w.sequence(a.start);
    // The width and end command are written just when the parser expects them; otherwise every
    // later field would shift.
    if (a.start.length != 0 && a.start.length != SEQ_SPECIAL) {
      w.word(a.width);
      w.sequence(a.end);
    }
  }
  w.sequence(d.widths[0].start);
  for (int n = 1; n <= 9; ++n) {
    const WidthAttribute& a = d.widths[n];
    w.sequence(a.start);
    if (a.start.length == 0) continue;
    if (a.end.length != 0) {
      w.byte(a.multiplier);
      w.byte(a.divisor);
    } else {
      w.word(a.width);
    }
    w.sequence(a.end);
  }
  w.byte(d.spacingKind);
  if (d.spacingKind != 0) {
    w.byte(d.prefixLength);
    w.sequence(d.spacing);
  }
  w.sequence(d.startSequence);
  return w.full ? -1 : static_cast<int>(w.p - out);
}

int writePrinterDescription(const char* name, const PrinterDescription& d) {
  static uint8_t bytes[descriptionMaxBytes];
  int count = encodePrinterDescription(d, bytes, sizeof bytes);
  // Encoding comes before dos_create, so a description that does not fit leaves an existing file
  // untouched.
  if (count < 0) return -1;
  int h = dos_create(name, 0);
  if (h < 0) return h;
  int n = dos_write(h, bytes, count);
  int c = dos_close(h);
  if (n < 0) return n;
  if (n != count) return -1;
  return c;
}

// The value goes between the first prefixLength bytes of the sequence and the rest. With sequence
// A B C, prefix 2 and v = 300, kind 1 gives A B 44 C, kind 2 gives A B 44 1 C, and kind 3 gives A
// B, the digits 3 0 0, then C.
int buildSpacingCommand(const PrinterDescription& d, int v, uint8_t* out) {
  const PrinterSequence& s = d.spacing;
  // A prefix longer than the sequence would make the length of the last copy negative.
  int prefix = d.prefixLength < s.length ? d.prefixLength : s.length;
  int n = 0;
  std::memcpy(out, s.bytes, static_cast<size_t>(prefix));
  n = prefix;
  switch (d.spacingKind) {
    case 1: out[n++] = static_cast<uint8_t>(v & 0xFF); break;
    case 2:
      out[n++] = static_cast<uint8_t>(v & 0xFF);
      out[n++] = static_cast<uint8_t>((v >> 8) & 0xFF);
      break;
    case 3: {
      char digits[12];
      int k = std::snprintf(digits, sizeof digits, "%d", v < 0 ? -v : v);
      std::memcpy(out + n, digits, static_cast<size_t>(k));
      n += k;
      break;
    }
    default: break;
  }
  std::memcpy(out + n, s.bytes + prefix, static_cast<size_t>(s.length - prefix));
  return n + s.length - prefix;
}
