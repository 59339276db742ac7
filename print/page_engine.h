// The page layout engine: a document read line by line into pages with their
// fields, title lines and page numbers. Pages are never held in memory.
#pragma once
#include <cstdint>

#include "print/document_reader.h"
#include "print/print_layout.h"

// Results besides 0 (go on) and −1 (error or interruption).
enum : int {
  PRINT_STOP = 1,         // the last page of the range has been reached
  CONTENTS_NOT_HERE = 2,
};

struct PrintRun {
  int pageNumber;
  int firstPage, lastPage;
  bool beforeFirstPage;
  bool oddEvenSkip;
  bool measuring;
  bool recording;
  bool stopped;
  char outputKind;
};
extern PrintRun run;

// Where the later printing parts join the engine (headings, contents and
// index, address-array merge). A hook left null does nothing.
struct PrintHooks {
  int (*startCopy)();                      // work files of a copy; < 0 ends it
  void (*abortCopy)();                     // a copy ended by error or interruption
  int (*substituteFields)(char* line, int* len, int capacity);
  int (*applyHeading)(char* line, int* len, int capacity);
  // Command 50 outside the measuring pass: CONTENTS_NOT_HERE when the contents
  // are not asked for or already placed (the command then acts as 34).
  int (*placeContents)();
  int (*addIndexTerm)(const char* term, int page);
  int (*endCopy)();                        // contents and index at the end of a copy
};
extern PrintHooks printHooks;

// One copy of the document with its additional files: 0 printed to its end,
// PRINT_STOP when the page range ended it, −1 after an error or an interruption.
int printDocument();
// Forgets a lone page printed without its feed, at the end of a run.
void printEngineReset();
// Lays out one text line (document lines, blank lines of command 36, contents
// and index lines). The text is not changed.
int printTextLine(const char* text, int len);
// One document line as printing treats it (format line or text line); the line
// may be rewritten in place (capacity bytes).
int processDocumentLine(char* line, int len, int capacity);
int startPage();
int endPage();
int pageBreak(bool startNext);
int advance(int units);

