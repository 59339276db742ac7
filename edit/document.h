// A document's leading lines and its page format inside the editor.
//
// How the rest of the editor uses it: textOpen, then openText once at start
// (it recognises a document, keeps the header lines .04–.17, renews the date
// line .18, parses, checks and rewrites the format block and sets the borders
// and tab stops; for a plain text borders 1 and 239 and a stop every third
// column). Afterwards the layout lives in docFormat and tabStops; the format
// menu writes its changes back with writeFormatLines.
#pragma once
#include <cstdint>

#include "edit/document_header.h"

struct EditorConfig;

inline constexpr int titleTextSize = 240;  // 239 characters and the 0
inline constexpr int tabStopMax = 50;

struct DocFormat {
  int16_t linesPerPage;
  int16_t topField;
  int16_t bottomField;
  int16_t leftBorder;
  int16_t rightBorder;
  int16_t redLine;
  int16_t textIntervalN, textIntervalD;
  int16_t titleIntervalN, titleIntervalD;
  int16_t numberingMode;     // -1, -2, -3
  int16_t titleMode[4];      // -1, -2, -3
  int16_t titlePlace[4];     // > 0 top field, < 0 bottom field
  int16_t titleAlign[4];     // -2 … 2
  char titleText[4][titleTextSize];
  int16_t oldLeft, oldRight, oldRedLine;
};

extern DocFormat docFormat;
// Tab stop columns in ascending order, ended by 0.
extern int16_t tabStops[tabStopMax + 1];

// Bits of the format lines (writeFormatLines, the format menu's changes).
enum : uint16_t {
  formatLinesPerPage = 0x0001,   // .21
  formatTopField = 0x0002,       // .23
  formatBottomField = 0x0004,    // .24
  formatRightBorder = 0x0008,    // .25
  formatLeftBorder = 0x0010,     // .26
  formatRedLine = 0x0020,        // .27
  formatTitleInterval = 0x0040,  // .22
  formatTextInterval = 0x0080,   // .30
  formatNumbering = 0x0100,      // .29
  formatTitle0 = 0x0200,         // .28; title i is formatTitle0 << i (.31–.33)
  // Always written back when a document is opened.
  formatAlways = 0x00FF | 0x0200,
};

// The format state from the configuration's docParams and numberedTitleLine,
// clamped to the editor's ranges.
void docDefaults(DocFormat& format, const EditorConfig& config);
// Reads one line .21–.33 into the format; returns the bit of the line when it
// was read (title lines only when complete), 0 when it was dropped.
uint16_t parseFormatLine(const char* line, DocFormat& format);
// Checks the format; failed fields get the configuration values. Returns the
// bits of the lines that must be written back for them.
uint16_t validateFormat(DocFormat& format, const EditorConfig& config);
// Builds the format line of one bit into out (at least 256 bytes); returns its length.
int formatLineText(uint16_t bit, const DocFormat& format, char* out);
// Inserts one format line per bit above the current line, in the block's order.
void writeFormatLines(uint16_t changes);

// The ten-digit time "YYMMDDhhmm" of now.
void currentTimeDigits(char out[11]);
// Opening of the text at start (after textOpen): sets editor.editFlags'
// document bit and the layout. The header dialogue (mode bit 1) and the
// format menu (mode bit 2) run through these when they are set.
extern void (*headerDialogHook)();
extern uint16_t (*formatMenuHook)();
void openText();
// Plain-text layout: borders 1 and 239, stops at 4, 7, … 151.
void plainTextLayout();
