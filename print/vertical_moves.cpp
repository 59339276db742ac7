// Paper movement: new lines, new pages and the line spacing of the description.
#include <cstring>

#include "print/description_load.h"
#include "print/print_output.h"

int sendNewLine() { return sendBytes(printer.newLine.bytes, printer.newLine.length); }

int sendNewPage() { return sendBytes(printer.newPage.bytes, printer.newPage.length); }

// Sends nothing when the description has no spacing command or the spacing is already in force. A
// currentSpacing of 0 stands for the standard height.
int setLineSpacing(int v) {
  if (printer.spacingKind == 0 || printer.spacing.length == 0) return 0;
  int current = printer.currentSpacing ? printer.currentSpacing : printer.stdLineHeight;
  if (v == current) return 0;
  uint8_t command[SEQ_MAX + 8];
  int n = buildSpacingCommand(v, command);
  printer.currentSpacing = v;
  return sendBytes(command, n);
}

int moveDown(int units) {
  if (units <= 0) return 0;
  // With a line height of 36, 100 units become two lines at 36 and one at 28.
  int lines = units / printer.stdLineHeight;
  int rest = units % printer.stdLineHeight;
  if (lines > 0) {
    int r;
    if ((r = setLineSpacing(printer.stdLineHeight)) != 0) return r;
    const PrinterSequence& nl = printer.newLine;
    // The new-line commands of one move go out as one piece.
    uint8_t chunk[4096];
    // Whole commands only, so none is split between chunks; newLine must not be empty, since its
    // length divides here.
    int per = static_cast<int>(sizeof chunk) / nl.length;
    while (lines > 0) {
      int k = lines < per ? lines : per;
      for (int i = 0; i < k; ++i) std::memcpy(chunk + i * nl.length, nl.bytes, static_cast<size_t>(nl.length));
      if ((r = sendBytes(chunk, k * nl.length)) != 0) return r;
      lines -= k;
    }
  }
  if (rest > 0) {
    int r;
    // The short spacing stays in force afterwards; the next move of whole lines sets the standard
    // one again first.
    if ((r = setLineSpacing(rest)) != 0) return r;
    if ((r = sendNewLine()) != 0) return r;
  }
  return 0;
}
