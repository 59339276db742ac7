// The text work of the block commands, whatever the size of the text moved:
// a block staged by its marks, text inserted at the cursor from any source
// (line ends converted, long lines divided, the marks kept on their
// characters), a stretch removed, and the cursor taken to a mark.
#pragma once
#include <cstdint>

#include "edit/text_window.h"

// --- what the commands share ---

// Valid: both marks set and the begin before the end.
bool blockValid();
// The cursor after the begin and before the end of a valid block.
bool cursorInsideBlock();
// The text area redrawn from the top row, the cursor's line on its row; the
// status line refreshed.
void redrawAfterBlock();
// A message on row 0 and a key awaited; the status line comes back.
void blockMessage(const char* text);

// --- a block in transit ---

// A copy of a block: in memory while small, else in a private work file.
struct BlockStage {
  char* memory;  // stageMemory bytes
  long size;     // bytes staged
  int handle;    // the work file, -1 while in memory
  int work;      // its registry entry
  long readAt;   // bytes read back
};
inline constexpr int stageMemory = 65536;

// The block [begin mark, end mark) into a fresh stage; the current line is
// then the end mark's. 0, or a negative value (the stage is closed).
int stageBlock(BlockStage* stage);
// Reads the stage back in order: bytes read, 0 at its end, negative on failure.
int stageRead(void* stage, char* buffer, int n);
// Frees the stage and deletes its work file.
void stageClose(BlockStage* stage);

// --- inserting ---

// Bytes of a source into buffer: the count, 0 at its end, negative on failure.
using TextSource = int (*)(void* context, char* buffer, int n);
enum : int {
  formInternal = 0,  // a 0 byte ends a line, nothing else
  formFile = 1,      // LF, CR LF, a lone CR and 0 end a line; 0x1A ends the text
};
struct InsertBounds {
  const int* atStart;  // marks put at the start of the inserted text
  int startCount;
  const int* atEnd;    // marks put right after it
  int endCount;
};

// Inserts the source's text at offset of the current line: the line is
// divided there and the text put between its parts, its line ends becoming
// line ends of the text; with addLineEnd a text that does not end with one
// gets one. Lines longer than textLineMax are divided. Marks in the divided
// line stay on their characters. The current line is then the one after the
// inserted text (the window's moves only: no line number is counted).
// 0, or the source's failure (what was read stays inserted).
int insertText(int offset, TextSource source, void* context, int form, bool addLineEnd,
               const InsertBounds& bounds);

// --- removing ---

// Removes [begin, end) of two marks, the current line holding the begin
// mark: the part before it and the part after the end form one line (divided
// at textLineMax). Marks inside go to the join, where the current line holds
// the cursor's offset, which is returned.
int removeBetween(int begin, int end);

// --- the cursor ---

// Moves the cursor line by line, passing format lines as every movement
// does, to the line that holds the mark; its offset there, or -1.
int cursorToMark(int mark);
// The cursor's position held in markHold for the length of a command.
void holdCursor();
