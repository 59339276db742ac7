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
#include "lib/text.h"

namespace {

// The way out when the terminal is gone: the text goes to a rescue file and
// the platform then ends the program, work files deleted. Nothing is drawn.
void rescueOnHangup() {
  char name[editorNameSize + 8];
  textRescue(name, sizeof name);
}

// Set while row 0 tells of a rescued text; the first key brings the status back.
bool rescueNoteShown = false;

void showRescueNote() {
  char name[editorNameSize + 8];
  if (rescuedTextName(name, sizeof name) != 0) return;
  clearRow(0, 0);
  int col = showText("Спасенный текст: "_t, 0, 0, editor.attrNote);
  showText(name, 0, col, editor.attrNote);
  placeTextCursor();
  rescueNoteShown = true;
}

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
  showRescueNote();
}
}  // namespace

void editingLoop() {
  for (;;) {
    int c = readCommand(1);
    if (rescueNoteShown) {
      rescueNoteShown = false;
      showStatus(1, 15);
    }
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
  platform_set_hangup_routine(nullptr);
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
  // From here the text is whole in the window: a lost terminal rescues it.
  platform_set_hangup_routine(rescueOnHangup);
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
  platform_set_hangup_routine(nullptr);
  textCleanup();
  finishScreen();
  return code;
}

int editorMain(int argc, char** argv) {
  if (editorOpen(argc, argv) != 0) return 1;
  editingLoop();
  return editorFinish();
}
