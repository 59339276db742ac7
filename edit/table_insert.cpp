// The table insertion: its questions, the columns taken and the lines built.
#include "edit/table_insert.h"

#include <cstdio>
#include <cstring>

#include "edit/block_text.h"
#include "edit/work_files.h"
#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/document.h"
#include "edit/editor.h"
#include "edit/text_window.h"
#include "lib/dos.h"
#include "lib/text.h"

namespace {
// No line holds more: a larger number only says the table is too wide.
constexpr long numberCap = 100000;

bool ask(const char* question, char* answer, bool fileName) {
  clearRow(0, 0);
  int col = showText(question, 0, 0, editor.attrStatus);
  int n = fileName ? inputFileName(answer, 0, col + 1) : inputText(answer, 40, 0, col + 1);
  return !inputCancelled && (n > 0 || !fileName);
}

// One table line built from the columns asked for; columns past the end of
// a short table line stay blank, so every range keeps its place.
struct TableLine {
  char text[imageWidth];
  int width;
  long column;  // columns of the table line seen so far
  bool any;     // a column of this table line was read
};

void startLine(TableLine& t, int width) {
  std::memset(t.text, ' ', sizeof t.text);
  t.width = width;
  t.column = 0;
  t.any = false;
}

// Blanks after the last character taken carry nothing.
void putLine(const TableLine& t) {
  int n = t.width;
  while (n > 0 && t.text[n - 1] == ' ') --n;
  insertLineBytes(t.text, n);
}

void takeColumn(TableLine& t, const TableColumns& c, uint8_t byte) {
  long col = ++t.column;
  int at = c.indent;
  for (int i = 0; i < c.count; ++i) {
    if (col >= c.first[i] && col <= c.last[i]) t.text[at + (col - c.first[i])] = static_cast<char>(byte);
    at += c.last[i] - c.first[i] + 1;
  }
}

// The table's lines above the cursor; returns how many.
long insertTableLines(int handle, const TableColumns& columns, int width) {
  TableLine t;
  startLine(t, width);
  long lines = 0;
  char piece[swapBlockSize];
  bool ended = false;
  while (!ended) {
    int got = dos_read(handle, piece, sizeof piece);
    if (got <= 0) break;
    for (int i = 0; i < got && !ended; ++i) {
      uint8_t c = static_cast<uint8_t>(piece[i]);
      ended = c == 0x1A;
      if (ended) break;
      if (c == '\n') {
        putLine(t);
        ++lines;
        startLine(t, width);
        continue;
      }
      if (c < 0x20) continue;
      t.any = true;
      takeColumn(t, columns, c);
    }
  }
  if (t.any) {
    putLine(t);
    ++lines;
  }
  return lines;
}
}  // namespace

long parseTableColumns(const char* answer, int wholeWidth, TableColumns* c) {
  long numbers[40];
  int n = 0;
  for (const char* p = answer; *p;) {
    if (*p < '0' || *p > '9') {
      ++p;
      continue;
    }
    long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
      if (v < numberCap) v = v * 10 + (*p - '0');
    if (v > numberCap) v = numberCap;
    if (n < 40) numbers[n++] = v;
  }
  c->count = 0;
  c->indent = 0;
  long width = 0;
  if (n == 0) {
    c->first[0] = 1;
    c->last[0] = wholeWidth;
    c->count = 1;
    return wholeWidth;
  }
  if (n % 2 == 1) width = numbers[--n];
  for (int i = 0; i + 1 < n && c->count < 20; i += 2) {
    long a = numbers[i] < 1 ? 1 : numbers[i];  // column 0 is the first column
    long b = numbers[i + 1] < 1 ? 1 : numbers[i + 1];
    if (a > b) {
      long s = a;
      a = b;
      b = s;
    }
    width += b - a + 1;
    c->first[c->count] = static_cast<int>(a);
    c->last[c->count] = static_cast<int>(b);
    ++c->count;
  }
  if (width > wholeWidth) return -1;
  // The indent is what is left of the width after the ranges.
  long ranges = 0;
  for (int i = 0; i < c->count; ++i) ranges += c->last[i] - c->first[i] + 1;
  c->indent = static_cast<int>(width - ranges);
  return width;
}

void insertTable() {
  if (!(editor.editFlags & flagDocument) || (editor.editFlags & flagShowFormat)) return;
  saveCursor();
  char name[20];
  if (!ask("Имя файла, содержащего таблицу:"_t, name, true)) {
    showStatus(1, 15);
    restoreCursor();
    return;
  }
  if (!std::strchr(name, '.')) std::strcat(name, ".PRN");
  int handle = isWorkFileName(name) ? -1 : dos_open(name, DOS_READ);
  if (handle < 0) {
    blockMessage("Нет такого файла! Нажмите клавишу>"_t);
    redrawAfterBlock();
    return;
  }
  char answer[41];
  if (!ask("Укажите колонки и смещение:"_t, answer, false)) {
    dos_close(handle);
    showStatus(1, 15);
    restoreCursor();
    return;
  }
  int whole = rightBorder() - leftBorder() + 1;
  TableColumns columns;
  long width = parseTableColumns(answer, whole, &columns);
  if (width < 0) {
    dos_close(handle);
    blockMessage("Таблица слишком широка! Нажмите клавиши>"_t);
    redrawAfterBlock();
    return;
  }
  long lines = insertTableLines(handle, columns, static_cast<int>(width));
  dos_close(handle);
  if (lines > 0) {
    lineUp(lines);
    long page = docFormat.linesPerPage - docFormat.topField - docFormat.bottomField;
    if (lines < page) {
      // The printer starts a new page when fewer lines than the table's remain.
      char keep[24];
      std::snprintf(keep, sizeof keep, ".34%ld", lines);
      insertLine(keep);
    }
  }
  editor.cursorCol = leftBorder();
  redrawAfterBlock();
}
