// The printer description NAME.DOP: sizes, command sequences, attributes.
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

extern PrinterDescription printer;

// The defaults used when no description is named; the state becomes not loaded.
void printerDefaults();
// Reads a description from its bytes: 0, or −1 when it is not usable.
int parsePrinterDescription(const uint8_t* bytes, int count, PrinterDescription* out);
// Loads the file named by `printerFile` from `programDir` at the first call and
// sends the start sequence (printer output) at every call: 0 or −1.
int loadPrinterDescription();
int sendStartSequence();
// The line-spacing command for v units; returns its length (out holds 300).
int buildSpacingCommand(int v, uint8_t* out);
// The name of the description ("D:\TARVEL\NAME.DOP") with the extension given.
int printerFileName(const char* extension, char* out, int out_size);
bool isRelativeWidth(int n);
