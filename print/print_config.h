// The print program's copy of the configuration block and the settings of the
// dialogue that the engine reads.
#pragma once
#include <cstdint>

#include "shell/config_block.h"

// The 1044 bytes TR-PRINT was given (zero-filled when started without an address).
extern ConfigBlock printConfig;

// Output kinds.
enum : char { OUTPUT_PRINTER = 'P', OUTPUT_TERMINAL = 'T', OUTPUT_FILE = 'F' };
// Manner of printing (PRINT_MANNER_*): normal, odd/even pages, or 1–126 the
// second column's start.

// The dialogue's settings; they survive from one print run to the next.
struct PrintJob {
  char outputKind;
  char outputFile[80];
  uint8_t manner;
  int copies;
  int firstPage, lastPage;  // the page range
  int firstNumber;          // the number given to the document's first page
  char paragraphNumber[11]; // starting heading number, "1" or "2.3"
  char documentName[80];
  char extraFiles[4][80];
  bool contents, index, singleSheets;
};
extern PrintJob printJob;

// The dialogue's start values, from the block (manner and switches).
void printJobDefaults();

// An entry (COLOUR_*) of the attribute set in use (colour or mono, by the display).
uint8_t printColour(int entry);
