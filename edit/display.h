// The editor's text area: 240-cell row images shown 80 columns at a time, the
// ruler, the redraws, and the status line on row 0.
#pragma once
#include <cstdint>

inline constexpr int imageWidth = 240;
inline constexpr int maxLineColumn = 239;  // a line never reaches column 240

struct Display {
  uint16_t image[25][imageWidth];  // rows 1–24 used
  int hScroll;                     // a multiple of 32
  int rulerStale;                  // movements set it; passing a border line redraws the ruler
  uint8_t ruler[imageWidth];
  int headingCounters[6];          // levels 1–5 and a guard word
  int pendingHeading;
  int justifyToggle;
  // A line the screen shows was hidden or skipped by a movement (a format
  // line typed in hidden mode): the rows no longer match the text.
  int redrawWanted;
};

extern Display display;

// Fresh images, hScroll 0, counters 0.
void displayReset();
// Blank images after the screen was used for something else (help); the
// heading numbers, the justification side and the sideways view are kept.
void displayClearImages();

// Draws a line (a 0-ended string) into a row image with its first character
// at image column `column`; copies the changed visible cells to the screen.
void drawLine(const char* line, int row, int column);
// The same from a position inside the line, leaving the cells before it.
void drawLineFrom(const char* line, const char* from, int row, int column);
// Draws the current line on the cursor row from the given text column on.
void drawCurrentFrom(int textColumn);
void clearArea(int row1, int col1, int row2, int col2);
void showImages(int hScroll);
void scrollUp(int row, int n);
void scrollDown(int row);
// Opens an empty row below the cursor row: the area scrolls up by one when the
// cursor is on lastRow − 1 (or lower), else the rows below move down. Returns
// the row the cursor moves to.
int openRowBelow();
// Cursor at an image column, scrolling sideways in steps of 32.
void placeCursor(int row, int column);
// The cursor at editor.cursorRow / editor.cursorCol.
void placeTextCursor();

// Redraws the text area from the current line, which belongs on firstRow;
// the cursor goes back to editor.cursorRow (and at most the line's end).
void redrawAll(int full);
// The same from any current line: the text moves up to the line on firstRow.
void redrawScreen(int full);
// After n lines were removed at the cursor.
void redrawBelow(int n);
// At the end of a command: the whole area redrawn around the cursor row when
// redrawWanted, so every row shows its line and the cursor the current one.
void settleScreen();

void buildRuler();
void showRuler();
// what: bit 1 status line, bit 2 ruler (0: both in a document); parts: bit 8
// fixed texts and name, bit 1 line number, bit 2 column, bit 4 insert/replace.
void showStatus(int what, int parts);

// The borders in effect, clamped so they always index a row image.
int leftBorder();
int rightBorder();
int redLineColumn();
