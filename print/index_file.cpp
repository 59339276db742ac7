// The index: a search tree of terms in "INDEX.$$$", updated in place in
// fixed-size blocks (one walk per term), printed in order with its pages.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "print/contents_index.h"
#include "print/page_engine.h"
#include "print/print_config.h"
#include "print/print_layout.h"
#include "print/run_control.h"
#include "print/work_file.h"

const char* const indexFileName = "INDEX.$$$";

namespace {

enum : int {
  blockSize = indexBlockSize,
  termSize = indexTermSize,
  slotsPerBlock = indexSlotsPerBlock,
  lineMax = 255,
};
using TermNode = IndexTermNode;
using PageBlock = IndexPageBlock;

PrintWorkFile file = {-1, -1};
uint32_t blocks = 0;  // blocks in the file
bool empty = true;

long at(uint32_t block) { return static_cast<long>(block) * blockSize; }

// The walk of a term reads the nodes near the root again and again: a fixed
// direct-mapped copy of recently read nodes saves those reads, and a link
// rewritten in a node it holds goes to the file only when another node takes
// its slot. Its size never changes, so memory stays the same whatever the
// number of terms; the tree itself stays in the file.
enum : uint32_t { cacheSlots = 16384, noBlock = 0xFFFFFFFFu };
struct CachedNode {
  uint32_t block;
  bool dirty;
  TermNode node;
};
CachedNode cache[cacheSlots];

void cacheClear() {
  for (CachedNode& c : cache) {
    c.block = noBlock;
    c.dirty = false;
  }
}

int readNode(uint32_t block, TermNode* node) {
  CachedNode& c = cache[block % cacheSlots];
  if (c.block == block) {
    *node = c.node;
    return 0;
  }
  if (c.dirty) {
    if (workFileWrite(file, at(c.block), &c.node, sizeof c.node) != 0) return -1;
    c.dirty = false;
  }
  c.block = noBlock;
  if (workFileRead(file, at(block), node, sizeof *node) != 0) return -1;
  c.block = block;
  c.node = *node;
  return 0;
}

// A link or page-block word of a node rewritten in its copy, or in the file
// when it has none.
int writeNodeWord(uint32_t block, size_t field, uint32_t value) {
  CachedNode& c = cache[block % cacheSlots];
  if (c.block == block) {
    std::memcpy(reinterpret_cast<char*>(&c.node) + field, &value, 4);
    c.dirty = true;
    return 0;
  }
  return workFileWrite(file, at(block) + static_cast<long>(field), &value, 4);
}

int fault() {
  printMessage(MESSAGE_WORK_FILE);
  return -1;
}

void padTerm(const char* term, char* out) {
  size_t n = std::strlen(term);
  if (n > termSize) n = termSize;
  std::memset(out, ' ', termSize);
  std::memcpy(out, term, n);
}

// A node and its first page block, appended.
int appendNode(const char* term, int page, uint32_t* block) {
  struct {
    TermNode node;
    PageBlock pages;
  } record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(record.node.term, term, termSize);
  record.node.firstPages = record.node.lastPages = blocks + 2;
  record.pages.pages[0] = static_cast<int16_t>(page);
  record.pages.count = 1;
  if (workFileWrite(file, at(blocks), &record, sizeof record) != 0) return -1;
  *block = blocks;
  blocks += 3;
  return 0;
}

// The last page block of a recently filed term, held here with its node: a
// term that comes again costs neither a walk nor a file access. The block
// goes back to the file when it fills or another term takes its slot; the
// printing reads a block still held from here. A fixed number of slots,
// chosen by the term.
enum : uint32_t { heldSlots = indexHeldTerms };
struct HeldTerm {
  char term[termSize];
  bool used, dirty;
  uint32_t node, block;  // the term's node and its last page block
  PageBlock pages;
};
HeldTerm held[heldSlots];

void heldClear() {
  for (HeldTerm& h : held) h.used = h.dirty = false;
}

HeldTerm& heldSlot(const char* key) {
  uint32_t hash = 2166136261u;
  for (int i = 0; i < termSize; ++i) hash = (hash ^ static_cast<uint8_t>(key[i])) * 16777619u;
  return held[hash % heldSlots];
}

int writeBack(HeldTerm& h) {
  if (!h.dirty) return 0;
  if (workFileWrite(file, at(h.block), &h.pages, sizeof h.pages) != 0) return -1;
  h.dirty = false;
  return 0;
}

// The slot given to a term found in the tree or just appended: whatever it
// held goes back first.
int holdTerm(HeldTerm& h, const char* key, uint32_t nodeBlock, uint32_t lastPages, const PageBlock* pages) {
  if (writeBack(h) != 0) return -1;
  h.used = false;
  if (pages != nullptr) {
    h.pages = *pages;
  } else {
    if (lastPages >= blocks) return -1;
    if (workFileRead(file, at(lastPages), &h.pages, sizeof h.pages) != 0) return -1;
  }
  std::memcpy(h.term, key, termSize);
  h.node = nodeBlock;
  h.block = lastPages;
  h.used = true;
  return 0;
}

int addPage(HeldTerm& h, int page) {
  PageBlock& b = h.pages;
  if (b.count > slotsPerBlock) return -1;
  if (b.count > 0 && b.pages[b.count - 1] == page) return 0;
  if (b.count < slotsPerBlock) {
    b.pages[b.count++] = static_cast<int16_t>(page);
    h.dirty = true;
    return 0;
  }
  // A full block goes back linked to a fresh one, which is held in its place
  // (its room in the file is taken now and written when it goes back).
  uint32_t fresh = blocks++;
  b.next = fresh;
  h.dirty = true;
  if (writeBack(h) != 0) return -1;
  if (writeNodeWord(h.node, offsetof(TermNode, lastPages), fresh) != 0) return -1;
  std::memset(&b, 0, sizeof b);
  b.pages[0] = static_cast<int16_t>(page);
  b.count = 1;
  h.block = fresh;
  h.dirty = true;
  return 0;
}

// A node just appended: its first page block, as written, is the one held.
int holdAppended(HeldTerm& h, const char* key, uint32_t nodeBlock, int page) {
  PageBlock b;
  std::memset(&b, 0, sizeof b);
  b.pages[0] = static_cast<int16_t>(page);
  b.count = 1;
  return holdTerm(h, key, nodeBlock, nodeBlock + 2, &b);
}

int fileTerm(const char* term, int page) {
  char key[termSize];
  padTerm(term, key);
  HeldTerm& h = heldSlot(key);
  if (h.used && std::memcmp(h.term, key, termSize) == 0) return addPage(h, page);
  uint32_t block;
  if (empty) {
    if (appendNode(key, page, &block) != 0) return -1;
    empty = false;
    return holdAppended(h, key, block, page);
  }
  uint32_t current = 0;
  for (;;) {
    TermNode node;
    if (readNode(current, &node) != 0) return -1;
    int c = std::memcmp(key, node.term, termSize);
    if (c == 0) {
      if (holdTerm(h, key, current, node.lastPages, nullptr) != 0) return -1;
      return addPage(h, page);
    }
    uint32_t link = c < 0 ? node.less : node.greater;
    if (link != 0) {
      if (link >= blocks) return -1;
      current = link;
      continue;
    }
    if (appendNode(key, page, &block) != 0) return -1;
    if (writeNodeWord(current, c < 0 ? offsetof(TermNode, less) : offsetof(TermNode, greater), block) != 0) return -1;
    return holdAppended(h, key, block, page);
  }
}

// ---- Printing ----------------------------------------------------------------------

char line[lineMax + 16];

int printTerm(const TermNode& node, uint32_t nodeBlock, int* previousFirst) {
  int r;
  uint8_t first = static_cast<uint8_t>(node.term[0]);
  if (*previousFirst != first) {
    *previousFirst = first;
    // no blank line at the top of a page
    bool pageTop = layout.pagePosition == -1 ||
                   layout.pagePosition <= static_cast<long long>(layout.fieldInterval) * layout.topLines;
    if (!pageTop && (r = printTextLine("", 0)) != 0) return r;
  }
  int len = termSize;
  while (len > 0 && node.term[len - 1] == ' ') --len;
  std::memcpy(line, node.term, static_cast<size_t>(len));
  long long limit = static_cast<long long>(layout.rightMargin) - layout.leftMargin - 5;
  if (limit > lineMax - 8) limit = lineMax - 8;
  int indent = layout.redLine < 0 ? 0 : layout.redLine > lineMax - 16 ? lineMax - 16 : layout.redLine;
  const HeldTerm* held = &heldSlot(node.term);
  bool holds = held->used && held->node == nodeBlock;
  uint32_t block = node.firstPages;
  for (uint32_t guard = 0; block != 0; ++guard) {
    if (guard > blocks) return fault();  // a chain that loops
    if ((r = pollRunControl()) != 0) return r;
    PageBlock b;
    if (holds && block == held->block)
      b = held->pages;
    else if (workFileRead(file, at(block), &b, sizeof b) != 0)
      return fault();
    if (b.count > slotsPerBlock) return fault();
    for (int i = 0; i < b.count; ++i) {
      line[len++] = ',';
      if (len > limit) {
        if ((r = printTextLine(line, len)) != 0) return r;
        std::memset(line, ' ', static_cast<size_t>(indent));
        len = indent;
      }
      len += std::snprintf(line + len, 16, " %d", b.pages[i]);
    }
    block = b.next;
    if (block >= blocks) return fault();
  }
  return printTextLine(line, len);
}

// In order, smaller terms first, with a stack of its own: a tree of terms
// marked in alphabetical order is as deep as it is long.
int printIndex() {
  if (empty) return 0;
  std::vector<uint32_t> stack;
  int previousFirst = -1;
  uint32_t current = 0;
  bool have = true;
  TermNode node;
  uint32_t printed = 0;
  while (have || !stack.empty()) {
    if (printed > blocks) return fault();  // links that loop
    while (have) {
      if (stack.size() > blocks) return fault();
      stack.push_back(current);
      if (readNode(current, &node) != 0) return fault();
      have = node.less != 0;
      current = node.less;
      if (have && current >= blocks) return fault();
    }
    current = stack.back();
    stack.pop_back();
    if (readNode(current, &node) != 0) return fault();
    if (int r = printTerm(node, current, &previousFirst); r != 0) return r;
    ++printed;
    have = node.greater != 0;
    current = node.greater;
    if (have && current >= blocks) return fault();
  }
  return 0;
}

}  // namespace

bool indexFileOpen() { return workFileOpen(file); }

int addIndexTerm(const char* term, int page) {
  if (run.measuring || !workFileOpen(file)) return 0;
  if (fileTerm(term, page) != 0) return fault();
  return 0;
}

int indexStartCopy() {
  indexAbortCopy();
  if (!printJob.index) return 0;
  if (workFileCreate(&file, indexFileName) != 0) return fault();
  blocks = 0;
  empty = true;
  cacheClear();
  heldClear();
  return 0;
}

void indexAbortCopy() { workFileDelete(&file); }

int indexEndCopy() {
  int r = 0;
  if (workFileOpen(file)) r = printIndex();
  indexAbortCopy();
  return r;
}

void indexAdoptBlocks(uint32_t count) {
  cacheClear();
  heldClear();
  blocks = count;
  empty = count == 0;
}
