// The one-line field editor of the header dialogue and the format menu, and
// the help screen of its commands.
#pragma once
#include <cstdint>

// Insert (1) or overwrite (0) state of dialogue fields, kept for the whole run.
extern int dialogInsert;

// Exit codes of a field.
enum : int { fieldDown = 2, fieldUp = 3 };

// Edits the 0-ended text (at most width characters, buffer width + 1) in
// place in width cells at (row, col). Returns 2, 3, 0x24 or 0x5A.
int dialogField(char* text, int width, int row, int col);
// The commands of a field with their first keys; waits for Enter.
void fieldHelp();

// Bytes a dialogue field or a title text refuses: they would split or end the
// line the text is written into.
bool fieldRefuses(uint8_t c);

// The editing of a text within a field, shared by dialogField and the title
// texts (which draw through a window of their own).
struct FieldEdit {
  char* text;
  int limit;  // the most characters
  int p;
  int insert;
};
// One command or character; returns an exit code, or 0 to go on. `redraw`
// draws the text from position `from` on, `clearFrom` blanks from a position
// to the end of the field (or row).
int fieldStep(FieldEdit& f, int code, bool isCommand, void (*redraw)(const FieldEdit&, int from),
              void (*clearFrom)(const FieldEdit&, int from));
