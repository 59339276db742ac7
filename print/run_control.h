// Messages, the tone, the key bars, the printer prompts and the keyboard while printing.
#pragma once

// The five numbered messages on row 20.
enum : int {
  MESSAGE_CANNOT_OPEN = 0,
  MESSAGE_WORK_FILE = 1,
  MESSAGE_NO_MEMORY = 2,
  MESSAGE_PRINTER_DESCRIPTION = 3,
  MESSAGE_ADDRESS_ARRAY = 4,
  MESSAGE_QUEUE = 5,  // the print spooler's own words (printQueueMessage)
};
// Shows message n (after the tone); it stays until clearPrintMessage.
void printMessage(int n);
// The next key read in the dialogue drops keys typed ahead and clears a message.
void clearPrintMessage();
// A message of the print spooler: our text, then (when there is one) the
// spooler's reason as it wrote it, cut to the row.
void printQueueMessage(const char* text, const char* reason);
bool printMessageShown();
const char* printMessageText(int n);

// Every beep of TR-PRINT: 880 Hz then 698 Hz, one tick each.
void printTone();

// Key bars (rows 21–24). The run bar: F1 "Останов" and F3 "Прерывание"
// (file output only F3); the wait bar: F2 "Продолжение" and F3 "Прерывание".
struct KeyLabel {
  int key;            // 1–10
  const char* label;  // stored bytes
};
void drawKeyBar(const KeyLabel* labels, int count);
void showRunBar(char outputKind);
// Shows the wait bar and waits: 0 for F2 (the run bar returns), −1 for F3.
int waitContinue();
// Run control between lines: F3 stops (−1), F1 pauses until F2 or F3.
int pollRunControl();

// Waits until the printer takes a byte, with prompts 1–3 while it cannot
// ("Включите", "Поставьте бумагу", "ON LINE"): 0, or −1 when the user gives up.
int printerReady();
// Ends the printer's job without ever blocking the keys: a spooler still at
// work is a busy printer (F3, or Esc at the ON LINE prompt, gives it up and
// ends it); with giveUp set it is given up at once. 0, or a negative value with
// its message shown (the spooler's refusal, the job withdrawn, the port failed).
int finishPrinterJob(bool giveUp);
// Called while a printer prompt (1–3) is on the screen, before its key is
// read; tests look at the screen there.
extern void (*printerPromptShown)(int n);
// Called at the wait for F2 or F3, before its key is read.
extern void (*continueWaitShown)();
