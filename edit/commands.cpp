// The dispatch of the editing loop and the end dialogue.
#include "edit/commands.h"

#include "edit/block_commands.h"
#include "edit/cursor_moves.h"
#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/editor.h"
#include "edit/format_commands.h"
#include "edit/text_moves.h"
#include "edit/typing.h"
#include "lib/chars.h"
#include "lib/text.h"

// The fold of the end dialogue's answers: to_upper, then a Cyrillic capital
// to the Latin letter of its sound.
uint8_t foldAnswer(uint8_t c) {
  static const struct {
    uint8_t cyrillic;
    char latin;
  } table[] = {
      {0x80, 'A'}, {0x81, 'B'}, {0x82, 'W'}, {0x83, 'G'}, {0x84, 'D'}, {0x85, 'E'}, {0x86, 'V'},
      {0x87, 'Z'}, {0x88, 'I'}, {0x89, 'J'}, {0x8A, 'K'}, {0x8B, 'L'}, {0x8C, 'M'}, {0x8D, 'N'},
      {0x8E, 'O'}, {0x8F, 'P'}, {0x90, 'R'}, {0x91, 'S'}, {0x92, 'T'}, {0x93, 'U'}, {0x94, 'F'},
      {0x95, 'H'}, {0x96, 'C'}, {0x9B, 'Y'}, {0x9C, 'X'}, {0x9F, 'Q'},
  };
  uint8_t u = to_upper(c);
  for (auto& e : table)
    if (e.cyrillic == u) return static_cast<uint8_t>(e.latin);
  return u;
}

namespace {
void redrawAfterHelp() {
  clearScreen();
  displayClearImages();
  redrawScreen(1);
}

void helpCommand(int code) {
  // 0x60–0x63 reach the help but have no page.
  if (code - cmdHelpIndex > 5) return;
  showHelp(code);
  redrawAfterHelp();
}

// Carried out elsewhere: the end dialogue by the editing loop, whose answer
// ends it; the repeater, control characters, the click and the hyphen sign
// while keys are read. A code that still arrives here does nothing.
void carriedOutElsewhere(int) {}

struct HandlerEntry {
  uint8_t from, to;  // a range of codes with one handler
  CommandHandler handler;
};

constexpr HandlerEntry handlerEntries[] = {
    {cmdCharLeft, cmdCharRight, cursorCommand},
    {cmdTab, cmdTab, editCommand},
    {cmdWordRight, cmdGoMark, cursorCommand},
    {cmdSearch, cmdSearchNext, searchCommand},
    {cmdBlockBegin, cmdTableInsert, blockCommand},
    {cmdLineStart, cmdLineEnd, cursorCommand},
    {cmdInsertToggle, cmdNewLine, editCommand},
    {cmdDeleteChar, cmdOpenLine, editCommand},
    {cmdEndEditing, cmdEndEditing, carriedOutElsewhere},
    {cmdBackTab, cmdBackTab, editCommand},
    {cmdJustifyToggle, cmdLeftBorderRight, formatCommand},
    {cmdHelpIndex, cmdHelpFormat, helpCommand},
    {cmdRepeater, cmdHyphen, carriedOutElsewhere},
};
}  // namespace

int endDialogue() {
  saveCursor();
  clearRow(0, 0);
  int col = showText("Сохранить или Уничтожить ? < С / У >"_t, 0, 0, editor.attrStatus);
  setCursor(0, col);
  uint16_t key = readKey();
  uint8_t answer = foldAnswer(key & 0xFF);
  if (answer == 'S') {
    editor.editFlags |= flagSave;
    return 1;
  }
  if (answer == 'U') {
    putCell(static_cast<uint8_t>(key & 0xFF), 0, col, editor.attrNote);
    int at = col + 2;
    at += showText("Вы уверены ? < Д / Н : Н >"_t, 0, at, editor.attrStatus);
    setCursor(0, at);
    uint16_t sure = readKey();
    if (foldAnswer(sure & 0xFF) == 'D') return 1;
  }
  showStatus(1, 15);
  restoreCursor();
  return 0;
}

CommandHandler commandHandler(int code) {
  // Only codes of the table have handlers, so a row without one is the only gap.
  if (!commandRow(code)) return nullptr;
  for (const HandlerEntry& e : handlerEntries)
    if (code >= e.from && code <= e.to) return e.handler;
  return nullptr;
}

void dispatchCommand(int code) {
  const CommandRow* row = commandRow(code);
  if (!row) return;
  if ((row->needs & needsDocument) && !(editor.editFlags & flagDocument)) return;
  if ((row->needs & needsFormatHidden) && (editor.editFlags & flagShowFormat)) return;
  CommandHandler handler = commandHandler(code);
  if (handler)
    handler(code);
  else
    beepError();
  settleScreen();
}
