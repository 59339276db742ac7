// The editor's screen and input primitives for its dialogues: messages on the
// screen, short answers, keys and commands.
#pragma once
#include <cstdint>

// --- keys and commands ---

// One key through the keyboard, keypad '*', '-', '+' made extended, with the
// click and the click toggle (which reads the next key instead).
uint16_t readKey();
// Reads keys until one gives a command (returned, editor.isCommand = 1) or a
// character to type (returned, editor.isCommand = 0); sets editor.repeatCount.
// allowRepeat 0 (dialogue fields) delivers the repeater key as command 0x64.
int readCommand(int allowRepeat);
// The next key readCommand reads.
void pushKey(uint16_t key);
// The error tone.
void beepError();
// "<name>" of a key in the editor's notation at (row, col) in attrNote;
// returns the next free column.
int showKeyName(uint16_t key, int row, int col);

// --- writing to the screen ---

// A message: 0x0D shows as "\x11─┘", 0x40–0x7E as Cyrillic letters (KOI-7
// reading). Returns the number of cells written.
int showMessage(const char* text, int row, int col, uint8_t attr);
// A text byte for byte; returns its length.
int showText(const char* text, int row, int col, uint8_t attr);
// n in decimal in attrField; returns the number of cells.
int showNumber(long n, int row, int col);
// Blanks the row from col to column 79 (attrStatus on row 0, else attrText).
void clearRow(int row, int col);
// Rows 0–24 blank in attrText.
void clearScreen();
// One character keeping the cell's attribute / one whole cell.
void putChar(uint8_t c, int row, int col);
void putCell(uint8_t c, int row, int col, uint8_t attr);
void setCursor(int row, int col);
// The normal shape, or with insert = 1 the taller insert shape.
void cursorShape(int insert);
// Keeps the cursor while a question occupies row 0, and puts it back.
void saveCursor();
void restoreCursor();

// --- short answers ---

// 1 after Escape in inputText or inputFileName, 0 after Enter.
extern int inputCancelled;
// A text field of `length` cells in attrField; buffer of length + 1 bytes,
// NUL-terminated. Returns the number of characters.
int inputText(char* buffer, int length, int row, int col);
// A 14-cell file-name field (Latin capitals, the DOS name rules); buffer of at
// least 15 bytes. Returns the number of characters.
int inputFileName(char* buffer, int row, int col);
