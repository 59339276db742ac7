// The print program's printer description: loaded from the file `printerFile`
// names in `programDir` at the first print run, its start sequence sent to the
// printer at every run.
#pragma once
#include <cstdint>

#include "print/printer_description.h"

extern PrinterDescription printer;

// The defaults used when no description is named; the state becomes not loaded.
void printerDefaults();
// Loads the description at the first call and sends the start sequence
// (printer output) at every call: 0 or −1, the message shown.
int loadPrinterDescription();
int sendStartSequence();
// The line-spacing command of the loaded description for v units.
int buildSpacingCommand(int v, uint8_t* out);
// The name of the description ("D:\TARVEL\NAME.DOP") with the extension given.
int printerFileName(const char* extension, char* out, int out_size);
bool isRelativeWidth(int n);
