// The format commands: format lines written from the editor, headings,
// centring and borders, tab setting, paragraph reformatting, the header
// dialogue and the format menu.
#pragma once

// Codes 0x28–0x37.
void formatCommand(int code);
// Sets the dialogues that opening a document runs by its start mode.
void installFormatDialogues();
