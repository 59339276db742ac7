// F4: a printer description written from the user's answers. The old file of
// the name is replaced only when the description is complete, so giving up
// or a failure anywhere leaves it as it was.
#include <cstdio>
#include <cstring>

#include "lib/chars.h"
#include "lib/dos.h"
#include "lib/dos_durable.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "print/printer_description.h"
#include "setup/setup.h"

namespace {
// The sizes are words the print program reads as signed.
constexpr long sizeMax = 32767;
constexpr int promptCol = 2, commandEndCol = 77, nameMax = 8;
constexpr int interrupted = -1;

// The interrupt key and the terminator, with the 0 that ends edit_field's list.
uint16_t exitKeys[3];
// Callers compare with this to tell giving up from finishing a field with the terminator.
uint16_t interruptKey() { return exitKeys[0]; }

void clearItemRows() { scr_blank(&scr, 10, 1, 23, 78, attr_normal); }

int showPrompt(const char* prompt, int row) {
  win_show_text(prompt, &scr, row, promptCol, attr_normal);
  return promptCol + vis_len(prompt);
}

// A number 1–max in a field of five digits: 0, or −1 for the interrupt key.
int askNumber(const char* prompt, int row, long max, int* value, const char* prefill = "") {
  int col = showPrompt(prompt, row);
  char text[8];
  std::snprintf(text, sizeof text, "%s", prefill);
  for (;;) {
    uint16_t key = edit_field(text, 5, 5, &scr, row, col, attr_hint, ok_digit, exitKeys);
    if (key == interruptKey()) return interrupted;
    // A refused text gives a negative value, so it and a zero both fail the test below, and the
    // field is opened again on the same text.
    long v = digits_value(text, max);
    if (v >= 1) {
      *value = static_cast<int>(v);
      return 0;
    }
    beep();
  }
}

// A yes/no question with "Да " or "Нет" written after it: 1, 0 or −1.
int askYesNo(const char* question, int row) {
  int col = showPrompt(question, row);
  cur_set(row, col);
  int answer = ask_yes_no_or_interrupt();
  // ask_yes_no_or_interrupt hands back the interrupt key's own code, which becomes −1 here so that
  // callers can test for a negative result.
  if (answer != 0 && answer != 1) return interrupted;
  win_show_text(answer == 1 ? "Да "_t : "Нет"_t, &scr, row, col, attr_normal);
  return answer;
}

// The number shown after a heading in attr_bright ("%s%d").
void showNumbered(const char* heading, int n) {
  char text[80];
  std::snprintf(text, sizeof text, "%s%d", heading, n);
  win_show_text(text, &scr, 10, promptCol, attr_bright);
}

// Seven characters are just enough for 255/255. An answer of 12/10 stores multiplier 12 and
// divisor 10; 1/1, if left alone, keeps the current width. The bell rings until exactly one slash
// has 1–255 on both sides, and *a is written only then.
int askRatio(int row, WidthAttribute* a) {
  int col = showPrompt("Отношение к текущей ширине: "_t, row);
  char text[8] = "1/1";
  for (;;) {
    uint16_t key = edit_field(text, 7, 7, &scr, row, col, attr_hint, ok_date, exitKeys);
    if (key == interruptKey()) return interrupted;
    const char* slash = std::strchr(text, '/');
    if (slash != nullptr && std::strchr(slash + 1, '/') == nullptr) {
      char left[8];
      std::memcpy(left, text, static_cast<size_t>(slash - text));
      left[slash - text] = 0;
      long m = digits_value(left, 255), d = digits_value(slash + 1, 255);
      if (m >= 1 && d >= 1) {
        a->multiplier = static_cast<int>(m);
        a->divisor = static_cast<int>(d);
        return 0;
      }
    }
    beep();
  }
}

// The result 0 covers both a finished attribute and one the printer lacks, which keeps the zeros
// printer_section put in d; a negative result stops the dialogue. The row moves on only for
// questions really asked: the start command is on row 14 with CAN_RETURN, otherwise on row 12.
int textAttribute(PrinterDescription& d, int n) {
  TextAttribute& a = d.text[n];
  clearItemRows();
  showNumbered("Описание атрибута N: "_t, n);
  int r;
  if ((r = askYesNo("Поддерживается ли атрибут [ \x02Д\x01а / \x02Н\x01" "eт ] ?: "_t, 11)) != 1) return r;
  int row = 12;
  // Underline and repeated strikes are made by the print program's second
  // pass over the line, which needs a carriage return.
  if (d.capabilities & CAN_RETURN) {
    if ((r = askYesNo("Атрибут подчеркивания [ \x02Д\x01" "a / \x02Н\x01" "eт ] ?: "_t, row++)) < 0) return r;
    if (r == 1) {
      // Underline is the special form with param 0, and repeated strikes use the same form with
      // 1–255. askNumber refuses 0, so the two stay distinct.
      a.start.length = SEQ_SPECIAL, a.start.param = 0;
      return 0;
    }
    if ((r = askYesNo("Атрибут повторного удара [ \x02Д\x01" "a / \x02Н\x01" "eт ] ?: "_t, row++)) < 0) return r;
    if (r == 1) {
      int strikes;
      if ((r = askNumber("Число повторных ударов: "_t, row, 255, &strikes)) != 0) return r;
      a.start.length = SEQ_SPECIAL, a.start.param = static_cast<uint8_t>(strikes);
      return 0;
    }
  }
  if ((r = ask_sequence("Команда запуска: "_t, row++, &a.start)) != 0) return r;
  // Without a start command there is nothing to end and no width to change, so the rest is not
  // asked.
  if (a.start.length == 0) return 0;
  if ((r = askYesNo("Меняет ли атрибут ширину символов [ \x02Д\x01" "a / \x02Н\x01" "eт ] ?: "_t, row++)) < 0) return r;
  // Width 0 records no change of width; askNumber refuses 0, so a typed width always differs from
  // it.
  a.width = 0;
  if (r == 1 && (r = askNumber("Ширина: "_t, row++, sizeMax, &a.width)) != 0) return r;
  return ask_sequence("Команда прекращения действия: "_t, row, &a.end);
}

int widthAttribute(PrinterDescription& d, int n) {
  WidthAttribute& a = d.widths[n];
  clearItemRows();
  showNumbered("Описание атрибута ширины N: "_t, n);
  int r;
  if ((r = ask_sequence("Команда запуска: "_t, 11, &a.start)) != 0) return r;
  if (a.start.length == 0) return 0;
  if ((r = ask_sequence("Команда прекращения действия: "_t, 12, &a.end)) != 0) return r;
  // The end command decides how the width is held: with one it is a ratio to the current width,
  // without one a width of its own.
  if (a.end.length != 0) return askRatio(13, &a);
  return askNumber("Ширина: "_t, 13, sizeMax, &a.width);
}

// The spacing command is kept as two parts joined in one buffer, with prefixLength marking where
// the second begins. A first part of 3 bytes and a second of 2 give prefixLength 3 and length 5.
// spacingKind is 0 for no command, or 1–3 for F1–F3.
int lineSpacing(PrinterDescription& d) {
  clearItemRows();
  win_show_text("Команда описания межстрочного расстояния"_t, &scr, 10, promptCol, attr_normal);
  PrinterSequence first, second;
  int r;
  if ((r = ask_sequence("Первая часть команды: "_t, 11, &first)) != 0) return r;
  if (first.length == 0) {
    d.spacingKind = 0;
    return 0;
  }
  // The file holds both parts' length in one byte, and 255 is the special form.
  for (;;) {
    if ((r = ask_sequence("Вторая часть команды: "_t, 12, &second)) != 0) return r;
    // Only the second part is asked again. The first alone is at most SEQ_MAX long, so an empty
    // second part always ends the loop.
    if (first.length + second.length <= SEQ_MAX) break;
    beep();
  }
  win_show_text("Способ задания параметра"_t, &scr, 13, promptCol, attr_normal);
  int col = showPrompt("\x02" "F1\x01 - в байте, \x02" "F2\x01 - в слове, \x02" "F3\x01 - как текст: "_t, 14);
  for (;;) {
    cur_set(14, col);
    uint16_t key = kbd_get();
    if (key == KEY_F1 || key == KEY_F2 || key == KEY_F3) {
      d.spacingKind = (key >> 8) - scan_f1 + 1;
      break;
    }
    beep();
  }
  d.prefixLength = first.length;
  d.spacing.length = first.length + second.length;
  std::memcpy(d.spacing.bytes, first.bytes, static_cast<size_t>(first.length));
  std::memcpy(d.spacing.bytes + first.length, second.bytes, static_cast<size_t>(second.length));
  return 0;
}

// Items 1–11 of the description, in the file's order: 0 or −1.
int askItems(PrinterDescription& d) {
  int r;
  clearItemRows();
  if ((r = askNumber("Высота стандартной строки: "_t, 10, sizeMax, &d.stdLineHeight)) != 0) return r;
  clearItemRows();
  if ((r = askNumber("Ширина стандартного символа: "_t, 10, sizeMax, &d.stdCharWidth)) != 0) return r;
  clearItemRows();
  int yes;
  if ((yes = askYesNo("Обрабатывает ли принтер <Back Space> (код 8) [ \x02Д\x01а / \x02Н\x01" "eт ] ?: "_t, 10)) < 0)
    return yes;
  if (yes) d.capabilities |= CAN_BACKSPACE;
  // This answer must come before the attributes, since textAttribute reads CAN_RETURN to choose
  // its questions.
  if ((yes = askYesNo("Обрабатывает ли принтер <CR> (код 13) [ \x02Д\x01а / \x02Н\x01" "eт ] ?: "_t, 12)) < 0) return yes;
  if (yes) d.capabilities |= CAN_RETURN;
  clearItemRows();
  for (;;) {
    if ((r = ask_sequence("Команда перехода на новую строку: "_t, 10, &d.newLine)) != 0) return r;
    // An empty new-line command is refused, unlike the page, text and width commands after it.
    if (d.newLine.length != 0) break;
    beep();
  }
  clearItemRows();
  if ((r = ask_sequence("Команда перехода на новую страницу: "_t, 10, &d.newPage)) != 0) return r;
  clearItemRows();
  if ((r = ask_sequence("Команда установки нормального текста: "_t, 10, &d.text[0].start)) != 0) return r;
  // Entry 0 of text and of widths holds the command for the normal state, so the numbered
  // attributes begin at 1.
  for (int n = 1; n <= 9; ++n)
    if ((r = textAttribute(d, n)) != 0) return r;
  clearItemRows();
  if ((r = ask_sequence("Команда установки нормальной ширины: "_t, 10, &d.widths[0].start)) != 0) return r;
  for (int n = 1; n <= 9; ++n)
    if ((r = widthAttribute(d, n)) != 0) return r;
  if ((r = lineSpacing(d)) != 0) return r;
  clearItemRows();
  if ((yes = askYesNo("Стартирущая последовательность сохранена в файл [ \x02Д\x01а / \x02Н\x01" "eт ] ?: "_t, 10)) < 0)
    return yes;
  if (yes) {
    d.startSequence.length = SEQ_SPECIAL, d.startSequence.param = 0;
    return 0;
  }
  return ask_sequence("Стартирующая последовательность: "_t, 11, &d.startSequence);
}

// A key chosen on row 5 and its name after the prompt.
uint16_t chooseKey(const char* prompt, int col) {
  int at = col + vis_len(prompt);
  win_show_text(prompt, &scr, 5, col, attr_normal);
  cur_set(5, at);
  uint16_t key = kbd_get();
  // The name is shown by its table index, but the full key code is returned, because the fields'
  // exit list and interruptKey work with full codes.
  show_key_name(table_key(key), 5, at);
  return key;
}

// The file's name with ".DOP": 0, or −1 for the interrupt key.
int askFileName(char* file, int size) {
  for (;;) {
    int col = showPrompt("Введите имя выходного файла: "_t, 7);
    // Declining to replace a file comes back here with an empty name. At most 8 characters plus
    // .DOP and the 0 make 13 bytes, which fit the caller's 16.
    char name[nameMax + 1] = "";
    for (;;) {
      uint16_t key = edit_field(name, nameMax, nameMax, &scr, 7, col, attr_hint, ok_name_char, exitKeys);
      if (key == interruptKey()) return interrupted;
      if (name[0] != 0) break;
      beep();
    }
    std::snprintf(file, static_cast<size_t>(size), "%s.DOP", name);
    if (dos_get_attr(file) < 0) return 0;
    if (ask_yes_no("Файл с данным именем уже есть! Стереть [ \x02Д\x01" "a / \x02Н\x01" "eт ] ?: "_t) == 1) return 0;
  }
}

void cannotOpen(const char* file) {
  char full[128], message[200];
  if (dos_full_name(file, full, sizeof full) != 0) std::snprintf(full, sizeof full, "%s", file);
  std::snprintf(message, sizeof message, "\x01%s\x02%s!\x01", "Нельзя открыть файл: "_t, full);
  msg_box(message);
}
}  // namespace

int ask_yes_no_or_interrupt() {
  for (;;) {
    uint16_t key = kbd_get();
    // The user's own choice of key comes before any meaning it has here.
    if (key == interruptKey()) return key;
    uint8_t ch = static_cast<uint8_t>(key);
    // The cast drops the scan code, leaving the character: Д or Latin D in either case means yes.
    if (ch == 0x84 || ch == 0xA4 || (ch < 0x80 && to_upper(ch) == 'D')) return 1;
    if (ch == 0x8D || ch == 0xAD || (ch < 0x80 && to_upper(ch) == 'N')) return 0;
    beep();
  }
}

// On the interrupt key *out is untouched. An empty text gives length 0, which callers take as no
// command. The length comes from strlen, so a command cannot hold a zero byte.
int ask_sequence(const char* prompt, int row, PrinterSequence* out) {
  int col = showPrompt(prompt, row);
  char text[SEQ_MAX + 1] = "";
  uint16_t key = edit_field(text, SEQ_MAX, commandEndCol - col + 1, &scr, row, col, attr_hint, ok_any, exitKeys);
  if (key == interruptKey()) return interrupted;
  std::memset(out, 0, sizeof *out);
  out->length = static_cast<int>(std::strlen(text));
  std::memcpy(out->bytes, text, static_cast<size_t>(out->length));
  return 0;
}

// Every path returns 0, because the answers go to a file of their own and the settings block is
// not touched.
int printer_section() {
  section_screen("принтера"_t);
  exitKeys[0] = chooseKey("Введите клавишу прерывания: "_t, promptCol);
  exitKeys[1] = chooseKey("Введите клавишу-терминатор: "_t, 40);
  exitKeys[2] = 0;
  // One key for both would make finishing a field the same as giving up.
  if (exitKeys[1] == exitKeys[0]) return 0;

  char file[16];
  if (askFileName(file, sizeof file) != 0) return 0;
  // The new description goes to a work file beside the old one.
  DosReplace out;
  // Begun before the questions, so that a file that cannot be opened is reported before the user
  // answers them all. From here on, giving up must go through dos_replace_abort.
  if (dos_replace_begin(file, &out) != 0) {
    cannotOpen(file);
    return 0;
  }
  static PrinterDescription d;
  // The static d keeps the last run's answers, and items skipped in the dialogue rely on being
  // zero.
  std::memset(&d, 0, sizeof d);
  if (askItems(d) != 0) {
    dos_replace_abort(&out);
    return 0;
  }
  static uint8_t bytes[descriptionMaxBytes];
  int n = encodePrinterDescription(d, bytes, sizeof bytes);
  // A short write counts as a failure, as does a description that could not be encoded.
  if (n < 0 || dos_write(out.handle, bytes, n) != n) {
    dos_replace_abort(&out);
    msg_box("Ошибка записи!"_t);
    return 0;
  }
  if (dos_replace_commit(&out) != 0) msg_box("Ошибка записи!"_t);
  return 0;
}
