// Laid-out lines to printer, file or terminal bytes through the printer
// description: the channel (output_channel.cpp), the line buffers
// (line_buffers.cpp), paper movement (vertical_moves.cpp) and the terminal
// window (terminal_window.cpp).
#pragma once
#include <cstdint>

#include "print/print_layout.h"

enum : int { LINE_BUFFER_SIZE = 1024 };

// Opens the output of a print run (the description loaded, its start sequence
// sent to the printer, the file created or the terminal window shown): 0 or −1.
int openOutput();
// Leaves the printer in its normal state, closes the file or the window and
// deletes the two-column work file. A file output takes its name only when
// the run ended well; otherwise an older file of that name stays as it was.
int closeOutput(bool runEndedWell);
// The output kind of the open run (0 when none is open).
char outputKindOpen();
// Whether the user gave up at a printer prompt in this run.
bool printerGaveUp();

// Assembles one line into the three buffers (after anything already there) and,
// unless `more` is set, emits them. The text is the printed line; the ranges
// apply to its columns.
int printLine(const char* text, int len, const AttrRange* ranges, int rangeCount, bool secondColumn,
              bool more = false);
// Emits what the buffers hold (nothing when empty, unless `evenEmpty`).
int emitLine(bool evenEmpty = false);
int moveDown(int units);
int sendNewLine();
int sendNewPage();
// The channel's byte path: 0 or −1.
int sendBytes(const uint8_t* bytes, int count);

// A new run starts with empty buffers and every attribute off.
void resetLineBuffers();
// Switches every attribute off and ends the line at the printer, for the end of a run.
int endPrinterState();
// Sends the line-spacing command for v units unless that spacing is in force.
int setLineSpacing(int v);

// The terminal window: 15 × 80 at row 5.
enum : int { TERMINAL_TOP = 5, TERMINAL_ROWS = 15 };
void terminalLineEnds(int count);
void terminalText(const char* text, int len);
void terminalHome();
void terminalClear();
// Saves the screen under the window and clears it; puts the screen back.
void terminalOpen();
void terminalRestore();
