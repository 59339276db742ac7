// The editor's text store: a 30 000-byte window around the cursor, the swap
// files "down.$$$" (text before the window) and "up.$$$" (text after it), the
// input read on demand, the three marks, and saving through "out.$$$".
//
// How the rest of the editor uses it:
// - A line is a byte string ended by 0. The text above the cursor lies in
//   [bufStart, gapStart), the current line and everything below it in
//   [lineStart, bufEnd); the byte at bufEnd is always 0. lineStart == bufEnd is
//   the empty line after the end of the text. The current line is always
//   complete in memory, at most textLineMax bytes.
// - Move with lineDown / lineUp, add and remove whole lines with insertLine /
//   takeLine. Change the current line in place only through lineInsert,
//   lineDelete (they make room and keep the marks on their characters) or by
//   overwriting its bytes (textWindow.lineStart[i] = c); any of these may move
//   the line, so read textWindow.lineStart again afterwards.
// - A mark is read with markInCurrentLine (its offset in the current line, or
//   -1) and compared with markCompare / markBefore; set it with markSetHere.
//   A mark whose text lies in a swap file is a (file, block, offset) triple
//   and becomes a position again when its block comes back.
// - Before any work file is made, textLock (refuses a second editor in the
//   same work directory). On every way out, textCleanup; from a signal
//   handler only textCleanupFromSignal (it unlinks prepared paths, nothing else).
// - At the end, textSaveToOutput does everything: "out.$$$", the disk-full
//   dialogue (which never returns), the ".bak" copy and the atomic replace.
#pragma once
#include <cstdint>

inline constexpr int windowSize = 30000;
inline constexpr int swapBlockSize = 1024;
inline constexpr int firstPieceSize = 24000;  // textOpen reads into the last 24 000 bytes
inline constexpr int spillBottomBelow = 6000; // less text above: insertLine spills the bottom
// Longer input lines are divided when read, so two neighbouring lines and a
// block in transit always fit the window.
inline constexpr int textLineMax = 10000;

enum : int { markInWindow = 0, markInDown = 1, markInUp = 2 };
// The first three are the user's; the others belong to the block and search
// commands: a place held for the length of one command (the cursor, the old
// bounds of a moved block) and the last match, which must survive every move.
enum : int {
  markPosition = 0, markBlockBegin = 1, markBlockEnd = 2,
  markHold = 3, markOldBegin = 4, markOldEnd = 5, markFound = 6,
  markCount = 7
};

struct TextMark {
  int where;    // markInWindow, markInDown or markInUp
  char* pos;    // in the window: [bufStart, gapStart) or [lineStart, bufEnd]
  long block;   // in a swap file: block number and the byte inside it
  int offset;
};

struct TextWindow {
  char* bufStart;
  char* gapStart;
  char* lineStart;
  char* bufEnd;
  long downBlocks;
  long upBlocks;
  TextMark marks[markCount];

  int input;        // handle of the input file, -1 when closed (all read)
  long inputSize;   // its length, to judge its end by its last bytes
  long inputPos;    // bytes of it taken so far
  int inputRun;     // bytes since the last line end read (dividing long lines)
  uint8_t inputLast;// the last byte taken from it (0 before any)
  bool inputFailed; // a read of it failed: the text may lack its rest
  int down, up;     // swap file handles, -1 until created
};

extern TextWindow textWindow;

// --- opening and reading ---

// Opens the named input for reading; 0, or -1 when it cannot be opened.
int textInputOpen(const char* name);
// Allocates the buffer on first use and fills the window from the input (if
// one is open); the cursor is on the first line, the marks at that position.
void textOpen();
// Reads up to n bytes of input into [dst, dst + n), converted in place to the
// internal form and packed against dst + n; returns the start of the text
// (dst + n when nothing was read). Closes the input after its last byte.
char* readInput(char* dst, int n);
// 1 while parts of the input are unread.
bool textInputIsOpen();
// Closes the input (all of it read, or the end of the editor).
void textInputClose();

// --- moving and whole lines ---

// Moves up to n lines from below the cursor to above it; returns the number
// of lines not moved (0 = all). Stops at the empty line after the end.
long lineDown(long n);
// Moves up to n lines from above the cursor to below it; returns the number
// of lines not moved.
long lineUp(long n);
// Puts a line (no 0 inside, at most textLineMax bytes) directly above the
// current line; the cursor stays on the current line.
void insertLine(const char* line);
void insertLineBytes(const char* line, int length);
// Removes the current line into dst (textLineMax + 1 bytes, or nullptr to
// drop it); the next line becomes current. Marks in it go to the start of
// the next line. 0, or -1 on the empty line after the end.
int takeLine(char* dst);
// True on the empty line after the end of the text.
bool atTextEnd();
// Length of the current line.
int lineLength();
// Bytes of text above the cursor in the window.
long bytesAbove();

// --- changing the current line in place ---

// Inserts n bytes (no 0) at offset of the current line: the part before moves
// towards the gap; marks in it move with it, a mark at offset stays on the
// character it designates (after the new bytes). 0, or -1 when the line would
// pass textLineMax.
int lineInsert(int offset, const char* bytes, int n);
// Removes n bytes at offset (not past the line's end); marks on them go to
// offset.
void lineDelete(int offset, int n);
// Makes the gap at least n bytes (spilling as insertLine does); 0 or -1.
int makeGap(int n);

// --- the window's own moves (used by the operations above) ---

// Brings more text into the window from below; 1 when nothing is left below.
int fillBelow();
// Brings one block back from "down.$$$"; 1 when it is empty.
int fillAbove();
// First 1024 bytes of the buffer to "down.$$$" / last 1024 to "up.$$$".
void spillTop();
void spillBottom();

// --- marks ---

// The mark becomes the cursor's position at offset in the current line.
void markSetHere(int mark, int offset);
// The mark's offset in the current line, or -1 when it lies elsewhere.
int markInCurrentLine(int mark);
// Order of two marks in the text: negative, 0 or positive.
int markCompare(int a, int b);
// Order of a mark and a window position p: negative when the mark is before p.
int markComparePos(int mark, const char* p);
// Marks in [from, to) move by delta bytes (for code that moves text itself).
void marksMove(const char* from, const char* to, long delta);
// The mark on offset of the line directly above the cursor (just inserted).
void markSetAbove(int mark, int offset);

// --- streaming (the block commands) ---

// Moves the window line by line, up or down, until the current line holds
// the mark; its offset there, or -1 when no line holds it. The editor's line
// number and format state are the caller's.
int textGoToMark(int mark);
// Receives the text in pieces; 0, or a negative value that stops the stream.
using TextSink = int (*)(void* context, const char* bytes, int n);
// Hands the text from offset of the current line up to (not including) the
// mark to the sink, in the internal form (a 0 byte for each line end), moving
// down as it goes: the current line is then the mark's. 0, or the sink's
// failure (the current line is then somewhere in between).
int textStreamTo(int offset, int mark, TextSink sink, void* context);

// --- saving and the end ---

// Writes the whole text to "out.$$$"; 0, or -1 when a write was short (the
// state for the recovery is kept).
int textSave();
// The disk-full dialogue: asks for a name on another drive and writes the
// text there; ends the editor.
[[noreturn]] void diskFull();
// The end with saving: textSave, diskFull on failure, then the ".bak" copy
// and the atomic replace of the output. Returns the exit code: 0, or 1 when
// the output could not be replaced (then the text moves from "out.$$$" to a
// free TEXTnnnn.SAV of the work directory and a message names it, waiting
// for a key).
int textSaveToOutput();
// Tests: called before each write to the output file, with the saving step
// (3 "down.$$$" blocks, 4 the window, 5 "up.$$$" blocks, 6 the rest or 0x1A)
// and the bytes written so far, so a write failure can be injected there.
extern void (*textSavePieceHook)(int step, long written);

// 0, or -1 when a live editor already works in the current directory; the
// message for the user is textLockMessage (UTF-8, for standard error).
int textLock();
extern const char* const textLockMessage;
// 0, or -1 when an output name designates a work file ("out.$$$", a swap
// file, the lock): saving there would destroy the text on its way.
int textOutputNameOk(const char* name);
// Closes and deletes "down.$$$", "up.$$$", a partial "out.$$$" and the lock.
void textCleanup();
// The same with unlink only, from a signal handler.
void textCleanupFromSignal();
