// Paragraph reformatting. Input lines of any length are read word by word, so
// a line from another program or a joined line never overruns a buffer.
#include "edit/paragraph.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "edit/display.h"
#include "edit/document.h"
#include "edit/editor.h"
#include "edit/format_commands.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"
#include "edit/typing.h"

namespace {

bool gluesBack(char c) { return c && std::strchr("!),.:;?", c) != nullptr; }

bool isFormatLine(const char* line) { return line[0] == '.'; }

// Format lines that end a paragraph: heading, blank lines, contents.
bool endsParagraph(int number) { return number == 35 || number == 36 || number == 50 || number == 51; }

struct Reformat {
  std::string input;       // the line being read
  size_t at = 0;           // next byte of it
  std::string pending;     // the last word cut, which punctuation may still join
  std::string out;         // the output line being built
  int indent = 0;          // leading blanks of out
  bool outHasWord = false;
  std::vector<std::string> held;  // format lines passed, put back after the next output line
  long written = 0;
};

Reformat r;

void nextRow() {
  if (editor.cursorRow >= editor.lastRow - 1) {
    scrollUp(editor.firstRow, 1);
    editor.cursorRow = editor.lastRow - 1;
  } else {
    ++editor.cursorRow;
  }
}

int lineWidth() { return rightBorder() - leftBorder() + 1; }
int lineRoom() { return maxLineColumn - leftBorder() + 1; }

// A border line passed on the way takes effect as passing it downwards does:
// its second number becomes the value it replaces.
void putBackHeld() {
  for (const std::string& line : r.held) {
    int nn = formatLineNumber(line.c_str());
    int16_t* field = nn == 25 ? &docFormat.rightBorder : nn == 26 ? &docFormat.leftBorder
                     : nn == 27 ? &docFormat.redLine : nullptr;
    const char* p = line.c_str() + 3;
    char* end = nullptr;
    long v = field ? std::strtol(p, &end, 10) : 0;
    if (field && end != p && v >= -32768 && v <= 32767) {
      char text[48];
      std::snprintf(text, sizeof text, ".%d%ld/%d", nn, v, *field);
      insertLine(text);
      if (nn != 27 && v > maxLineColumn) v = maxLineColumn;
      *field = static_cast<int16_t>(v);
    } else {
      insertLine(line.c_str());
    }
  }
  r.held.clear();
}

// The output line into the text above the cursor, drawn on the cursor row.
void putOut(bool justify) {
  insertLine(r.out.c_str());
  lineUp(1);
  if (justify && (editor.editFlags & flagJustify)) justifyLine();
  drawLine(textWindow.lineStart, editor.cursorRow, leftBorder() - 1);
  lineDown(1);
  ++editor.lineNumber;
  ++r.written;
  nextRow();
  r.out.clear();
  r.indent = 0;
  r.outHasWord = false;
  if (!r.held.empty()) putBackHeld();
}

void appendWord(const std::string& word) {
  size_t from = 0;
  while (from < word.size()) {
    int width = lineWidth();
    size_t rest = word.size() - from;
    if (r.outHasWord) {
      bool hyphen = static_cast<uint8_t>(r.out.back()) == hyphenSign;
      if (hyphen && r.out.size() - 1 + rest <= static_cast<size_t>(width)) {
        r.out.pop_back();
        r.out.append(word, from, rest);
        return;
      }
      if (!hyphen && r.out.size() + 1 + rest <= static_cast<size_t>(width)) {
        r.out += ' ';
        r.out.append(word, from, rest);
        return;
      }
      putOut(true);
      continue;
    }
    // The first word of a line stands on it however long, cut only where the
    // line would pass the last column.
    size_t room = static_cast<size_t>(lineRoom() - r.indent);
    size_t take = rest < room ? rest : room;
    r.out.append(word, from, take);
    r.outHasWord = true;
    from += take;
    if (from < word.size()) putOut(true);
  }
}

void cutWord(const char* start, size_t n) {
  while (n > 0 && static_cast<uint8_t>(*start) == hyphenSign) ++start, --n;
  if (n == 0) return;
  if (!r.pending.empty() && (r.pending.back() == '(' || gluesBack(*start))) {
    r.pending.append(start, n);
    return;
  }
  if (!r.pending.empty()) appendWord(r.pending);
  r.pending.assign(start, n);
}

// Cuts the words of the current input: a word ends before a blank, and a '('
// after a word's characters begins a new word.
void readWords() {
  const std::string& in = r.input;
  size_t i = r.at, n = in.size();
  while (i < n) {
    while (i < n && in[i] == ' ') ++i;
    size_t start = i;
    while (i < n && in[i] != ' ') {
      if (in[i] == '(' && i > start) break;
      ++i;
    }
    if (i > start) cutWord(in.data() + start, i - start);
  }
  r.at = n;
}

void takeInput() {
  static char line[textLineMax + 1];
  takeLine(line);
  r.input.assign(line);
  r.at = 0;
}

// Whether the paragraph goes on: format lines before the next line are
// passed (held), and the line is taken when it continues the paragraph.
bool continues() {
  for (;;) {
    if (atTextEnd()) return false;
    const char* l = textWindow.lineStart;
    if (isFormatLine(l)) {
      if (endsParagraph(formatLineNumber(l))) return false;
      r.held.emplace_back(l);
      takeLine(nullptr);
      continue;
    }
    if (l[0] == 0 || l[0] == ' ') return false;
    takeInput();
    return true;
  }
}

// One paragraph; false at the end of the text.
bool reformatOne() {
  if (atTextEnd()) return false;
  takeInput();
  size_t k = 0;
  while (k < r.input.size() && r.input[k] == ' ') ++k;
  if (k == r.input.size()) {
    r.out.clear();
    putOut(false);
    return true;
  }
  if (r.input[0] == ' ') {
    // Exactly the indent, never more than the line can hold beside a word.
    int indent = redLineColumn();
    if (indent > lineWidth() - 1) indent = lineWidth() - 1;
    if (indent < 0) indent = 0;
    r.out.assign(static_cast<size_t>(indent), ' ');
    r.indent = indent;
  }
  do {
    readWords();
  } while (continues());
  if (!r.pending.empty()) appendWord(r.pending);
  r.pending.clear();
  if (r.outHasWord) putOut(false);
  if (!r.held.empty()) {
    // Lines passed at the end of the paragraph follow its last line.
    putBackHeld();
  }
  return true;
}
}  // namespace

long reformatParagraphs(int count) {
  r = Reformat{};
  for (int i = 0; i < count; ++i) {
    if (!reformatOne()) break;
    // The cursor never rests on a hidden line: a heading or a blank-lines
    // line after the paragraph is passed as moving down passes it.
    if (formatHidden() && !atTextEnd() && isFormatLine(textWindow.lineStart)) passDown();
  }
  long written = r.written;
  r = Reformat{};
  return written;
}

void paragraphCommand() {
  bool first = lineUp(1) != 0;
  if (!first) {
    markSetHere(markPosition, lineLength());
    lineDown(1);
  }
  long written = reformatParagraphs(editor.repeatCount);
  if (first) markSetHere(markPosition, 0);
  markSetHere(markBlockBegin, 0);
  markSetHere(markBlockEnd, 0);
  editor.cursorCol = leftBorder();
  if (written > 0) redrawFromCursor();
  buildRuler();
  showRuler();
}
