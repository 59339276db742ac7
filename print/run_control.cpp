#include "print/run_control.h"

#include <cstring>

#include "lib/chars.h"
#include "lib/clock.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "print/print_config.h"
#include "print/print_output.h"

static const char* const messages[] = {
    "Нельзя открыть файл!"_t,
    "Ошибка ввода/вывода в рабочем файле!"_t,
    "Не хватает оперативной памяти!"_t,
    "Ошибка в описании принтера!"_t,
    "Ошибка в адресном массиве!"_t,
};
static int shownMessage = -1;

const char* printMessageText(int n) { return n >= 0 && n < 5 ? messages[n] : ""; }

void printTone() { beep(); }

void printMessage(int n) {
  if (n < 0 || n > 4) return;
  clearPrintMessage();
  printTone();
  vid_text(20, 2, messages[n], printColour(COLOUR_AUXILIARY));
  shownMessage = n;
}

void clearPrintMessage() {
  if (shownMessage < 0) return;
  int len = vis_len(messages[shownMessage]);
  for (int c = 2; c < 2 + len && c < screen_cols; ++c)
    vid_put_cell(make_cell(' ', printColour(COLOUR_NORMAL)), video_offset(20, c));
  shownMessage = -1;
}

bool printMessageShown() { return shownMessage >= 0; }

void drawKeyBar(const KeyLabel* labels, int count) {
  uint8_t normal = printColour(COLOUR_NORMAL);
  for (int c = 0; c < screen_cols; ++c) vid_put_cell(make_cell('_', printConfig.colourSet[COLOUR_EXTRA_FRAME]), video_offset(21, c));
  for (int r = 22; r < 25; ++r)
    for (int c = 0; c < screen_cols; ++c) vid_put_cell(make_cell(' ', normal), video_offset(r, c));
  for (int i = 0; i < count; ++i) {
    int k = labels[i].key;
    int row, col;
    if (k <= 3) row = 22, col = (k - 1) * 27;
    else if (k <= 6) row = 23, col = (k - 4) * 27;
    else row = 24, col = (k - 7) * 20;
    char name[4] = {'F', static_cast<char>('0' + k % 10), 0, 0};
    if (k == 10) name[1] = '1', name[2] = '0';
    col = vid_text(row, col, name, printColour(COLOUR_EXTRA_FRAME));
    vid_text(row, col, labels[i].label, printColour(COLOUR_MARKED));
  }
}

void showRunBar(char outputKind) {
  static const KeyLabel printing[] = {{1, "Останов"_t}, {3, "Прерывание"_t}};
  if (outputKind == OUTPUT_FILE) drawKeyBar(printing + 1, 1);
  else drawKeyBar(printing, 2);
}

int waitContinue() {
  static const KeyLabel waiting[] = {{2, "Продолжение"_t}, {3, "Прерывание"_t}};
  drawKeyBar(waiting, 2);
  for (;;) {
    uint16_t k = kbd_get();
    if (k == KEY_F2) {
      showRunBar(outputKindOpen() ? outputKindOpen() : printJob.outputKind);
      return 0;
    }
    if (k == KEY_F3) return -1;
    printTone();
  }
}

// Asked before every line; with no keyboard at all (a test without a script), never.
static bool keyMayWait() {
  if (!kbd_script_active() && !platform_has_terminal()) return false;
  return kbd_ready() != 0;
}

int pollRunControl() {
  if (!keyMayWait()) return 0;
  uint16_t k = kbd_wait();
  if (k == KEY_F3) return -1;
  if (k == KEY_F1) return waitContinue();
  printTone();
  return 0;
}
