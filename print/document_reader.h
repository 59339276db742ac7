// The input of a copy: the document, then the additional files, read in large
// pieces and handed out one line at a time.
#pragma once

enum : int { INPUT_LINE_MAX = 255 };
struct InputPosition {
  int file;   // 0 the document, 1–4 the additional files
  long offset;
};
// The next line (at most 255 bytes, line end removed): 1 a line, 0 the input
// has ended, −1 a read error.
int nextInputLine(char* line, int* len);
InputPosition inputTell();
int inputSeek(const InputPosition& at);
// Opens the first file that opens, from the start.
void inputRestart();
// Closes the input; the copy counts as ended.
void inputClose();
bool inputEnded();
