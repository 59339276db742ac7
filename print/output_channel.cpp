// The channel of a print run: the printer, the output file or the terminal
// window, opened and closed with the run.
#include <cstring>

#include "lib/dos.h"
#include "lib/dos_durable.h"
#include "lib/printer_port.h"
#include "lib/screen.h"
#include "print/description_load.h"
#include "print/print_config.h"
#include "print/print_output.h"
#include "print/run_control.h"
#include "print/two_columns.h"

namespace {

struct Channel {
  char openKind = 0;
  bool gaveUp = false;  // the user gave up at a printer prompt
};
Channel channel;

// File output is written in large pieces; a failed write fails the rest of the
// run. It goes to a work file beside the output, which replaces the output only
// when the run ends well: a cut file never stands under the name asked for.
struct FileOutput {
  DosReplace replace;
  int handle = -1;
  bool failed = false;
  int count = 0;
  uint8_t buffer[1 << 16];
};
FileOutput file;

int flushFile() {
  if (file.count == 0 || file.failed) {
    file.count = 0;
    return file.failed ? -1 : 0;
  }
  int n = dos_write(file.handle, file.buffer, file.count);
  file.count = 0;
  if (n < 0) {
    file.failed = true;
    printMessage(MESSAGE_WORK_FILE);
    return -1;
  }
  return 0;
}

int sendToFile(const uint8_t* bytes, int count) {
  if (file.failed) return -1;
  while (count > 0) {
    int room = static_cast<int>(sizeof file.buffer) - file.count;
    int n = count < room ? count : room;
    std::memcpy(file.buffer + file.count, bytes, static_cast<size_t>(n));
    file.count += n;
    bytes += n;
    count -= n;
    int r;
    if (file.count == static_cast<int>(sizeof file.buffer) && (r = flushFile()) != 0) return r;
  }
  return 0;
}

int sendToPrinter(const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    if (channel.gaveUp) return -1;
    int r;
    if ((r = printerReady()) != 0) {
      channel.gaveUp = true;
      return r;
    }
    if (lpt_write(bytes[i]) & LPT_TIMEOUT) return -1;
  }
  return 0;
}

}  // namespace

char outputKindOpen() { return channel.openKind; }
bool printerGaveUp() { return channel.gaveUp; }

int sendBytes(const uint8_t* bytes, int count) {
  if (count <= 0) return 0;
  switch (channel.openKind) {
    case OUTPUT_PRINTER: return sendToPrinter(bytes, count);
    case OUTPUT_FILE: return sendToFile(bytes, count);
    case OUTPUT_TERMINAL: terminalText(reinterpret_cast<const char*>(bytes), count); return 0;
    default: return -1;
  }
}

int openOutput() {
  char kind = printJob.outputKind;
  if (kind != OUTPUT_PRINTER && kind != OUTPUT_TERMINAL && kind != OUTPUT_FILE) kind = OUTPUT_PRINTER;
  channel.openKind = kind;
  channel.gaveUp = false;
  resetLineBuffers();
  if (kind == OUTPUT_PRINTER) lpt_job_begin();
  int r;
  if ((r = loadPrinterDescription()) != 0) {
    if (kind == OUTPUT_PRINTER) lpt_job_end();
    channel.openKind = 0;
    return r;
  }
  printer.currentSpacing = 0;
  printer.currentWidth = printer.stdCharWidth;
  if (kind == OUTPUT_FILE) {
    file.failed = false;
    file.count = 0;
    file.handle = dos_replace_begin(printJob.outputFile, &file.replace) == 0 ? file.replace.handle : -1;
    if (file.handle < 0) {
      printMessage(MESSAGE_WORK_FILE);
      channel.openKind = 0;
      return -1;
    }
  } else if (kind == OUTPUT_TERMINAL) {
    terminalOpen();
  }
  // Every copy of the run, the first one too, is laid out with the description now in force.
  layout.runningAttrs = layout.runningWidths = 0;
  resetLayout();
  return 0;
}

int closeOutput(bool runEndedWell) {
  int result = closeWorkFile();
  int r;
  switch (channel.openKind) {
    case OUTPUT_PRINTER:
      if (!channel.gaveUp) {
        setLineSpacing(printer.stdLineHeight);
        layout.runningAttrs = layout.runningWidths = 0;
        endPrinterState();
      }
      // A job given up on is ended without waiting (a spooler with it).
      if ((r = finishPrinterJob(channel.gaveUp)) != 0) result = r;
      break;
    case OUTPUT_FILE:
      if ((r = flushFile()) != 0) result = r;
      if (runEndedWell && !file.failed) {
        if (dos_replace_commit(&file.replace) != 0) {
          printMessage(MESSAGE_WORK_FILE);
          result = -1;
        }
      } else {
        dos_replace_abort(&file.replace);
      }
      file.handle = -1;
      break;
    case OUTPUT_TERMINAL: terminalRestore(); break;
    default: break;
  }
  channel.openKind = 0;
  return result;
}
