// TR-PRINT's start and dialogue: its own window layer, the three windows with
// their fields, the key loop, and the print runs started with F7.
#pragma once
#include <cstdint>

// ---- The window layer ----------------------------------------------------------

// Frame characters: blank a single-line box, 255 a double-line box, 0 no frame,
// any other character that character on all four sides.
enum : uint8_t { FRAME_NONE = 0, FRAME_SINGLE = ' ', FRAME_DOUBLE = 255 };

struct DialogueWindow {
  int row, col;       // top left of the window, frame included
  int rows, cols;     // size, frame included
  uint8_t frame;
  uint8_t frameAttr, textAttr;
  int cursorRow, cursorCol;  // inside the frame
  bool shown;
  uint16_t saved[25 * 80];   // the screen the window covers
};

void windowCreate(DialogueWindow* w, int rows, int cols, uint8_t frame, uint8_t frameAttr, uint8_t textAttr);
// Saves the covered screen, draws the frame and clears the inside.
void windowShow(DialogueWindow* w, int row, int col);
// Row and column count from the inside of the frame; texts may hold marker bytes.
// Returns the inner column after the text.
int windowWrite(DialogueWindow* w, int row, int col, const char* text, uint8_t attr);
int windowWriteText(DialogueWindow* w, int row, int col, const char* text);  // in the text attribute
void windowTitle(DialogueWindow* w, const char* text, uint8_t attr);
void windowClear(DialogueWindow* w, int top, int left, int bottom, int right);
void windowScrollUp(DialogueWindow* w, int lines);
void windowCursor(DialogueWindow* w, int row, int col);
// Puts the covered screen back.
void windowClose(DialogueWindow* w);
// Screen row and column of an inner position.
int windowScreenRow(const DialogueWindow* w, int row);
int windowScreenCol(const DialogueWindow* w, int col);

// ---- Field editing -------------------------------------------------------------

enum FieldKind { FIELD_TEXT, FIELD_FILE_NAME, FIELD_DIGITS };

// Edits text (at most width bytes, NUL-terminated, capacity width + 1) at a
// screen position; returns the key that ended the editing: Enter, F1–F7, F10,
// Up or Down.
uint16_t editField(int row, int col, int width, FieldKind kind, char* text);
// One key of a field's editing (insert toggle, Backspace, Del, the moves, a
// character of the field's kind): the text, its length and the cursor
// changed; false when the key is refused, for the caller's beep.
bool fieldEditKey(uint16_t k, char* text, int& len, int& pos, int capacity, FieldKind kind);
// Shows a field's value outside editing.
void showField(int row, int col, int width, const char* text, uint8_t attr);
bool isEnterKey(uint16_t k);
bool isLeavingKey(uint16_t k);

// The dialogue's key read: a message standing on row 20 first drops the keys
// typed ahead, and goes when the key comes.
uint16_t dialogueKey();

// A DOS file name as the output file may be named: [d:][dir\...]name[.ext],
// the drive existing, every character '!'–'~' and none of * ? \ " + , / : ; < = > [ ] | ~.
bool validFileName(const char* name);
// Whether a named file (not empty) can be opened for reading now.
bool opensForReading(const char* name);
// Whether the output file would be one of the files a run reads or its work
// files (the same file by device and inode, or by full name when one is missing).
bool outputIsInput(const char* name);
// Digits to a number no larger than limit: the value, or −1 (empty, not digits, too large).
long fieldNumber(const char* text, long limit);
// One or more digit groups, each followed by at most one '.'.
bool validParagraphNumber(const char* text);

// ---- The dialogue --------------------------------------------------------------

struct PrintDialogue {
  bool addressMode;
  char arrayName[80];
  int startCursorKind;
  int secondColumn;     // the start column last typed for two columns, 0 none
  DialogueWindow root, title, where, how, what;
};
extern PrintDialogue dialogue;

// Opens the address array named on the command line (0, or −1 with its
// message shown); null, an array name fails as an array that cannot be opened.
extern int (*openAddressArray)();

// The whole program on its command line: returns the exit code (0, or 255
// after an address-array failure).
int printMain(int argc, char** argv);
// The start: block, settings, screen. 0, or the exit code to end with.
int printStart(int argc, char** argv);
// The key loop; returns the exit code.
int dialogueLoop();
// F7: checks, then the run. Returns a key to handle next (0 none).
uint16_t printFromDialogue();
// The screen cleared with 07h, the cursor at the top left in its start shape.
void printFinish();

void drawDialogueScreen();
void drawDialogueKeyBar();
void drawSwitches();

// The three windows: each returns the key that left it (Enter for no action).
uint16_t whereWindow();
uint16_t howWindow();
uint16_t whatWindow();
void drawWhereWindow();
void drawHowWindow();
void drawWhatWindow();
