// The printer description NAME.DOP: sizes, command sequences, attributes. The
// set-up program writes it and the print program reads it, so the record, its
// reader and its writer live here and need nothing but the DOS layer.
#pragma once
#include <cstdint>

// A command: length 0 absent; SEQ_SPECIAL the special form (255, param).
enum : int { SEQ_SPECIAL = 255, SEQ_MAX = 254 };
struct PrinterSequence {
  int length;
  uint8_t param;
  uint8_t bytes[SEQ_MAX];
};

struct TextAttribute {
  PrinterSequence start, end;
  int width;  // 0 = width unchanged
};

struct WidthAttribute {
  PrinterSequence start, end;
  int width;                    // absolute (no end command)
  int multiplier, divisor;      // relative (with an end command)
};

enum : uint8_t { CAN_BACKSPACE = 0x01, CAN_RETURN = 0x02 };
enum : int { DESCRIPTION_NOT_LOADED, DESCRIPTION_LOADED, DESCRIPTION_FAILED };

struct PrinterDescription {
  int stdLineHeight, stdCharWidth;
  uint8_t capabilities;
  PrinterSequence newLine, newPage;
  TextAttribute text[10];    // [0]: only start, the normal-text command
  WidthAttribute widths[10]; // [0]: only start, the normal-width command
  int spacingKind, prefixLength;
  PrinterSequence spacing;
  PrinterSequence startSequence;
  int state;
  int currentSpacing;  // 0: not set yet, taken as stdLineHeight
  int currentWidth;
};

// The largest file a description can make (every sequence at full length);
// a longer file is not a description.
enum : int { descriptionMaxBytes = 16384 };

// The defaults used when no description is named; the state becomes not loaded.
void printerDescriptionDefaults(PrinterDescription* d);
// Reads a description from its bytes: 0, or −1 when it is not usable.
int parsePrinterDescription(const uint8_t* bytes, int count, PrinterDescription* out);
// Reads the file through the DOS layer: 0, −1 when it cannot be opened or read
// or is not usable. The caller tells the user.
int readPrinterDescription(const char* name, PrinterDescription* out);
// The bytes of a description in the file layout the reader reads: their count,
// or −1 when `size` is too small.
int encodePrinterDescription(const PrinterDescription& d, uint8_t* out, int size);
// Creates (or truncates) the file and writes the description: 0 or the DOS
// layer's negative result.
int writePrinterDescription(const char* name, const PrinterDescription& d);
// The line-spacing command for v units; returns its length (out holds 300).
int buildSpacingCommand(const PrinterDescription& d, int v, uint8_t* out);
// A width attribute with an end command multiplies the width in force.
inline bool isRelativeWidth(const PrinterDescription& d, int n) { return d.widths[n].end.length != 0; }
