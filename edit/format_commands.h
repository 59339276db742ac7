// The format commands: format lines written from the editor, headings,
// centring and borders, tab setting, paragraph reformatting, the header
// dialogue and the format menu.
#pragma once

// Codes 0x28–0x37.
void formatCommand(int code);
// Sets the dialogues that opening a document runs by its start mode.
void installFormatDialogues();

// --- shared by the format command files ---

// A question on row 0 in attrStatus (0x0D shown as the Enter sign) with a
// text field of `length` cells right after it. Returns the characters typed,
// or -1 after Escape; the status line is not yet restored.
int askQuestion(const char* question, char* answer, int length);
// Row 0 back to the status line and the cursor back into the text.
void endQuestion();
// The value of an answer of digits (blanks around allowed), or -1.
long answerValue(const char* answer);
// Redraws the text area from the cursor row down; the cursor stays.
void redrawFromCursor();
// Puts a line above the cursor's line (hidden in a document with hidden
// format lines).
void insertFormatLine(const char* line);

// The commands, each in its own file.
void headingCommand();        // 0x2C
void attributeCommand(int code);  // 0x2F, 0x30
void centreCommand();         // 0x31
void borderMoveCommand(int code);  // 0x36, 0x37
void tabSettingCommand();     // 0x2A
void paragraphCommand();      // 0x2B
void formatMenuCommand();     // 0x33
