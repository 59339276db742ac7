/*
 * Keeps the one printer description the print program works with and sends its start sequence. The
 * first load reads the named .DOP file into the shared printer object, whose state decides what
 * later calls do: send the sequence again, or fail at once. Without a name the defaults apply and
 * nothing is sent. The remaining functions pass that object on to the general description
 * routines.
 */
#include "print/description_load.h"

#include <cstdio>

#include "lib/dos.h"
#include "print/print_config.h"
#include "print/print_output.h"
#include "print/run_control.h"

PrinterDescription printer;

void printerDefaults() { printerDescriptionDefaults(&printer); }

int buildSpacingCommand(int v, uint8_t* out) { return buildSpacingCommand(printer, v, out); }

bool isRelativeWidth(int n) { return isRelativeWidth(printer, n); }

int printerFileName(const char* extension, char* out, int out_size) {
  char name[CONFIG_PRINTER_FILE_SIZE];
  config_text(printConfig.printParams.printerFile, CONFIG_PRINTER_FILE_SIZE, name, sizeof name);
  char file[16];
  std::snprintf(file, sizeof file, "%s%s", name, extension);
  return config_file_in_dir(printConfig.programDir, file, out, out_size);
}

namespace {
int failDescription() {
  printer.state = DESCRIPTION_FAILED;
  printMessage(MESSAGE_PRINTER_DESCRIPTION);
  return -1;
}
}  // namespace

int loadPrinterDescription() {
  // A failed load is not tried again, and its message is not repeated, while the state stands.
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
  if (readPrinterDescription(path, &printer) != 0) return failDescription();
  return sendStartSequence();
}

int sendStartSequence() {
  if (outputKindOpen() != OUTPUT_PRINTER) return 0;
  const PrinterSequence& s = printer.startSequence;
  if (s.length == 0) return 0;
  // SEQ_SPECIAL is no byte count: it means that the sequence is the whole content of the .INI
  // file, sent in pieces of up to 4096 bytes.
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
    if ((result = sendBytes(buffer, n)) != 0) break;
  }
  dos_close(h);
  return result;
}
