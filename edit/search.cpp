// "Поиск / Замена" and "Следующий поиск".
#include "edit/search.h"

#include <cstring>

#include "edit/block_commands.h"
#include "edit/block_text.h"
#include "edit/commands.h"
#include "edit/command_table.h"
#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/editor.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"
#include "lib/chars.h"
#include "lib/clock.h"
#include "lib/keyboard.h"
#include "lib/text.h"

namespace {
constexpr int stringSize = 40;

char searchText[stringSize + 1];
char replaceText[stringSize + 1];
int searchModes;
bool foundValid;  // markFound holds the last match

bool letter(char c) { return is_letter(static_cast<uint8_t>(c)); }

bool sameChar(char pattern, char text, bool fold) {
  if (pattern == '#' || pattern == text) return true;
  return fold && to_upper(static_cast<uint8_t>(pattern)) == to_upper(static_cast<uint8_t>(text));
}

// Past the rest of a word and the non-letters after it.
int nextWord(const char* line, int length, int p) {
  while (p < length && letter(line[p])) ++p;
  while (p < length && !letter(line[p])) ++p;
  return p;
}

bool capital(char c) { return letter(c) && to_upper(static_cast<uint8_t>(c)) == static_cast<uint8_t>(c); }
}  // namespace

int searchInLine(const char* line, int length, int from, const char* pattern, int modes) {
  int n = static_cast<int>(std::strlen(pattern));
  bool fold = modes & searchCase, words = modes & searchWords;
  if (n == 0) return -1;
  int p = from;
  // A whole word starts behind a non-letter: from inside a word, the next one.
  if (words && p > 0 && p < length && letter(line[p - 1])) p = nextWord(line, length, p);
  while (p < length) {
    int k = 0;
    while (k < n && p + k < length && sameChar(pattern[k], line[p + k], fold)) ++k;
    if (k == n && (!words || p + n >= length || !letter(line[p + n]))) return p;
    if (!words) {
      ++p;
    } else if (k == 0 && !letter(line[p])) {
      ++p;
      while (p < length && !letter(line[p])) ++p;
    } else {
      p = nextWord(line, length, p + k);
    }
  }
  return -1;
}

void placeBlinkingCursor(int questionCol) {
  // Three ticks on each side: the match blinks three times a second.
  if (bios_ticks() / 3 % 2 == 0)
    placeTextCursor();
  else
    setCursor(0, questionCol);
}

namespace {
// The cursor on offset p of the current line, `moved` lines below the old
// cursor row: only the cursor moves while that is on the screen.
void showAt(long moved, int p) {
  editor.cursorCol = leftBorder() + p;
  if (editor.cursorCol > imageWidth) editor.cursorCol = imageWidth;
  if (editor.cursorRow + moved <= editor.lastRow) {
    editor.cursorRow += static_cast<int>(moved);
    placeTextCursor();
  } else {
    editor.cursorRow = editor.firstRow;
    redrawAll(0);
  }
}

int question(const char* text, char* answer, int length) {
  clearRow(0, 0);
  int col = showText(text, 0, 0, editor.attrStatus);
  return inputText(answer, length, 0, col + 1);
}

// The three questions; false when the command ends there.
bool searchDialogue() {
  char text[stringSize + 1], modes[6], replacement[stringSize + 1];
  saveCursor();
  if (question("Строка"_t, text, stringSize) == 0 || inputCancelled) return false;
  int bits;
  for (;;) {
    question("Режимы ( Прописные/строчные, Слова, Замена, Файл, Вопрос ):"_t, modes, 5);
    if (inputCancelled) return false;
    bits = 0;
    bool wrong = false;
    for (const char* m = modes; *m && !wrong; ++m) {
      switch (foldAnswer(static_cast<uint8_t>(*m))) {
        case 'P': bits |= searchCase; break;
        case 'S': bits |= searchWords; break;
        case 'Z': bits |= searchReplace; break;
        case 'W': bits |= searchAsk; break;
        case 'F': bits |= searchToEnd; break;
        default: wrong = true;
      }
    }
    if (!wrong) break;
    beepError();
  }
  replacement[0] = 0;
  if (bits & searchReplace) {
    question("Строка замены:"_t, replacement, stringSize);
    if (inputCancelled) return false;
  }
  std::strcpy(searchText, text);
  std::strcpy(replaceText, replacement);
  searchModes = bits;
  return true;
}

enum Answer { answerReplace, answerSkip, answerStop };

// "Заменить ?" with the match blinking while no key is pressed; each poll
// waits about a tick, so the wait never spins.
Answer askReplace() {
  clearRow(0, 0);
  int col = showText("Заменить ? < Д/Н : Д >:"_t, 0, 0, editor.attrStatus);
  placeTextCursor();
  while (!kbd_poll()) placeBlinkingCursor(col);
  uint16_t key = readKey();
  showStatus(1, 15);
  placeTextCursor();
  if ((key & 0xFF) == 3) return answerStop;
  return foldAnswer(key & 0xFF) == 'N' ? answerSkip : answerReplace;
}

// The replacement put in place of the match at p; false when the line
// would pass the last column.
bool replaceAt(int p) {
  int n = static_cast<int>(std::strlen(searchText));
  int r = static_cast<int>(std::strlen(replaceText));
  int length = lineLength();
  // The limit is a column, as for typing: a left border takes its share.
  if (r > n && leftBorder() - 1 + length - n + r > maxLineColumn) return false;
  char with[stringSize + 1];
  std::memcpy(with, replaceText, r);
  const char* line = textWindow.lineStart;
  int both = searchCase | searchWords;
  if ((searchModes & both) == both && (editor.editFlags & flagDocument) && r > 0) {
    if (capital(line[p])) with[0] = static_cast<char>(to_upper(static_cast<uint8_t>(with[0])));
    if (n > 1 && capital(line[p + 1]))
      for (int i = 1; i < r; ++i) with[i] = static_cast<char>(to_upper(static_cast<uint8_t>(with[i])));
  }
  // A mark on a replaced character goes to the start of the replacement.
  bool onMatch[markCount];
  for (int m = 0; m < markCount; ++m) {
    int at = markInCurrentLine(m);
    onMatch[m] = at >= p && at < p + n;
  }
  lineDelete(p, n);
  lineInsert(p, with, r);
  for (int m = 0; m < markCount; ++m)
    if (onMatch[m]) markSetHere(m, p);
  return true;
}

void runSearch(int from) {
  int modes = searchModes;
  bool replacing = modes & searchReplace;
  // Replacing to the end without questions shows nothing until the end.
  bool quiet = replacing && (modes & searchToEnd) && !(modes & searchAsk);
  int n = static_cast<int>(std::strlen(searchText));
  int r = static_cast<int>(std::strlen(replaceText));
  long moved = 0;
  int done = 0;
  // A run without questions rings once at its end for all its refusals: a
  // bell each, with its tone's wait, froze a long line's run for seconds.
  bool ringEach = modes & searchAsk;
  int refused = 0;
  for (;;) {
    if (atTextEnd()) break;
    int p = searchInLine(textWindow.lineStart, lineLength(), from, searchText, modes);
    if (p < 0) {
      if (!moveDown()) break;
      ++moved;
      from = 0;
      continue;
    }
    markSetHere(markFound, p);
    foundValid = true;
    if (!quiet) showAt(moved, p);
    moved = 0;
    if (!replacing) {
      showStatus(1, 15);
      placeTextCursor();
      return;
    }
    Answer a = modes & searchAsk ? askReplace() : answerReplace;
    if (a == answerStop) {
      placeTextCursor();
      return;
    }
    int next = p + n;
    if (a == answerReplace) {
      if (replaceAt(p))
        next = p + r;
      else if (ringEach)
        beepError();
      else
        ++refused;
    }
    if (!quiet) drawCurrentFrom(leftBorder() + p);
    from = next;
    if (!(modes & searchToEnd) && ++done >= editor.repeatCount) {
      editor.cursorCol = leftBorder() + next;
      if (editor.cursorCol > imageWidth) editor.cursorCol = imageWidth;
      showStatus(1, 15);
      placeTextCursor();
      if (refused) beepError();
      return;
    }
  }
  // The end of the text.
  if (quiet) {
    int back = 0;
    while (back < editor.lastRow - editor.firstRow && moveUp()) ++back;
    editor.cursorRow = editor.firstRow;
    editor.cursorCol = leftBorder();
    redrawAll(0);
    if (refused) beepError();
    return;
  }
  showAt(moved, 0);
  if (refused) beepError();
  if (!(modes & searchToEnd)) {
    saveCursor();
    blockMessage("Строка не найдена! Нажмите клавишу>"_t);
    restoreCursor();
  }
  showStatus(1, 15);
  placeTextCursor();
}
}  // namespace

void searchCommand(int code) {
  int here = atTextEnd() ? 0 : cursorOffset();
  if (code == cmdSearch) {
    markSetHere(markPosition, here);
    if (!searchDialogue()) {
      showStatus(1, 15);
      restoreCursor();
      return;
    }
    showStatus(1, 15);
    runSearch(here);
    return;
  }
  if (searchText[0] == 0) return;
  bool onFound = foundValid && markInCurrentLine(markFound) == here;
  runSearch(onFound && here < lineLength() ? here + 1 : here);
}
