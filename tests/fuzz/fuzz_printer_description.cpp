// The printer description reader on any bytes: a description it accepts has
// every command within its limits, a line-spacing command built from it fits
// the caller's buffer, and written out again it reads back the same.
#include <cstdlib>
#include <cstring>

#include "print/printer_description.h"

namespace {

bool sequenceOk(const PrinterSequence& s) {
  return (s.length >= 0 && s.length <= SEQ_MAX) || s.length == SEQ_SPECIAL;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PrinterDescription d, again;
  if (parsePrinterDescription(data, static_cast<int>(size), &d) != 0) return 0;
  bool ok = sequenceOk(d.newLine) && sequenceOk(d.newPage) && sequenceOk(d.spacing) && sequenceOk(d.startSequence);
  for (int i = 0; i < 10; ++i)
    ok = ok && sequenceOk(d.text[i].start) && sequenceOk(d.text[i].end) && sequenceOk(d.widths[i].start) &&
         sequenceOk(d.widths[i].end);
  if (!ok) std::abort();

  static const int spacings[] = {0, 1, 12, 36, 99, 255, 256, 999, 1000, 32767, -1, -32768};
  for (int v : spacings) {
    uint8_t out[300];
    int n = buildSpacingCommand(d, v, out);
    if (n < 0 || n > static_cast<int>(sizeof out)) std::abort();
  }

  static uint8_t first[descriptionMaxBytes], second[descriptionMaxBytes];
  int n = encodePrinterDescription(d, first, sizeof first);
  if (n < 0) std::abort();  // what was read can be written
  if (parsePrinterDescription(first, n, &again) != 0) std::abort();
  int m = encodePrinterDescription(again, second, sizeof second);
  if (m != n || std::memcmp(first, second, static_cast<size_t>(n)) != 0) std::abort();
  return 0;
}
