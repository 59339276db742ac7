// Numbered headings, the table of contents and the index of a printed copy.
// Both live in work files while the copy prints and go when it ends.
#pragma once
#include <cstdint>

// Hooks of the page engine (see PrintHooks).
int applyHeading(char* line, int* len, int capacity);
int placeContents();
int addIndexTerm(const char* term, int page);

// Work files of a copy (message 1 when they cannot be made): < 0 ends it.
int contentsStartCopy();
int indexStartCopy();
// Contents (unless placed) and index after the last text line; the files go.
int contentsEndCopy();
int indexEndCopy();
// A copy ended by an error or an interruption: the files go.
void contentsAbortCopy();
void indexAbortCopy();

// For the tests: the index's work file name, and whether a copy's files are open.
extern const char* const indexFileName;
extern const char* const contentsFileName;
bool contentsFileOpen();
bool indexFileOpen();

// The index file's blocks: 24 bytes, numbered by offset / 24; a term node takes
// two, its first page block follows it; block 0 is the root, so a link of 0
// means none. A page block counts its filled slots, so page 0 is a real page.
enum : int { indexBlockSize = 24, indexTermSize = 30, indexSlotsPerBlock = 8 };
struct IndexTermNode {
  char term[indexTermSize];  // blank-padded
  uint8_t pad[2];
  uint32_t firstPages, less, greater, lastPages;
};
struct IndexPageBlock {
  int16_t pages[indexSlotsPerBlock];
  uint8_t count;
  uint8_t pad[3];
  uint32_t next;
};
static_assert(sizeof(IndexTermNode) == 2 * indexBlockSize);
static_assert(sizeof(IndexPageBlock) == indexBlockSize);
// Terms whose last page block is held in memory while their copy prints.
enum : int { indexHeldTerms = 8192 };
// For the tests: the open index file holds `count` blocks written elsewhere.
void indexAdoptBlocks(uint32_t count);
