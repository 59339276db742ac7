#include "print/printer_description.h"

#include <cstdio>
#include <cstring>

#include "lib/dos.h"
#include "print/print_config.h"
#include "print/print_output.h"
#include "print/run_control.h"

PrinterDescription printer;

static void setSequence(PrinterSequence& s, const uint8_t* bytes, int n) {
  s.length = n;
  std::memcpy(s.bytes, bytes, static_cast<size_t>(n));
}

void printerDefaults() {
  std::memset(&printer, 0, sizeof printer);
  printer.stdLineHeight = 1;
  printer.stdCharWidth = 1;
  static const uint8_t crlf[] = {13, 10};
  setSequence(printer.newLine, crlf, 2);
  printer.currentWidth = 1;
  printer.state = DESCRIPTION_NOT_LOADED;
}

namespace {
struct Reader {
  const uint8_t* p;
  const uint8_t* end;
  bool shortRead = false;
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
}  // namespace

bool isRelativeWidth(int n) { return printer.widths[n].end.length != 0; }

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
    r.shortRead = false;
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

int printerFileName(const char* extension, char* out, int out_size) {
  char name[CONFIG_PRINTER_FILE_SIZE];
  config_text(printConfig.printParams.printerFile, CONFIG_PRINTER_FILE_SIZE, name, sizeof name);
  char file[16];
  std::snprintf(file, sizeof file, "%s%s", name, extension);
  return config_file_in_dir(printConfig.programDir, file, out, out_size);
}

static int failDescription() {
  printer.state = DESCRIPTION_FAILED;
  printMessage(MESSAGE_PRINTER_DESCRIPTION);
  return -1;
}

int loadPrinterDescription() {
  if (printer.state == DESCRIPTION_FAILED) return -1;
  if (printer.state == DESCRIPTION_LOADED) return sendStartSequence();
  char name[CONFIG_PRINTER_FILE_SIZE];
  if (config_text(printConfig.printParams.printerFile, CONFIG_PRINTER_FILE_SIZE, name, sizeof name) <= 0) {
    printerDefaults();
    return 0;
  }
  printer.state = DESCRIPTION_LOADED;
  char path[160];
  if (printerFileName(".DOP", path, sizeof path) != 0) return failDescription();
  int h = dos_open(path, DOS_READ);
  if (h < 0) return failDescription();
  // A description is a few kilobytes at most; more is not a description.
  static uint8_t bytes[16384];
  int count = 0;
  for (;;) {
    int n = dos_read(h, bytes + count, static_cast<int>(sizeof bytes) - count);
    if (n < 0) {
      dos_close(h);
      return failDescription();
    }
    if (n == 0 || count + n == static_cast<int>(sizeof bytes)) {
      count += n;
      break;
    }
    count += n;
  }
  dos_close(h);
  if (parsePrinterDescription(bytes, count, &printer) != 0) return failDescription();
  return sendStartSequence();
}

int sendStartSequence() {
  if (outputKindOpen() != OUTPUT_PRINTER) return 0;
  const PrinterSequence& s = printer.startSequence;
  if (s.length == 0) return 0;
  if (s.length != SEQ_SPECIAL) return sendBytes(s.bytes, s.length);
  char path[160];
  int h = printerFileName(".INI", path, sizeof path) == 0 ? dos_open(path, DOS_READ) : -1;
  if (h < 0) {
    printMessage(MESSAGE_PRINTER_DESCRIPTION);
    return -1;
  }
  uint8_t buffer[4096];
  int result = 0;
  for (;;) {
    int n = dos_read(h, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0) {
        printMessage(MESSAGE_PRINTER_DESCRIPTION);
        result = -1;
      }
      break;
    }
    if (sendBytes(buffer, n) != 0) {
      result = -1;
      break;
    }
  }
  dos_close(h);
  return result;
}

int buildSpacingCommand(int v, uint8_t* out) {
  const PrinterSequence& s = printer.spacing;
  int prefix = printer.prefixLength < s.length ? printer.prefixLength : s.length;
  int n = 0;
  std::memcpy(out, s.bytes, static_cast<size_t>(prefix));
  n = prefix;
  switch (printer.spacingKind) {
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
