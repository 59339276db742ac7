#include "print/run_control.h"

#include <cstring>

#include "lib/chars.h"
#include "lib/clock.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/printer_port.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "lib/tone.h"
#include "print/print_config.h"
#include "print/print_output.h"

namespace {
const char* const messages[] = {
    "Нельзя открыть файл!"_t,
    "Ошибка ввода/вывода в рабочем файле!"_t,
    "Не хватает оперативной памяти!"_t,
    "Ошибка в описании принтера!"_t,
    "Ошибка в адресном массиве!"_t,
};
int shownMessage = -1;

const uint8_t frameTopLeft = 0xC9, frameHorizontal = 0xCD, frameTopRight = 0xD7,
                frameVertical = 0xC7, frameBottomLeft = 0xC8, frameBottomRight = 0xD8;

// Prompt n (1–3): 0 for Enter (check again), −1 for Escape (give up).
int printerPrompt(int n) {
  static const char* const first[] = {
      "Включите печатающее устройство"_t,
      "Поставьте бумагу на печатающее устройство"_t,
      "Установите печатающее устройство в режиме ON LINE"_t,
  };
  const char* second = "и нажмите ВВОД   или КЛЮЧдля отказа"_t;
  const char* lines[2] = {first[n - 1], second};
  int l0 = static_cast<int>(std::strlen(lines[0])), l1 = static_cast<int>(std::strlen(lines[1]));
  int width = (l0 > l1 ? l0 : l1) + 4;
  int left = (screen_cols - width) / 2, top = 10;
  uint16_t saved[4 * screen_cols];
  for (int r = 0; r < 4; ++r) vid_get_cells(saved + r * width, width, video_offset(top + r, left));
  uint8_t frame = printColour(COLOUR_EXTRA_FRAME), text = printColour(COLOUR_AUXILIARY);
  printTone();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < width; ++c) {
      uint8_t ch = ' ';
      uint8_t a = text;
      bool edgeRow = r == 0 || r == 3, edgeCol = c == 0 || c == width - 1;
      if (edgeRow || edgeCol) {
        a = frame;
        if (edgeRow && edgeCol) ch = r == 0 ? (c == 0 ? frameTopLeft : frameTopRight) : (c == 0 ? frameBottomLeft : frameBottomRight);
        else ch = edgeRow ? frameHorizontal : frameVertical;
      }
      vid_put_cell(make_cell(ch, a), video_offset(top + r, left + c));
    }
  for (int i = 0; i < 2; ++i) {
    int len = i == 0 ? l0 : l1;
    int col = (width - len) / 2 - 1;
    if (col < 0) col = 0;
    for (int k = 0; k < len; ++k)
      vid_put_cell(make_cell(static_cast<uint8_t>(lines[i][k]), text), video_offset(top + 1 + i, left + 1 + col + k));
  }
  printTone();
  if (printerPromptShown) printerPromptShown(n);
  int result;
  for (;;) {
    uint16_t k = kbd_get();
    if (k == KEY_ENTER) { result = 0; break; }
    if (k == KEY_ESC) { result = -1; break; }
    printTone();
  }
  for (int r = 0; r < 4; ++r) vid_put_cells(saved + r * width, width, video_offset(top + r, left));
  return result;
}
}  // namespace

const char* printMessageText(int n) { return n >= 0 && n < 5 ? messages[n] : ""; }

void printTone() {
  static const ToneNote notes[] = {{880, 1}, {698, 1}};
  tone_notes(notes, 2);
}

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

void (*printerPromptShown)(int n) = nullptr;

int printerReady() {
  for (;;) {
    uint8_t st = lpt_status();
    int prompt = 0;
    if (st & (LPT_TIMEOUT | LPT_IOERROR)) {
      prompt = 1;
    } else if (st & LPT_PAPEROUT) {
      prompt = 2;
    } else if (st & LPT_NOTBUSY) {
      return 0;
    } else {
      if (lpt_wait_while_busy(st) & LPT_NOTBUSY) continue;  // check the other bits again
      prompt = 3;
    }
    int r;
    if ((r = printerPrompt(prompt)) != 0) return r;
  }
}

// Asked before every line; with no keyboard at all (a test without a script), never.
namespace {
bool keyMayWait() {
  if (!kbd_script_active() && !platform_has_terminal()) return false;
  return kbd_ready() != 0;
}
}  // namespace

int pollRunControl() {
  if (!keyMayWait()) return 0;
  uint16_t k = kbd_wait();
  if (k == KEY_F3) return -1;
  if (k == KEY_F1) return waitContinue();
  printTone();
  return 0;
}
