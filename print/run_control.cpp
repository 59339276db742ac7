#include "print/run_control.h"

#include <cstring>

#include "lib/chars.h"
#include "lib/clock.h"
#include "lib/display_table.h"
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
int shownLength = 0;  // columns the shown message takes

// A spooler's own words on the message row: after our text, cut to the row.
enum : int { messageColumn = 2 };

// Is there a keyboard to ask at all? (A test without a script has none.)
bool keyboardPresent() { return kbd_script_active() || platform_has_terminal(); }

// Waits about a tick for a key: true when one is waiting.
bool keyWithinATick() {
  if (keyboardPresent()) return kbd_poll() != 0;
  tick_wait();
  return false;
}

// Everything sent so far goes to the port before the user is asked anything;
// false while a spooler still has no room for it.
bool portFlushed() { return lpt_flush() != 1; }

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
  portFlushed();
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
  vid_text(20, messageColumn, messages[n], printColour(COLOUR_AUXILIARY));
  shownMessage = n;
  shownLength = vis_len(messages[n]);
}

void printQueueMessage(const char* text, const char* reason) {
  clearPrintMessage();
  printTone();
  char row[screen_cols + 1];
  int room = screen_cols - messageColumn, n = 0;
  for (const char* p = text; *p && n < room; ++p) row[n++] = *p;
  if (reason && *reason && n + 2 < room) {
    row[n++] = ':';
    row[n++] = ' ';
    // The host's text in the package's bytes where it has them; control bytes
    // (the message markers among them) never reach the row.
    size_t left = std::strlen(reason);
    const char* p = reason;
    while (left > 0 && n < room) {
      char32_t cp = 0;
      int len = utf8_decode(p, left, cp);
      int b = len > 0 ? display_byte(cp) : -1;
      if (len <= 0) len = 1;
      row[n++] = b < 0x20 ? (b < 0 ? '?' : ' ') : static_cast<char>(b);
      p += len;
      left -= static_cast<size_t>(len);
    }
  }
  row[n] = 0;
  uint8_t attr = printColour(COLOUR_AUXILIARY);
  for (int i = 0; i < n; ++i)
    vid_put_cell(make_cell(static_cast<uint8_t>(row[i]), attr), video_offset(20, messageColumn + i));
  shownMessage = MESSAGE_QUEUE;
  shownLength = n;
}

void clearPrintMessage() {
  if (shownMessage < 0) return;
  for (int c = messageColumn; c < messageColumn + shownLength && c < screen_cols; ++c)
    vid_put_cell(make_cell(' ', printColour(COLOUR_NORMAL)), video_offset(20, c));
  shownMessage = -1;
  shownLength = 0;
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
    // The page the user is to look at goes out while the key is awaited.
    if (!portFlushed())
      while (!keyWithinATick())
        if (portFlushed()) break;
    if (continueWaitShown) continueWaitShown();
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
void (*continueWaitShown)() = nullptr;

namespace {
// The key check of a busy wait: F3 stops (−1), F1 pauses until F2 or F3.
int busyKey() {
  uint16_t k = kbd_wait();
  if (k == KEY_F3) return -1;
  if (k == KEY_F1) return waitContinue();
  printTone();
  return 0;
}

// Waits while `step` answers 1 (busy), for at most lptBusyTicks of the
// counter's low word (so the wait survives midnight), answering the run keys
// meanwhile: step's first other answer, busyTimeUp, or busyStopped for F3.
enum : int { busyTimeUp = 1, busyStopped = -100, spoolerGrace = 5 /* ms */ };
int waitWhileBusy(int (*step)()) {
  uint16_t start = static_cast<uint16_t>(bios_ticks());
  while (static_cast<uint16_t>(static_cast<uint16_t>(bios_ticks()) - start) < lptBusyTicks) {
    if (keyWithinATick() && busyKey() != 0) return busyStopped;
    lpt_wait_for_change(spoolerGrace);
    int r = step();
    if (r != 1) return r;
  }
  return busyTimeUp;
}

uint8_t busyStatus = 0;
int statusStillBusy() {
  busyStatus = lpt_status();
  return (busyStatus & LPT_NOTBUSY) ? 0 : 1;
}

const char* const queueRefused = "Очередь печати не приняла задание"_t;
const char* const queueWithdrawn = "Задание снято с очереди печати"_t;
}  // namespace

int printerReady() {
  for (;;) {
    uint8_t st = lpt_status();
    int prompt = 0;
    if (lpt_job_refused()) {
      // A spooler that is gone cannot be switched on: say why and stop.
      printQueueMessage(queueRefused, lpt_job_error());
      return -1;
    }
    if (st & (LPT_TIMEOUT | LPT_IOERROR)) {
      prompt = 1;
    } else if (st & LPT_PAPEROUT) {
      prompt = 2;
    } else if (st & LPT_NOTBUSY) {
      return 0;
    } else {
      int w = waitWhileBusy(statusStillBusy);
      if (w == busyStopped) return -1;
      if (w == 0) continue;  // check the other bits again
      prompt = 3;
    }
    int r;
    if ((r = printerPrompt(prompt)) != 0) return r;
  }
}

namespace {
int jobStep() { return lpt_job_finish(); }
}  // namespace

int finishPrinterJob(bool giveUp) {
  for (;;) {
    int r = giveUp ? busyStopped : lpt_job_finish();
    if (r == 1 && (r = waitWhileBusy(jobStep)) == busyTimeUp) r = printerPrompt(3) == 0 ? 1 : busyStopped;
    if (r == 1) continue;
    if (r == busyStopped) {
      if (lpt_job_cancel() > 0) printQueueMessage(queueWithdrawn, nullptr);
      return -1;
    }
    if (r == lptRefused) printQueueMessage(queueRefused, lpt_job_error());
    else if (r < 0) printMessage(MESSAGE_WORK_FILE);  // the port's file could not be written
    return r;
  }
}

// Asked before every line. Looking at the terminal costs a system call, so it
// is looked at once a tick (the clock read costs none); a script is always asked.
namespace {
uint32_t lastKeyCheck = 0;
bool keyMayWait() {
  if (kbd_script_active()) return kbd_ready() != 0;
  if (!platform_has_terminal()) return false;
  uint32_t now = bios_ticks();
  if (now == lastKeyCheck) return false;
  lastKeyCheck = now;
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
