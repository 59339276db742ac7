// Changes of the text key by key: typing, line breaks, justification, the
// editing commands and the tabulations.
#pragma once
#include <cstdint>

// Types c at the cursor editor.repeatCount times (insert or replace mode,
// word wrap, justification).
void typeChar(uint8_t c);
// Blanks of the current line normalised; a divided word (hyphen sign and
// blank) joined again.
void compressLine();
// The current line widened to the border width by blanks in its gaps.
void justifyLine();
// Carries out 0x05, 0x12, 0x13, 0x1E–0x23, 0x25 repeatCount times.
void editCommand(int code);
// Opens a row below the cursor and moves the current line above it: the rest
// of a split line is drawn on the new row; lineNumber + 1.
void moveToNewRow();
// The deleting commands 0x1E–0x22.
void deleteCommand(int code);
// The line break after typing the character at offset pos beyond the right
// border: cut at the last blank, justified when that is on; the cursor goes
// behind the character on the new line.
void breakLine(int pos);
