// Search and replace: the questions, matching in a line, and the run through
// the text. The commands are searchCommand (edit/block_commands.h).
#pragma once

enum : int {
  searchCase = 0x01,     // "П": capitals and small letters are equal
  searchWords = 0x02,    // "С": whole words
  searchReplace = 0x04,  // "З"
  searchAsk = 0x08,      // "В": ask before each replacement
  searchToEnd = 0x10,    // "Ф": to the end of the text
};

// The first match at or after `from` in line[0, length), or -1.
int searchInLine(const char* line, int length, int from, const char* pattern, int modes);

// The cursor while "Заменить ?" waits, by the tick counter: on the match, or
// at questionCol of row 0, so that the match blinks.
void placeBlinkingCursor(int questionCol);
