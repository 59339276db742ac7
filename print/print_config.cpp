/*
 * Keeps the block and the dialogue settings as globals, derives the settings' start values from
 * the block, and looks up screen attributes in the set that fits the display.
 */
#include "print/print_config.h"

#include <cstring>

#include "lib/screen.h"

ConfigBlock printConfig;
PrintJob printJob;

void printJobDefaults() {
  PrintJob& j = printJob;
  // Settings not assigned below start as zero, so the file names are empty strings.
  std::memset(&j, 0, sizeof j);
  j.outputKind = OUTPUT_PRINTER;
  j.manner = printConfig.printParams.printManner;
  j.copies = 1;
  j.firstPage = 1;
  j.lastPage = 9999;
  j.firstNumber = 1;
  std::strcpy(j.paragraphNumber, "1");
  uint8_t sw = printConfig.printParams.printSwitches;
  j.singleSheets = (sw & PRINT_SINGLE_SHEETS) != 0;
  j.contents = (sw & PRINT_CONTENTS) != 0;
  j.index = (sw & PRINT_INDEX) != 0;
}

uint8_t printColour(int entry) {
  return colour_display ? printConfig.colourSet[entry] : printConfig.monoSet[entry];
}
