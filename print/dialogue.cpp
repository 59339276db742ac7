// The dialogue of TR-PRINT: its screen, the key loop and the print runs of F7.
#include "print/dialogue.h"

#include <cstdio>
#include <cstring>

#include "lib/chars.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/process.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "print/print_config.h"
#include "print/print_output.h"
#include "print/print_run.h"
#include "print/run_control.h"
#include "shell/config_block.h"

PrintDialogue dialogue;
int (*openAddressArray)() = nullptr;  // set by installPrintParts

static uint8_t colourOf(int entry) { return printColour(entry); }

// A record of the array could not be read during a run: the program ends.
static bool arrayFailed = false;

// ---- Screen ---------------------------------------------------------------------------

void drawDialogueKeyBar() {
  static const KeyLabel labels[] = {
      {1, "Куда выводить"_t}, {2, "Как выводить"_t}, {3, "Что выводить"_t},
      {4, "Содержание"_t},    {5, "Индекс"_t},       {6, "На отдельных страницах"_t},
      {7, "Печать"_t},        {10, "Выход"_t},
  };
  drawKeyBar(labels, static_cast<int>(sizeof labels / sizeof labels[0]));
}

// Blanks the whole field before writing, so switching off erases the text.
static void switchText(bool on, int first, int last, const char* text) {
  uint8_t a = colourOf(COLOUR_EXTRA_FRAME);
  for (int c = first; c <= last; ++c) vid_put_cell(make_cell(' ', a), video_offset(19, c));
  if (on) vid_text(19, first, text, a);
}

void drawSwitches() {
  switchText(printJob.contents, 2, 22, "Содержание"_t);
  switchText(printJob.index, 29, 49, "Индекс"_t);
  switchText(printJob.singleSheets, 56, 79, "На отдельных страницах"_t);
}

static void showWindow(DialogueWindow* w, int rows, int cols, uint8_t frame, int row, int col, const char* title) {
  windowCreate(w, rows, cols, frame, colourOf(COLOUR_FRAME), colourOf(COLOUR_NORMAL));
  windowShow(w, row, col);
  // A null title leaves the window without one, as for the root and title windows.
  if (title) windowTitle(w, title, printConfig.colourSet[COLOUR_EXTRA_FRAME]);
}

void drawDialogueScreen() {
  uint8_t normal = colourOf(COLOUR_NORMAL);
  showWindow(&dialogue.root, screen_rows, screen_cols, FRAME_NONE, 0, 0, nullptr);

  DialogueWindow* t = &dialogue.title;
  showWindow(t, 5, screen_cols, FRAME_DOUBLE, 0, 0, nullptr);
  windowWrite(t, 0, 1, "ППП \"Тарвел\""_t, normal);
  windowWrite(t, 0, 29, "Версия 1.20"_t, normal);
  const char* maker = "Велта \"Лирамон\""_t;
  // The window is 78 columns wide inside its frame, so a text of 15 characters starts at column 63
  // and ends at the right edge.
  windowWrite(t, 0, 78 - vis_len(maker), maker, normal);
  char rule[79];
  std::memset(rule, 0xC4, 78);
  rule[78] = 0;
  windowWrite(t, 1, 0, rule, colourOf(COLOUR_FRAME));
  const char* name = "Программа печати документов"_t;
  windowWrite(t, 2, (78 - vis_len(name)) / 2, name, normal);

  showWindow(&dialogue.where, 6, 30, FRAME_SINGLE, 6, 2, "Куда выводить"_t);
  drawWhereWindow();
  showWindow(&dialogue.how, 6, 30, FRAME_SINGLE, 13, 2, "Как выводить"_t);
  drawHowWindow();
  showWindow(&dialogue.what, 13, 42, FRAME_SINGLE, 6, 36, "Что выводить"_t);
  drawWhatWindow();

  // drawSwitches colours only the three fields, so the whole row is filled first to give the gaps
  // between them the same colour.
  for (int c = 0; c < screen_cols; ++c) vid_put_cell(make_cell(' ', colourOf(COLOUR_EXTRA_FRAME)), video_offset(19, c));
  drawSwitches();
  drawDialogueKeyBar();
  cur_shape(0);
}

// ---- Key loop ------------------------------------------------------------------------------

uint16_t printFromDialogue() {
  // A document that cannot be read is told, not printed as an empty run.
  if (!opensForReading(printJob.documentName)) {
    printMessage(MESSAGE_CANNOT_OPEN);
    return 0;
  }
  // Extra files are checked before anything is printed, so a run does not start with one that
  // cannot be read; empty slots are passed over.
  for (const char* extra : printJob.extraFiles)
    if (extra[0] && !opensForReading(extra)) {
      printMessage(MESSAGE_CANNOT_OPEN);
      return 0;
    }
  // The names may have changed since the output name was accepted.
  if (printJob.outputKind == OUTPUT_FILE &&
      (!printJob.outputFile[0] || !validFileName(printJob.outputFile) || outputIsInput(printJob.outputFile))) {
    // Instead of printing, the user is taken to the window where the output is chosen. Its key
    // goes back to dialogueLoop as the next one to handle.
    printTone();
    return whereWindow();
  }
  if (printRun() == RUN_ARRAY_FAILED) {
    printMessage(MESSAGE_ADDRESS_ARRAY);
    // Waits for a key, so the message can be read before the program ends.
    dialogueKey();
    // The return value is a key, and 0 only means that none is pending, so the failure has to
    // reach dialogueLoop through this flag.
    arrayFailed = true;
    return 0;
  }
  drawDialogueKeyBar();
  return 0;
}

// Each window returns a key, which is handled in the next round without reading the keyboard: if
// the first window returns F2, the second opens at once. 0 means that a new key must be read. The
// loop ends with 0 on F10 and with 255 after an array failure, calling printFinish in both cases.
int dialogueLoop() {
  uint16_t k = 0;
  for (;;) {
    if (k == 0) k = dialogueKey();
    uint16_t next = 0;
    switch (k) {
      case KEY_F1: next = whereWindow(); break;
      case KEY_F2: next = howWindow(); break;
      case KEY_F3: next = whatWindow(); break;
      case KEY_F4:
        // The switches only change the print job; they take effect when F7 starts a run.
        printJob.contents = !printJob.contents;
        drawSwitches();
        break;
      case KEY_F5:
        printJob.index = !printJob.index;
        drawSwitches();
        break;
      case KEY_F6:
        printJob.singleSheets = !printJob.singleSheets;
        drawSwitches();
        break;
      case KEY_F7:
        next = printFromDialogue();
        if (arrayFailed) {
          // Cleared before leaving, so a later call of the loop does not end after its first run.
          arrayFailed = false;
          printFinish();
          return 255;
        }
        break;
      case KEY_F10:
        printFinish();
        return 0;
      default: printTone(); break;
    }
    // Enter leaves a window with nothing more to do.
    k = isEnterKey(next) ? 0 : next;
  }
}
