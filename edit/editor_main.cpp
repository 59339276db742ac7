// The editor from start to end: the checks before the screen, the opening, the
// editing loop, saving, and the one exit routine.

#include <cstdio>
#include <cstring>

#include "edit/commands.h"
#include "edit/dialogue.h"
#include "edit/display.h"
#include "edit/document.h"
#include "edit/editor.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"
#include "edit/typing.h"
#include "lib/dos.h"
#include "lib/keyboard.h"
#include "lib/platform.h"
#include "lib/screen.h"

namespace {

void finishScreen() {
  clearScreen();
  cur_set(0, 0);
  screen_flush();
}

void startEditing() {
  editor.lineNumber = 1;
  editor.lastRow = 24;
  editor.firstRow = (editor.editFlags & flagDocument) ? 2 : 1;
  clearScreen();
  displayReset();
  cursorShape(0);
  // A hidden format line right below the leading lines is passed at once.
  if (formatHidden()) passLeadingLines();
  for (int m = 0; m < markCount; ++m) markSetHere(m, 0);
  editor.cursorRow = editor.firstRow;
  editor.cursorCol = leftBorder();
  buildRuler();
  redrawAll(1);
}
}  // namespace

void editingLoop() {
  for (;;) {
    int c = readCommand(1);
    if (editor.repeatCount <= 0) continue;  // a count of 0 does nothing
    if (!editor.isCommand) {
      typeChar(static_cast<uint8_t>(c));
      showStatus(1, 3);
      placeTextCursor();
      continue;
    }
    if (c == cmdEndEditing) {
      if (endDialogue()) return;
      placeTextCursor();
      continue;
    }
    dispatchCommand(c);
  }
}

void editorExit(int code) {
  textCleanup();
  finishScreen();
  platform_exit(code);
}

int editorOpen(int argc, char** argv) {
  if (editorStart(argc, argv) != 0) return 1;
  if (!kbd_script_active()) dos_init();
  // Reading or writing one of the editor's own work files would destroy the text.
  if ((editor.hasInput && textOutputNameOk(editor.inputName) != 0) || textOutputNameOk(editor.outputName) != 0) {
    std::fputs("Имя рабочего файла редактора нельзя использовать для текста\n", stderr);
    return 1;
  }
  // Nothing is drawn and no work file is made before these checks.
  if (textLock() != 0) {
    std::fputs(textLockMessage, stderr);
    std::fputs("\n", stderr);
    return 1;
  }
  if (editor.hasInput && textInputOpen(editor.inputName) != 0) {
    textCleanup();
    return 1;
  }
  if (!kbd_script_active()) {
    if (platform_start() != 0) {
      textCleanup();
      return 1;
    }
    // The work files go before the terminal is restored, on every signal that ends us.
    platform_set_signal_cleanup(textCleanupFromSignal);
  }
  textOpen();
  openText();
  if (editor.editFlags & flagDocument)
    editor.editFlags |= flagWordWrap | flagJustify;
  else
    editor.editFlags |= flagShowFormat;
  startEditing();
  return 0;
}

int editorFinish() {
  int code = 0;
  if (editor.editFlags & flagSave) code = textSaveToOutput();
  textCleanup();
  finishScreen();
  return code;
}

int editorMain(int argc, char** argv) {
  if (editorOpen(argc, argv) != 0) return 1;
  editingLoop();
  return editorFinish();
}
