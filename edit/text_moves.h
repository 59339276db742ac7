// Line steps of the cursor through the text, with the format lines obeyed in
// passing (documents): the borders, the indent and the heading numbers.
#pragma once

// One line down: lineDown and passDown; editor.lineNumber + 1. False when the
// cursor already stands on the empty line after the end.
bool moveDown();
// One line up: stepUp; editor.lineNumber − 1. False at the top of the text.
bool moveUp();

// Obeys the format lines at the cursor after a move downwards; in hidden mode
// moves them above the cursor. Renumbers a heading line after a .35 line.
void passDown();
// On the first line below a document's leading lines (at start, and back at
// the top): the heading lines among them are counted (opening moves such lines
// above the format block), then passDown.
void passLeadingLines();
// One line up, undoing the format lines left upwards; in hidden mode skips
// format lines. Returns 1 at the top of the text (in hidden mode also when only
// hidden lines are above: the cursor then stays, its state unchanged).
int stepUp();
// Undoes the effect of the current format line (a border, the indent, a
// heading's count), as stepUp does before leaving it upwards.
void undoFormatLine();
// True when the current line is a format line (it begins with '.').
bool currentIsFormatLine();

// True when format lines are hidden (a document with bit 0x0080 off).
bool formatHidden();
// The offset of the cursor in the current line.
int cursorOffset();
