/*
 * Turns laid-out lines into bytes for a printer, a file or a terminal window on the screen.
 * printLine fills three parallel buffers, one for the text and two for the underline and overprint
 * passes, and emitLine sends them in turn through sendBytes, which picks the destination. The
 * switching functions keep the attribute masks and the character width in step with the sequences
 * put into the buffers, as setSpacing does for the line spacing. openOutput must come first
 * because it loads the printer description and resets this state; closeOutput ends the job, file
 * or window.
 */
#include "print/print_output.h"

#include <cstring>

#include "lib/clock.h"
#include "lib/dos.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/printer_port.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "print/print_config.h"
#include "print/printer_description.h"
#include "print/run_control.h"
#include "print/two_columns.h"

// ---- Channel -------------------------------------------------------------------

static char openKind = 0;
// Stays set until the next openOutput, so that after one refusal every further send to the printer
// fails without another prompt.
static bool gaveUp = false;  // the user gave up at a printer prompt
static int fileHandle = -1;
// A failed write is remembered for the rest of the job: later sends return −1 at once and the
// message appears only once.
static bool fileFailed = false;
static uint8_t fileBuffer[1 << 16];
static int fileCount = 0;

char outputKindOpen() { return openKind; }
bool printerGaveUp() { return gaveUp; }

// Empties the buffer whether or not the write succeeds. With nothing buffered it still reports an
// earlier failure, which closeOutput relies on for its result.
static int flushFile() {
  if (fileCount == 0 || fileFailed) {
    fileCount = 0;
    return fileFailed ? -1 : 0;
  }
  int n = dos_write(fileHandle, fileBuffer, fileCount);
  fileCount = 0;
  if (n < 0) {
    fileFailed = true;
    printMessage(MESSAGE_WORK_FILE);
    return -1;
  }
  return 0;
}

// Fills the buffer to its exact size before writing. With 65000 bytes waiting, a send of 1000
// copies 536, flushes, then keeps the other 464 for later; closeOutput writes whatever remains.
static int sendToFile(const uint8_t* bytes, int count) {
  if (fileFailed) return -1;
  while (count > 0) {
    int room = static_cast<int>(sizeof fileBuffer) - fileCount;
    int n = count < room ? count : room;
    std::memcpy(fileBuffer + fileCount, bytes, static_cast<size_t>(n));
    fileCount += n;
    bytes += n;
    count -= n;
    if (fileCount == static_cast<int>(sizeof fileBuffer) && flushFile() != 0) return -1;
  }
  return 0;
}

// ---- Printer prompts -------------------------------------------------------------

static const uint8_t frameTopLeft = 0xC9, frameHorizontal = 0xCD, frameTopRight = 0xD7,
                     frameVertical = 0xC7, frameBottomLeft = 0xC8, frameBottomRight = 0xD8;

// Called after the prompt box is drawn and before the wait for a key, with the prompt's number;
// null means no call.
void (*printerPromptShown)(int n) = nullptr;

// Prompt n (1–3): 0 for Enter (check again), −1 for Escape (give up).
static int printerPrompt(int n) {
  static const char* const first[] = {
      "Включите печатающее устройство"_t,
      "Поставьте бумагу на печатающее устройство"_t,
      "Установите печатающее устройство в режиме ON LINE"_t,
  };
  const char* second = "и нажмите ВВОД   или КЛЮЧдля отказа"_t;
  const char* lines[2] = {first[n - 1], second};
  int l0 = static_cast<int>(std::strlen(lines[0])), l1 = static_cast<int>(std::strlen(lines[1]));
  // Two columns for the frame and two spare ones around the longer line. That line gets col = 4 /
  // 2 − 1 = 1, the shorter one is centred.
  int width = (l0 > l1 ? l0 : l1) + 4;
  int left = (screen_cols - width) / 2, top = 10;
  // The cells under the box are kept here and put back before returning, so a prompt leaves the
  // screen as it was.
  uint16_t saved[4 * screen_cols];
  for (int r = 0; r < 4; ++r) vid_get_cells(saved + r * width, width, video_offset(top + r, left));
  uint8_t frame = printColour(COLOUR_EXTRA_FRAME), text = printColour(COLOUR_AUXILIARY);
  printTone();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < width; ++c) {
      uint8_t ch = ' ';
      uint8_t a = text;
      bool edgeRow = r == 0 || r == 3, edgeCol = c == 0 || c == width - 1;
      if (edgeRow || edgeCol) {
        a = frame;
        if (edgeRow && edgeCol) ch = r == 0 ? (c == 0 ? frameTopLeft : frameTopRight) : (c == 0 ? frameBottomLeft : frameBottomRight);
        else ch = edgeRow ? frameHorizontal : frameVertical;
      }
      vid_put_cell(make_cell(ch, a), video_offset(top + r, left + c));
    }
  for (int i = 0; i < 2; ++i) {
    int len = i == 0 ? l0 : l1;
    int col = (width - len) / 2 - 1;
    if (col < 0) col = 0;
    for (int k = 0; k < len; ++k)
      vid_put_cell(make_cell(static_cast<uint8_t>(lines[i][k]), text), video_offset(top + 1 + i, left + 1 + col + k));
  }
  printTone();
  if (printerPromptShown) printerPromptShown(n);
  int result;
  for (;;) {
    uint16_t k = kbd_get();
    if (k == KEY_ENTER) { result = 0; break; }
    if (k == KEY_ESC) { result = -1; break; }
    // Any other key only sounds the tone; the prompt stays until Enter or Escape.
    printTone();
  }
  for (int r = 0; r < 4; ++r) vid_put_cells(saved + r * width, width, video_offset(top + r, left));
  return result;
}

// Waits until the printer takes a byte: 0, or −1 when the user gives up.
static int printerReady() {
  // Tests run from the gravest state down: time-out or I/O error, then no paper, then ready. Enter
  // at a prompt comes back here and reads the status afresh, so the same or another prompt may
  // follow.
  for (;;) {
    uint8_t st = lpt_status();
    int prompt = 0;
    if (st & (LPT_TIMEOUT | LPT_IOERROR)) {
      prompt = 1;
    } else if (st & LPT_PAPEROUT) {
      prompt = 2;
    } else if (st & LPT_NOTBUSY) {
      return 0;
    } else {
      // A busy printer gets 180 ticks, about ten seconds, before the prompt. The 16-bit
      // subtraction stays right when the tick count wraps: from 65500 to 100 it gives 136.
      uint16_t start = static_cast<uint16_t>(bios_ticks());
      while (!(st & LPT_NOTBUSY) && static_cast<uint16_t>(static_cast<uint16_t>(bios_ticks()) - start) < 180) {
        tick_wait();
        st = lpt_status();
      }
      if (st & LPT_NOTBUSY) continue;  // check the other bits again
      prompt = 3;
    }
    if (printerPrompt(prompt) != 0) {
      gaveUp = true;
      return -1;
    }
  }
}

static int sendToPrinter(const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    if (gaveUp) return -1;
    if (printerReady() != 0) return -1;
    if (lpt_write(bytes[i]) & LPT_TIMEOUT) return -1;
  }
  return 0;
}

// The single way out for all bytes. An empty send succeeds even with no channel open, while a send
// of one byte or more then returns −1.
int sendBytes(const uint8_t* bytes, int count) {
  if (count <= 0) return 0;
  switch (openKind) {
    case OUTPUT_PRINTER: return sendToPrinter(bytes, count);
    case OUTPUT_FILE: return sendToFile(bytes, count);
    case OUTPUT_TERMINAL: terminalText(reinterpret_cast<const char*>(bytes), count); return 0;
    default: return -1;
  }
}

// ---- Terminal window ---------------------------------------------------------------

static uint16_t terminalSaved[TERMINAL_ROWS * screen_cols];
// Counted from the window's own top left corner; TERMINAL_TOP is added only when a cell is drawn.
static int termRow = 0, termCol = 0;

static uint8_t terminalAttr() { return printColour(COLOUR_EXTRA_FRAME); }

static void terminalNewLine() {
  termCol = 0;
  // On the last row the window scrolls by one and the cursor row stays there.
  if (++termRow >= TERMINAL_ROWS) {
    termRow = TERMINAL_ROWS - 1;
    vid_scroll_up(TERMINAL_TOP, 0, TERMINAL_TOP + TERMINAL_ROWS - 1, screen_cols - 1, 1, terminalAttr());
  }
}

void terminalLineEnds(int count) {
  // More line ends than the window has rows show the same empty window.
  if (count > TERMINAL_ROWS) count = TERMINAL_ROWS;
  for (int i = 0; i < count; ++i) terminalNewLine();
}

void terminalText(const char* text, int len) {
  uint8_t a = terminalAttr();
  for (int i = 0; i < len; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    switch (c) {
      case '\n': terminalNewLine(); break;
      case '\r': termCol = 0; break;
      case 8: if (termCol > 0) --termCol; break;
      case '\t':
        // Goes to the next multiple of 8 without drawing anything: column 10 becomes 16, and
        // column 16 becomes 24.
        termCol = (termCol / 8 + 1) * 8;
        if (termCol >= screen_cols) terminalNewLine();
        break;
      default:
        // The wrap waits for the next character, so a line of exactly screen_cols characters
        // followed by a line end takes one row and not two.
        if (termCol >= screen_cols) terminalNewLine();
        vid_put_cell(make_cell(c, a), video_offset(TERMINAL_TOP + termRow, termCol));
        ++termCol;
    }
  }
}

void terminalHome() { termRow = termCol = 0; }

void terminalClear() {
  vid_scroll_up(TERMINAL_TOP, 0, TERMINAL_TOP + TERMINAL_ROWS - 1, screen_cols - 1, 0, terminalAttr());
  terminalHome();
}

// ---- Line buffers ---------------------------------------------------------------------

static uint8_t textBuf[LINE_BUFFER_SIZE], underBuf[LINE_BUFFER_SIZE], overBuf[LINE_BUFFER_SIZE];
// One length serves all three buffers. Position i in underBuf and overBuf belongs to textBuf[i],
// so every append has to write all three or the passes would drift from their characters.
static int bufLen = 0;
static long hpos = 0;            // horizontal units from the line start
// The two pass variables say what the whole line needs when it is sent; underlineOn and
// overprintOn say what the next character gets.
static bool underlinePass = false;
static int overprintPasses = 0;
static bool underlineOn = false, overprintOn = false;
// Bit n stands for attribute n, 1 to 9. A bit changes only when its sequence went into the buffers
// or the attribute is emulated.
static uint16_t activeAttrs = 0, activeWidths = 0;

// The last byte of the buffers is kept for the carriage return that ends a line.
enum : int { LINE_ROOM = LINE_BUFFER_SIZE - 1 };

// A sequence goes in whole or not at all, so the printer state tracked here is
// always the state the bytes sent produce.
static bool appendSequence(const PrinterSequence& s) {
  if (s.length == 0 || s.length == SEQ_SPECIAL) return true;
  if (bufLen + s.length > LINE_ROOM) return false;
  std::memcpy(textBuf + bufLen, s.bytes, static_cast<size_t>(s.length));
  std::memcpy(underBuf + bufLen, s.bytes, static_cast<size_t>(s.length));
  std::memcpy(overBuf + bufLen, s.bytes, static_cast<size_t>(s.length));
  bufLen += s.length;
  return true;
}

static bool appendByte(uint8_t b) {
  if (bufLen >= LINE_ROOM) return false;
  textBuf[bufLen] = underBuf[bufLen] = overBuf[bufLen] = b;
  ++bufLen;
  return true;
}

static int narrowed(long long w) {
  if (w < 1) return 1;  // a ratio may drive a width to 0
  if (w > 65535) return 65535;
  return static_cast<int>(w);
}

// Scales by the attribute's ratio and truncates: 12 units at 1/2 become 6. The result is kept
// within 1 to 65535, because printLine divides by the current width.
static int applyRelative(int width, int n) {
  const WidthAttribute& w = printer.widths[n];
  return narrowed(static_cast<long long>(width) * w.multiplier / w.divisor);
}

// Expects currentWidth to hold the base width already and multiplies the active relative widths
// onto it in rising order of number.
static void reapplyRelatives() {
  for (int k = 1; k <= 9; ++k)
    if ((activeWidths & (1u << k)) && isRelativeWidth(k)) printer.currentWidth = applyRelative(printer.currentWidth, k);
}

// Switches one text attribute if it isn't already in the wanted state. An emulated one sends no
// bytes: it only sets the flag that makes printLine write underscores or repeated characters into
// the pass buffers.
static void switchText(int n, bool on) {
  TextAttribute& a = printer.text[n];
  uint16_t bit = static_cast<uint16_t>(1u << n);
  if (on == ((activeAttrs & bit) != 0)) return;
  if (a.start.length == 0) return;  // never switched on
  if (a.start.length == SEQ_SPECIAL) {
    if (a.start.param == 0) underlineOn = on;
    else overprintOn = on;
    activeAttrs = static_cast<uint16_t>(on ? activeAttrs | bit : activeAttrs & ~bit);
    return;
  }
  if (on) {
    if (!appendSequence(a.start)) return;
    if (a.width != 0) printer.currentWidth = a.width;
    // An attribute without an end sequence is one of a group that replace one another, so the
    // others of that kind lose their bits. Such an attribute is ended by the start sequence of
    // entry 0.
    if (a.end.length == 0)
      for (int k = 1; k <= 9; ++k) {
        const TextAttribute& o = printer.text[k];
        if (k != n && o.start.length != 0 && o.start.length != SEQ_SPECIAL && o.end.length == 0)
          activeAttrs = static_cast<uint16_t>(activeAttrs & ~(1u << k));
      }
    activeAttrs |= bit;
  } else {
    if (!appendSequence(a.end.length ? a.end : printer.text[0].start)) return;
    if (a.width != 0) printer.currentWidth = printer.stdCharWidth;
    activeAttrs = static_cast<uint16_t>(activeAttrs & ~bit);
  }
}

// Absolute widths exclude each other, while relative ones multiply onto the width in force.
// Switching on an absolute width therefore clears the other absolute bits, starts from its own
// width and applies the active relatives again.
static void switchWidth(int n, bool on) {
  WidthAttribute& w = printer.widths[n];
  uint16_t bit = static_cast<uint16_t>(1u << n);
  if (on == ((activeWidths & bit) != 0)) return;
  if (w.start.length == 0) return;
  bool relative = isRelativeWidth(n);
  if (on) {
    if (!appendSequence(w.start)) return;
    if (relative) {
      printer.currentWidth = applyRelative(printer.currentWidth, n);
      activeWidths |= bit;
    } else {
      for (int k = 1; k <= 9; ++k)
        if (k != n && !isRelativeWidth(k)) activeWidths = static_cast<uint16_t>(activeWidths & ~(1u << k));
      activeWidths |= bit;
      printer.currentWidth = narrowed(w.width);
      for (int k = 1; k <= 9; ++k)
        if (k != n && (activeWidths & (1u << k)) && isRelativeWidth(k))
          printer.currentWidth = applyRelative(printer.currentWidth, k);
    }
    return;
  }
  if (!appendSequence(relative ? w.end : printer.widths[0].start)) return;
  activeWidths = static_cast<uint16_t>(activeWidths & ~bit);
  // The width is rebuilt from its base rather than divided back, since the ratios truncate. With a
  // standard width of 12, an absolute width of 6 and a relative one of 2/1, the current width is
  // 12; ending the relative one finds the base 6 again.
  printer.currentWidth = printer.stdCharWidth;
  if (relative)
    for (int k = 1; k <= 9; ++k)
      if ((activeWidths & (1u << k)) && !isRelativeWidth(k)) {
        printer.currentWidth = narrowed(printer.widths[k].width);
        break;
      }
  reapplyRelatives();
}

// Brings the printer to exactly these masks, bits 1 to 9. For each number the width goes before
// the text attribute, and attributes already in the wanted state add no bytes.
static void switchTo(uint16_t attrs, uint16_t widths) {
  if (attrs == activeAttrs && widths == activeWidths) return;
  for (int n = 1; n <= 9; ++n) {
    uint16_t bit = static_cast<uint16_t>(1u << n);
    switchWidth(n, (widths & bit) != 0);
    switchText(n, (attrs & bit) != 0);
  }
}

static void switchAllOff() { switchTo(0, 0); }

static void switchRange(int8_t attr, bool on) {
  if (attr > 0) switchText(attr, on);
  else if (attr < 0) switchWidth(-attr, on);
}

// The range check also turns away negative numbers, which in a range mean a width attribute.
static bool isEmulated(int n) {
  return n >= 1 && n <= 9 && printer.text[n].start.length == SEQ_SPECIAL;
}

// Parameter 0 asks for one underline pass; any other value is the number of overprint passes, and
// the first such request on a line sets it for the whole line.
static void requestPass(int n) {
  if (!isEmulated(n)) return;
  if (printer.text[n].start.param == 0) underlinePass = true;
  else if (overprintPasses == 0) overprintPasses = printer.text[n].start.param;
}

// Appends one text to the line being built and sends the line unless more is true. With more the
// buffers, hpos and pass requests stay, so that a second-column text can join the same line. An
// empty text adds nothing, but still sends what is waiting. Returns −1 only when sending fails.
int printLine(const char* text, int len, const AttrRange* ranges, int rangeCount, bool secondColumn, bool more) {
  bool wasEmpty = bufLen == 0;
  // Position and pass requests start afresh only with a new line; a text joining a waiting line
  // must not cancel the passes its first part asked for.
  if (wasEmpty) {
    hpos = 0;
    underlinePass = false;
    overprintPasses = 0;
  }
  if (len > 0) {
    for (int i = 0; i < rangeCount; ++i) requestPass(ranges[i].attr);
    // A running emulated attribute asks for its pass as a range does.
    if (layout.runningAttrs)
      for (int n = 1; n <= 9; ++n)
        if (layout.runningAttrs & (1u << n)) requestPass(n);
    bool passes = underlinePass || overprintPasses > 0;
    // Every pass replays the buffers from the all-off state the previous pass left.
    if (wasEmpty && passes && (activeAttrs || activeWidths)) switchAllOff();

    // Both sides count in horizontal units. With an offset of 5, a second column at 40 and a
    // standard width of 12 the target is 540; if the first text ended at 240, the remaining 300
    // units take 25 spaces.
    long target = (static_cast<long>(printConfig.printParams.printOffset) + (secondColumn ? twoColumnStart() : 0)) *
                  printer.stdCharWidth;
    long distance = target - hpos;
    // Spaces of the current width can't hit the target exactly, so the head goes back to the line
    // start and the whole way is spaced again with all attributes off. A width of 7 leaves 300 % 7
    // = 6 and leads here.
    if (distance % printer.currentWidth != 0) {
      if (hpos != 0) {
        appendByte('\r');
        distance += hpos;
      }
      switchAllOff();
      hpos = 0;
    }
    // A first column that already reaches past the target gives a negative distance, and no space
    // is added.
    for (long k = distance / printer.currentWidth; k > 0 && bufLen < LINE_ROOM; --k) {
      appendByte(' ');
      hpos += printer.currentWidth;
    }

    // Applied after the spacing, so an attribute that is only now switched on begins with the text
    // and not in the margin.
    switchTo(layout.runningAttrs, layout.runningWidths);

    bool backspace = (printer.capabilities & CAN_BACKSPACE) != 0;
    if (rangeCount == 0 && !underlineOn && !overprintOn && (!backspace || !std::memchr(text, 8, static_cast<size_t>(len)))) {
      // The common line: plain characters in one piece.
      int n = len < LINE_ROOM - bufLen ? len : LINE_ROOM - bufLen;
      if (n > 0) {
        uint8_t* t = textBuf + bufLen;
        std::memcpy(t, text, static_cast<size_t>(n));
        // Byte 255 goes out as an ordinary space, here and in the character loop below.
        for (uint8_t* p = t; (p = static_cast<uint8_t*>(std::memchr(p, 255, static_cast<size_t>(t + n - p)))) != nullptr;) *p++ = ' ';
        // Spaces keep the pass buffers aligned under this text, in case another part of the same
        // line needs a pass.
        std::memset(underBuf + bufLen, ' ', static_cast<size_t>(n));
        std::memset(overBuf + bufLen, ' ', static_cast<size_t>(n));
        bufLen += n;
        hpos += static_cast<long>(n) * printer.currentWidth;
      }
      return more ? 0 : emitLine();
    }
    // Holds the next column where some range starts or has just ended, so the ranges are searched
    // only there. For a range 3 to 5 the changes fall at 3 and at 6.
    int nextChange = 1 << 30;
    for (int r = 0; r < rangeCount; ++r)
      if (ranges[r].first < nextChange) nextChange = ranges[r].first;
    for (int i = 1; i <= len && bufLen < LINE_ROOM; ++i) {
      if (i == nextChange) {
        // Ends go before starts. Of two adjoining ranges with the same attribute, the second would
        // otherwise find it on already and then lose it to the first one's end.
        for (int r = 0; r < rangeCount; ++r)
          if (ranges[r].last + 1 == i) switchRange(ranges[r].attr, false);
        for (int r = 0; r < rangeCount; ++r)
          if (ranges[r].first == i) switchRange(ranges[r].attr, true);
        nextChange = 1 << 30;
        for (int r = 0; r < rangeCount; ++r) {
          if (ranges[r].first > i && ranges[r].first < nextChange) nextChange = ranges[r].first;
          if (ranges[r].last + 1 > i && ranges[r].last + 1 < nextChange) nextChange = ranges[r].last + 1;
        }
        // The sequences just added may have taken the last free place.
        if (bufLen >= LINE_ROOM) break;
      }
      uint8_t c = static_cast<uint8_t>(text[i - 1]);
      if (c == 255) c = ' ';
      textBuf[bufLen] = c;
      if (c == 8 && backspace) {
        // The passes back up with the text, so they stay under their characters.
        underBuf[bufLen] = overBuf[bufLen] = 8;
        // Backing up takes one character width off the position, never to the left of the line
        // start, so the distance to a second column stays right.
        hpos -= printer.currentWidth;
        if (hpos < 0) hpos = 0;
      } else {
        underBuf[bufLen] = underlineOn ? '_' : ' ';
        overBuf[bufLen] = overprintOn ? c : ' ';
        hpos += printer.currentWidth;
      }
      ++bufLen;
    }
    // A range that reaches the end of the text or beyond has its closing column after the last
    // character, where the loop never arrives, so it is closed here.
    for (int r = 0; r < rangeCount; ++r)
      if (ranges[r].first <= len && ranges[r].last >= len) switchRange(ranges[r].attr, false);
  }
  if (more) return 0;
  return emitLine();
}

// Sends the text buffer, then the underline buffer once and the overprint buffer as often as
// requested. An empty line sends nothing unless evenEmpty is set, which lets closeOutput send a
// lone carriage return.
int emitLine(bool evenEmpty) {
  if (bufLen == 0 && !evenEmpty) return 0;
  bool passes = underlinePass || overprintPasses > 0;
  if (printer.capabilities & CAN_RETURN) {
    if (passes) switchAllOff();
    // The return goes into all three buffers, since each pass must bring the head back to the line
    // start for the next one.
    textBuf[bufLen] = underBuf[bufLen] = overBuf[bufLen] = '\r';
    ++bufLen;
  }
  int n = bufLen;
  // Cleared before sending, so a failed line isn't left to be joined with the next one.
  bufLen = 0;
  if (sendBytes(textBuf, n) != 0) return -1;
  if (underlinePass && sendBytes(underBuf, n) != 0) return -1;
  for (int i = 0; i < overprintPasses; ++i)
    if (sendBytes(overBuf, n) != 0) return -1;
  return 0;
}

// ---- Vertical movement ------------------------------------------------------------------

int sendNewLine() { return sendBytes(printer.newLine.bytes, printer.newLine.length); }

int sendNewPage() { return sendBytes(printer.newPage.bytes, printer.newPage.length); }

// Does nothing for a printer without a spacing command or when the spacing is already in force. A
// currentSpacing of 0 means none has been set in this job, which counts as the standard line
// height.
static int setSpacing(int v) {
  if (printer.spacingKind == 0 || printer.spacing.length == 0) return 0;
  int current = printer.currentSpacing ? printer.currentSpacing : printer.stdLineHeight;
  if (v == current) return 0;
  uint8_t command[SEQ_MAX + 8];
  int n = buildSpacingCommand(v, command);
  printer.currentSpacing = v;
  return sendBytes(command, n);
}

// Moves by whole standard lines, then by one line of the remaining height. With a standard height
// of 36, 100 units become two new lines at 36 and one at 28. The spacing of 28 stays in force
// until a later setSpacing changes it.
int moveDown(int units) {
  if (units <= 0) return 0;
  int lines = units / printer.stdLineHeight;
  int rest = units % printer.stdLineHeight;
  if (lines > 0) {
    if (setSpacing(printer.stdLineHeight) != 0) return -1;
    const PrinterSequence& nl = printer.newLine;
    // The new-line commands of one move go out as one piece.
    uint8_t chunk[4096];
    // Only whole commands go into a piece: a two-byte new line gives 2048 to a chunk. The sequence
    // must not be empty, as its length is the divisor.
    int per = static_cast<int>(sizeof chunk) / nl.length;
    while (lines > 0) {
      int k = lines < per ? lines : per;
      for (int i = 0; i < k; ++i) std::memcpy(chunk + i * nl.length, nl.bytes, static_cast<size_t>(nl.length));
      if (sendBytes(chunk, k * nl.length) != 0) return -1;
      lines -= k;
    }
  }
  if (rest > 0) {
    if (setSpacing(rest) != 0) return -1;
    if (sendNewLine() != 0) return -1;
  }
  return 0;
}

// ---- Open and close -----------------------------------------------------------------------

int openOutput() {
  char kind = printJob.outputKind;
  if (kind != OUTPUT_PRINTER && kind != OUTPUT_TERMINAL && kind != OUTPUT_FILE) kind = OUTPUT_PRINTER;
  openKind = kind;
  gaveUp = false;
  bufLen = 0;
  activeAttrs = activeWidths = 0;
  underlineOn = overprintOn = false;
  // The printer job begins before the description is loaded, so a failed load has to end it again.
  if (kind == OUTPUT_PRINTER) lpt_job_begin();
  if (loadPrinterDescription() != 0) {
    if (kind == OUTPUT_PRINTER) lpt_job_end();
    openKind = 0;
    return -1;
  }
  // Has to follow the load, because the standard width comes from the description just read.
  printer.currentSpacing = 0;
  printer.currentWidth = printer.stdCharWidth;
  if (kind == OUTPUT_FILE) {
    fileFailed = false;
    fileCount = 0;
    fileHandle = dos_create(printJob.outputFile, 0);
    if (fileHandle < 0) {
      printMessage(MESSAGE_WORK_FILE);
      // With the kind back at 0, sendBytes refuses further bytes and closeOutput has no file to
      // close.
      openKind = 0;
      return -1;
    }
  } else if (kind == OUTPUT_TERMINAL) {
    // The screen part under the window is saved before it is cleared; closeOutput puts it back.
    vid_get_cells(terminalSaved, TERMINAL_ROWS * screen_cols, video_offset(TERMINAL_TOP, 0));
    cur_shape(0);
    terminalClear();
  }
  // Every copy of the run, the first one too, is laid out with the description now in force.
  layout.runningAttrs = layout.runningWidths = 0;
  resetLayout();
  return 0;
}

// The result starts from closing the work file and turns to −1 on any later failure, but the
// channel is closed in every case.
int closeOutput() {
  int result = closeWorkFile();
  switch (openKind) {
    case OUTPUT_PRINTER:
      // After the user gave up nothing more can be sent. Otherwise the spacing is restored, an
      // unfinished line is dropped, and the switch-off sequences go out as a line of their own.
      if (!gaveUp) {
        setSpacing(printer.stdLineHeight);
        bufLen = 0;
        layout.runningAttrs = layout.runningWidths = 0;
        switchAllOff();
        emitLine(true);
      }
      // The spooler took the job but did not finish it; a job the user gave
      // up on at a prompt needs no further word.
      if (lpt_job_end() != 0) {
        if (!gaveUp) printMessage(MESSAGE_WORK_FILE);
        result = -1;
      }
      break;
    case OUTPUT_FILE:
      if (flushFile() != 0) result = -1;
      // The close is attempted even after a failed write, but its own failure is reported only
      // when no write error was shown before.
      if (dos_close(fileHandle) != 0 && !fileFailed) {
        printMessage(MESSAGE_WORK_FILE);
        result = -1;
      }
      fileHandle = -1;
      break;
    case OUTPUT_TERMINAL:
      vid_put_cells(terminalSaved, TERMINAL_ROWS * screen_cols, video_offset(TERMINAL_TOP, 0));
      break;
    default: break;
  }
  openKind = 0;
  return result;
}
