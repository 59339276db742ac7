// Laid-out lines assembled into the printer's bytes: text, attribute
// switches through the description, and the underline and overprint passes.
#include <cstring>
#include <string>

#include "print/description_load.h"
#include "print/print_config.h"
#include "print/print_output.h"
#include "print/two_columns.h"

namespace {
// One printed line in three buffers: the text, the underline pass and the
// overprint pass, all of the same length so the passes replay the text's moves.
struct LineBuffers {
  uint8_t text[LINE_BUFFER_SIZE], under[LINE_BUFFER_SIZE], over[LINE_BUFFER_SIZE];
  int length = 0;
  long hpos = 0;  // horizontal units from the line start
  bool underlinePass = false;
  int overprintPasses = 0;
};
LineBuffers line;

// A line whose sequences would overrun the buffers goes on here: what the
// buffers held so far, sent ahead of them, so the printer gets the same bytes
// as from buffers without a limit.
struct LineSpill {
  std::string text, under, over;
};
LineSpill spill;

// The attributes the bytes sent so far leave switched on at the printer.
struct PrinterAttributes {
  bool underlineOn = false, overprintOn = false;
  uint16_t text = 0, widths = 0;
};
PrinterAttributes active;

// The last byte of the buffers is kept for the carriage return that ends a line.
enum : int { LINE_ROOM = LINE_BUFFER_SIZE - 1 };

// Makes room for n more bytes (n ≤ LINE_ROOM) by moving the buffers' bytes on.
void makeRoom(int n) {
  if (line.length + n <= LINE_ROOM) return;
  size_t k = static_cast<size_t>(line.length);
  spill.text.append(reinterpret_cast<const char*>(line.text), k);
  spill.under.append(reinterpret_cast<const char*>(line.under), k);
  spill.over.append(reinterpret_cast<const char*>(line.over), k);
  line.length = 0;
}

void clearSpill() {
  spill.text.clear();
  spill.under.clear();
  spill.over.clear();
}

// A sequence goes in whole, so the printer state tracked here is always the
// state the bytes sent produce.
bool appendSequence(const PrinterSequence& s) {
  if (s.length == 0 || s.length == SEQ_SPECIAL) return true;
  makeRoom(s.length);
  std::memcpy(line.text + line.length, s.bytes, static_cast<size_t>(s.length));
  std::memcpy(line.under + line.length, s.bytes, static_cast<size_t>(s.length));
  std::memcpy(line.over + line.length, s.bytes, static_cast<size_t>(s.length));
  line.length += s.length;
  return true;
}

bool appendByte(uint8_t b) {
  makeRoom(1);
  line.text[line.length] = line.under[line.length] = line.over[line.length] = b;
  ++line.length;
  return true;
}

int narrowed(long long w) {
  if (w < 1) return 1;  // a ratio may drive a width to 0
  if (w > 65535) return 65535;
  return static_cast<int>(w);
}

int applyRelative(int width, int n) {
  const WidthAttribute& w = printer.widths[n];
  return narrowed(static_cast<long long>(width) * w.multiplier / w.divisor);
}

void reapplyRelatives() {
  for (int k = 1; k <= 9; ++k)
    if ((active.widths & (1u << k)) && isRelativeWidth(k)) printer.currentWidth = applyRelative(printer.currentWidth, k);
}

void switchText(int n, bool on) {
  TextAttribute& a = printer.text[n];
  uint16_t bit = static_cast<uint16_t>(1u << n);
  if (on == ((active.text & bit) != 0)) return;
  if (a.start.length == 0) return;  // never switched on
  if (a.start.length == SEQ_SPECIAL) {
    if (a.start.param == 0) active.underlineOn = on;
    else active.overprintOn = on;
    active.text = static_cast<uint16_t>(on ? active.text | bit : active.text & ~bit);
    return;
  }
  if (on) {
    if (!appendSequence(a.start)) return;
    if (a.width != 0) printer.currentWidth = a.width;
    if (a.end.length == 0)
      for (int k = 1; k <= 9; ++k) {
        const TextAttribute& o = printer.text[k];
        if (k != n && o.start.length != 0 && o.start.length != SEQ_SPECIAL && o.end.length == 0)
          active.text = static_cast<uint16_t>(active.text & ~(1u << k));
      }
    active.text |= bit;
  } else {
    if (!appendSequence(a.end.length ? a.end : printer.text[0].start)) return;
    if (a.width != 0) printer.currentWidth = printer.stdCharWidth;
    active.text = static_cast<uint16_t>(active.text & ~bit);
  }
}

void switchWidth(int n, bool on) {
  WidthAttribute& w = printer.widths[n];
  uint16_t bit = static_cast<uint16_t>(1u << n);
  if (on == ((active.widths & bit) != 0)) return;
  if (w.start.length == 0) return;
  bool relative = isRelativeWidth(n);
  if (on) {
    if (!appendSequence(w.start)) return;
    if (relative) {
      printer.currentWidth = applyRelative(printer.currentWidth, n);
      active.widths |= bit;
    } else {
      for (int k = 1; k <= 9; ++k)
        if (k != n && !isRelativeWidth(k)) active.widths = static_cast<uint16_t>(active.widths & ~(1u << k));
      active.widths |= bit;
      printer.currentWidth = narrowed(w.width);
      for (int k = 1; k <= 9; ++k)
        if (k != n && (active.widths & (1u << k)) && isRelativeWidth(k))
          printer.currentWidth = applyRelative(printer.currentWidth, k);
    }
    return;
  }
  if (!appendSequence(relative ? w.end : printer.widths[0].start)) return;
  active.widths = static_cast<uint16_t>(active.widths & ~bit);
  printer.currentWidth = printer.stdCharWidth;
  if (relative)
    for (int k = 1; k <= 9; ++k)
      if ((active.widths & (1u << k)) && !isRelativeWidth(k)) {
        printer.currentWidth = narrowed(printer.widths[k].width);
        break;
      }
  reapplyRelatives();
}

void switchTo(uint16_t attrs, uint16_t widths) {
  if (attrs == active.text && widths == active.widths) return;
  for (int n = 1; n <= 9; ++n) {
    uint16_t bit = static_cast<uint16_t>(1u << n);
    switchWidth(n, (widths & bit) != 0);
    switchText(n, (attrs & bit) != 0);
  }
}

void switchAllOff() { switchTo(0, 0); }

void switchRange(int8_t attr, bool on) {
  if (attr > 0) switchText(attr, on);
  else if (attr < 0) switchWidth(-attr, on);
}

bool isEmulated(int n) {
  return n >= 1 && n <= 9 && printer.text[n].start.length == SEQ_SPECIAL;
}

void requestPass(int n) {
  if (!isEmulated(n)) return;
  if (printer.text[n].start.param == 0) line.underlinePass = true;
  else if (line.overprintPasses == 0) line.overprintPasses = printer.text[n].start.param;
}

}  // namespace

void resetLineBuffers() {
  line.length = 0;
  clearSpill();
  active = PrinterAttributes{};
}

int endPrinterState() {
  line.length = 0;
  clearSpill();
  switchAllOff();
  return emitLine(true);
}

int printLine(const char* text, int len, const AttrRange* ranges, int rangeCount, bool secondColumn, bool more) {
  bool wasEmpty = line.length == 0;
  if (wasEmpty) {
    line.hpos = 0;
    line.underlinePass = false;
    line.overprintPasses = 0;
  }
  if (len > 0) {
    for (int i = 0; i < rangeCount; ++i) requestPass(ranges[i].attr);
    // A running emulated attribute asks for its pass as a range does.
    if (layout.runningAttrs)
      for (int n = 1; n <= 9; ++n)
        if (layout.runningAttrs & (1u << n)) requestPass(n);
    bool passes = line.underlinePass || line.overprintPasses > 0;
    // Every pass replays the buffers from the all-off state the previous pass left.
    if (wasEmpty && passes && (active.text || active.widths)) switchAllOff();

    long target = (static_cast<long>(printConfig.printParams.printOffset) + (secondColumn ? twoColumnStart() : 0)) *
                  printer.stdCharWidth;
    long distance = target - line.hpos;
    if (distance % printer.currentWidth != 0) {
      if (line.hpos != 0) {
        appendByte('\r');
        distance += line.hpos;
      }
      switchAllOff();
      line.hpos = 0;
    }
    for (long k = distance / printer.currentWidth; k > 0; --k) {
      appendByte(' ');
      line.hpos += printer.currentWidth;
    }

    switchTo(layout.runningAttrs, layout.runningWidths);

    bool backspace = (printer.capabilities & CAN_BACKSPACE) != 0;
    if (rangeCount == 0 && !active.underlineOn && !active.overprintOn && (!backspace || !std::memchr(text, 8, static_cast<size_t>(len)))) {
      // The common line: plain characters in pieces as large as the buffers take.
      for (const char* piece = text; len > 0;) {
        makeRoom(len < LINE_ROOM ? len : LINE_ROOM);
        int n = len < LINE_ROOM - line.length ? len : LINE_ROOM - line.length;
        uint8_t* t = line.text + line.length;
        std::memcpy(t, piece, static_cast<size_t>(n));
        piece += n;
        len -= n;
        for (uint8_t* p = t; (p = static_cast<uint8_t*>(std::memchr(p, 255, static_cast<size_t>(t + n - p)))) != nullptr;) *p++ = ' ';
        std::memset(line.under + line.length, ' ', static_cast<size_t>(n));
        std::memset(line.over + line.length, ' ', static_cast<size_t>(n));
        line.length += n;
        line.hpos += static_cast<long>(n) * printer.currentWidth;
      }
      return more ? 0 : emitLine();
    }
    int nextChange = 1 << 30;
    for (int r = 0; r < rangeCount; ++r)
      if (ranges[r].first < nextChange) nextChange = ranges[r].first;
    for (int i = 1; i <= len; ++i) {
      if (i == nextChange) {
        for (int r = 0; r < rangeCount; ++r)
          if (ranges[r].last + 1 == i) switchRange(ranges[r].attr, false);
        for (int r = 0; r < rangeCount; ++r)
          if (ranges[r].first == i) switchRange(ranges[r].attr, true);
        nextChange = 1 << 30;
        for (int r = 0; r < rangeCount; ++r) {
          if (ranges[r].first > i && ranges[r].first < nextChange) nextChange = ranges[r].first;
          if (ranges[r].last + 1 > i && ranges[r].last + 1 < nextChange) nextChange = ranges[r].last + 1;
        }
      }
      makeRoom(1);
      uint8_t c = static_cast<uint8_t>(text[i - 1]);
      if (c == 255) c = ' ';
      line.text[line.length] = c;
      if (c == 8 && backspace) {
        // The passes back up with the text, so they stay under their characters.
        line.under[line.length] = line.over[line.length] = 8;
        line.hpos -= printer.currentWidth;
        if (line.hpos < 0) line.hpos = 0;
      } else {
        line.under[line.length] = active.underlineOn ? '_' : ' ';
        line.over[line.length] = active.overprintOn ? c : ' ';
        line.hpos += printer.currentWidth;
      }
      ++line.length;
    }
    for (int r = 0; r < rangeCount; ++r)
      if (ranges[r].first <= len && ranges[r].last >= len) switchRange(ranges[r].attr, false);
  }
  if (more) return 0;
  return emitLine();
}

int emitLine(bool evenEmpty) {
  if (line.length == 0 && !evenEmpty) return 0;
  bool passes = line.underlinePass || line.overprintPasses > 0;
  if (printer.capabilities & CAN_RETURN) {
    if (passes) switchAllOff();
    line.text[line.length] = line.under[line.length] = line.over[line.length] = '\r';
    ++line.length;
  }
  int n = line.length;
  line.length = 0;
  const uint8_t *text = line.text, *under = line.under, *over = line.over;
  if (!spill.text.empty()) {
    // One call per pass still: the spilled bytes and the rest together.
    size_t k = static_cast<size_t>(n);
    spill.text.append(reinterpret_cast<const char*>(line.text), k);
    spill.under.append(reinterpret_cast<const char*>(line.under), k);
    spill.over.append(reinterpret_cast<const char*>(line.over), k);
    n = static_cast<int>(spill.text.size());
    text = reinterpret_cast<const uint8_t*>(spill.text.data());
    under = reinterpret_cast<const uint8_t*>(spill.under.data());
    over = reinterpret_cast<const uint8_t*>(spill.over.data());
  }
  int r = sendBytes(text, n);
  if (r == 0 && line.underlinePass) r = sendBytes(under, n);
  for (int i = 0; r == 0 && i < line.overprintPasses; ++i) r = sendBytes(over, n);
  clearSpill();
  return r;
}
