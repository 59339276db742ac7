// Data maintenance: stepping through the records on the form, searching by
// masks, adding, correcting and deleting. The counts reach the headers at
// every change (the store writes them); Escape writes, syncs and closes.
#include <cstring>
#include <memory>

#include "addr/addr.h"
#include "addr/address_records.h"
#include "addr/page_view.h"
#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/mask_match.h"
#include "lib/screen.h"
#include "lib/text.h"

namespace {

// Lets the user browse, search and change the records of an array, shown through a scrolling view
// of its form. maintain() loads the form, opens the array for writing and then alternates
// awaitCommand() and command() until Escape. The page's value buffers hold the record on show and
// also serve reading, editing, searching and deleting, so a step that fails or is refused has to
// read the current record back. Masks sit beside the values in the same fields and survive from
// one search to the next. The functions share the session through m, which must be set before they
// run.
enum : int { helpRow = 20, lastLine = formLines - 1, noRecord = -1 };

const char* const steppingHelp[5] = {
    "Для позиционирования на запись в файле используйте клавиши:"_t,
    "\x02Home\x01/\x02Кон\x03Первая/Последняя зап.\x01 \x02PgDn\x01/\x02PgUp\x03Следующая/Предыдущая зап.\x01 \x02" "F1\x03Маска\x01 \x02" "F2\x03Поиск"_t,
    "Возможные операции:"_t,
    "\x02Удл\x03Удаление текущей записи\x01 \x02" "F3\x03Исправление текущей записи\x01 \x02" "F4\x03Добавление записи"_t,
    "\x02КЛЧ\x03Выход\x01 \x02\x18\x01,\x02\x19\x01, \x02Упр /PgUp\x01, \x02Упр /PgDn\x01 - \x03Просмотр записи"_t,
};
const char* const editorHelp[4] = {
    "Для движения по полям используйте: \x02Ввод  \x01, \x02\x18\x01 и \x02\x19\x01"_t,
    "Для редактирования поля используйте клавиши:"_t,
    "\x02Home\x01, \x02Кон\x01, \x02\x1b\x01, \x02\x1a\x01, \x02Удл\x01, \x02" "BackSpace\x01 и \x02Вст\x01"_t,
    "\x02КЛЧ\x03Выход\x01"_t,
};

enum EditorKind { correction, addition, maskKind };

// Lives on the heap for one session, since the array alone carries two 32768-byte read-ahead
// buffers. Nothing here has an initial value: maintain() must set the members before the first
// command.
struct Maintenance {
  FormPage page;
  AddressArray array;
  // Page line shown in screen row 0; page line n stands in row n - top.
  int top;
  int current;       // the record in the value buffers, noRecord for the placeholder
  bool searchStart;  // the next search starts at the first record
};

// Borrowed from the unique_ptr in maintain() and null outside a session; the functions below use
// it without a check.
Maintenance* m;

void writeHelp(const char* const* lines, int count, int from) {
  win_blank(&scr, helpRow, 0, 24, 79, attr_normal);
  for (int i = 0; i < count; ++i) win_put_text(lines[i], &scr, from + i, 0, attr_normal);
  for (int r = helpRow; r < 25; ++r) page_show_row(r);
}

void steppingHelpShown() { writeHelp(steppingHelp, 5, helpRow); }

void draw(PageShow show) { page_draw_view(&m->page, m->top, show); }

void placeholder() {
  for (FormField& f : m->page.fields) {
    // The fill stops at f.length and the NUL goes right behind it, so a value buffer needs length
    // + 1 bytes.
    std::memset(f.value, '$', f.length);
    f.value[f.length] = 0;
  }
  m->current = noRecord;
}

// Shows a record (or the placeholder) from top 0.
void showRecord() {
  m->top = 0;
  draw(showValue);
}

// Reads record i into the value buffers and makes it current.
int readRecord(int i) {
  // The seek is needed each time because rec_read leaves the position one past the record it read.
  rec_seek(&m->array, i);
  int rc = rec_read(&m->array, &m->page);
  // Set only after a good read, so on failure current still names the former record and
  // restoreCurrent() can bring it back.
  if (rc == 0) m->current = i;
  return rc;
}

// After a failed step: the record that was current comes back, so the screen
// and the files agree.
void restoreCurrent() {
  if (m->current == noRecord || readRecord(m->current) != 0) placeholder();
  showRecord();
}

void message(const char* text) { addrMessage(text); }

// ---------------------------------------------------------------- the record editor

// Edits the values (or masks) field by field: 1, or −1 for an addition the
// user does not want.
int recordEditor(bool masks, EditorKind kind) {
  static const uint16_t exits[] = {KEY_ESC, KEY_ENTER, KEY_UP, KEY_DOWN, 0};
  PageShow show = masks ? showMask : showValue;
  // Tells whether the page has been redrawn differently from how the caller left it: scrolled, or
  // with masks in place of values.
  bool moved = m->top != 0 || masks;
  if (moved) {
    m->top = 0;
    draw(show);
  }
  win_blank(&scr, helpRow, 0, 24, 79, attr_normal);
  const char* header = kind == correction ? "\x02Исправление записи"_t
                       : kind == addition ? "\x02Добавление записи"_t
                                          : "\x02Задание маски для поиска.\x01 \x02*\x01 и \x02?\x01 - имеют специальное значение."_t;
  win_put_text(header, &scr, helpRow, 0, attr_normal);
  for (int i = 0; i < 4; ++i) win_put_text(editorHelp[i], &scr, helpRow + 1 + i, 0, attr_normal);
  for (int r = helpRow; r < 25; ++r) page_show_row(r);

  int count = static_cast<int>(m->page.fields.size());
  int i = 0;
  while (count > 0) {
    FormField& f = m->page.fields[i];
    if (f.line < m->top || f.line >= m->top + viewRows) {
      m->top = f.line;
      moved = true;
      draw(show);
    }
    // A numeric field takes digits as a value, but as a mask it must also accept the special mask
    // characters.
    CharTest test = f.kind == fieldNumber ? (masks ? ok_mask : ok_digit) : ok_printable;
    // Input starts behind the name and one further cell. strnlen keeps the scan inside the name
    // buffer even when no NUL ends it.
    int col = f.col + static_cast<int>(strnlen(f.name, fieldNameSize)) + 1;
    uint16_t key = edit_field(masks ? f.mask : f.value, f.length, f.screenLen, &scr, f.line - m->top, col, attr_hint,
                              test, exits);
    page_draw_row(&m->page, m->top, f.line - m->top, show);
    // Escape ends the editing but undoes nothing: what was typed stays in the buffers, and the
    // question asked afterwards decides its fate.
    if (key == KEY_ESC) break;
    // Both directions wrap: with three fields, Up from 0 gives (0 + 2) % 3 = 2, and Down from 2
    // gives 0.
    i = key == KEY_UP ? (i + count - 1) % count : (i + 1) % count;
  }
  if (moved && m->top != 0) {
    m->top = 0;
    draw(show);
  }
  steppingHelpShown();
  if (kind == addition && !ask_yes_no("\x01Добавить запись [ \x02Д\x01" "a / \x02Н\x01ет ] ?: "_t)) return -1;
  return 1;
}

// ---------------------------------------------------------------- commands

void addRecord() {
  for (FormField& f : m->page.fields) std::memset(f.value, 0, sizeof f.value);
  showRecord();
  // current is not touched while the new record is typed, so a refusal can return to the record
  // shown before.
  if (recordEditor(false, addition) < 0) {
    restoreCurrent();
    return;
  }
  if (rec_append(&m->array, &m->page) != 0) {
    message("Ошибка при записи на диск!"_t);
    restoreCurrent();
    return;
  }
  m->current = m->array.count - 1;
  showRecord();
}

// Edits the buffers while the stored record stays as it was. Refusing reads it back; saving as new
// appends the buffers, makes the copy current and leaves the original alone; otherwise the
// original is overwritten in place.
void correctRecord() {
  recordEditor(false, correction);
  if (!ask_yes_no("\x01Сохранить исправления [ \x02Д\x01" "a / \x02Н\x01ет ] ?: "_t)) {
    if (readRecord(m->current) != 0) message("Ошибка при чтении с диска!"_t);
    showRecord();
    return;
  }
  int rc;
  if (ask_yes_no("\x01Сохранить запись как новую [ \x02Д\x01" "a / \x02Н\x01ет ] ?: "_t)) {
    rc = rec_append(&m->array, &m->page);
    if (rc == 0) m->current = m->array.count - 1;
  } else {
    // Reading the record moved the position to current + 1; without this seek the write would hit
    // the following record.
    rec_seek(&m->array, m->current);
    rc = rec_write(&m->array, &m->page);
  }
  if (rc != 0) {
    message("Ошибка при записи на диск!"_t);
    restoreCurrent();
    return;
  }
  showRecord();
}

void deleteRecord() {
  if (!ask_yes_no("\x01Стереть текущую запись [ \x02Д\x01" "a / \x02Н\x01ет ] ?: "_t)) return;
  // Removal fills the gap with the last record, so record order is not kept. Deleting record 2 of
  // 5 puts record 4 at index 2, leaves 4 records and shows record 1.
  int freed = m->current;
  if (rec_remove(&m->array, &m->page, freed) != 0) {
    message("Неуспешное удаление!"_t);
    restoreCurrent();
    return;
  }
  // The buffers were scratch space for the removal, so the preceding record must be read afresh.
  // Deleting record 0 leaves the placeholder, from which PgDn reaches index -1 + 1 = 0.
  if (freed == 0 || readRecord(freed - 1) != 0) placeholder();
  showRecord();
}

bool recordMatches() {
  // The masks combine as AND: one field that does not match rejects the record.
  for (const FormField& f : m->page.fields)
    if (!mask_match(f.mask, f.value)) return false;
  return true;
}

void search() {
  // Normally continues behind the current record, so repeated F2 walks through the matches.
  // searchStart makes one search include record 0, which current + 1 would skip.
  int from = m->searchStart ? 0 : m->current + 1;
  m->searchStart = false;
  for (int i = from; i < m->array.count; ++i) {
    rec_seek(&m->array, i);
    if (rec_read(&m->array, &m->page) != 0) break;
    if (recordMatches()) {
      // current changes only on a match; until then it keeps the record to return to when the
      // search finds nothing.
      m->current = i;
      showRecord();
      return;
    }
  }
  message("Не найдена запись, соответствующая маске!"_t);
  restoreCurrent();
}

void scrollBy(int lines) {
  // Takes 1 or -1 only: the screen moves by one row and just the row that comes free is drawn.
  m->top += lines;
  if (lines == 1) {
    scr_scroll_up(1, 0, 0, viewRows - 1, 79, attr_normal);
    page_draw_row(&m->page, m->top, viewRows - 1, showValue);
  } else {
    scr_scroll_down(1, 0, 0, viewRows - 1, 79, attr_normal);
    page_draw_row(&m->page, m->top, 0, showValue);
  }
}

// One key of the command loop; false when the user leaves.
bool command(uint16_t key) {
  int count = m->array.count;
  switch (key) {
    case KEY_HOME:
      if (count == 0 || m->current == noRecord) {
        beep();
        break;
      }
      if (readRecord(0) != 0) {
        message("Ошибка при чтении с диска!"_t);
        restoreCurrent();
        break;
      }
      showRecord();
      // Record 0 is on show but has not been tested against the masks, so the next search must
      // begin with it.
      m->searchStart = true;
      break;
    case KEY_END:
      if (count == 0 || readRecord(count - 1) != 0) {
        message("Эта запись последняя!"_t);
        restoreCurrent();
        break;
      }
      showRecord();
      break;
    case KEY_PGDN:
      if (m->current + 1 >= count || readRecord(m->current + 1) != 0) {
        message("Эта запись последняя!"_t);
        restoreCurrent();
        break;
      }
      showRecord();
      break;
    case KEY_PGUP:
      if (m->current <= 0) {
        message("Нет предыдущeй записи!"_t);
        break;
      }
      if (readRecord(m->current - 1) != 0) {
        message("Ошибка при чтении с диска!"_t);
        restoreCurrent();
        break;
      }
      if (m->current == 0) m->searchStart = true;
      showRecord();
      break;
    case KEY_F1:
      recordEditor(true, maskKind);
      // The editor left masks on the screen; this puts the record's values back. The masks stay in
      // the page for F2.
      showRecord();
      break;
    case KEY_F2: search(); break;
    case KEY_F3:
      if (m->current == noRecord) beep();
      else correctRecord();
      break;
    case KEY_F4: addRecord(); break;
    case KEY_DEL:
      if (m->current == noRecord) beep();
      else deleteRecord();
      break;
    case KEY_DOWN:
      if (m->top >= lastLine) beep();
      else scrollBy(1);
      break;
    case KEY_UP:
      if (m->top <= 0) beep();
      else scrollBy(-1);
      break;
    case KEY_CTRL_PGDN:
      // Steps by whole views: from 0 the top goes to 19, 38, 57 and 76, where 76 + 19 exceeds 79
      // and the key beeps.
      if (m->top + viewRows < lastLine) {
        m->top += viewRows;
        draw(showValue);
      } else beep();
      break;
    case KEY_CTRL_PGUP:
      if (m->top - viewRows >= 0) {
        m->top -= viewRows;
        draw(showValue);
      } else beep();
      break;
    case KEY_ESC: return false;
    default: beep(); break;
  }
  return true;
}

uint16_t awaitCommand() {
  const char* prompt = "*** Введите команду ***"_t;
  win_put_text(prompt, &scr, viewRuleRow, 0, attr_alert | 0x80);
  page_show_row(viewRuleRow);
  uint16_t key = addrKey();
  win_put_text("───────────────────────"_t, &scr, viewRuleRow, 0, attr_frame);
  page_show_row(viewRuleRow);
  return key;
}

}  // namespace

void maintain() {
  std::unique_ptr<Maintenance> own(new Maintenance);
  m = own.get();
  int rc = form_load(arrayName, &m->page, 1);
  // A failed open leaves no handles behind, so the error path below has nothing to close.
  if (rc == 0) rc = array_open(&m->array, arrayName, &m->page, arrayWrite);
  if (rc != 0) {
    showResult(rc);
    m = nullptr;
    return;
  }
  win_blank(&scr, 0, 0, 24, 79, attr_normal);
  win_show(&scr);
  steppingHelpShown();
  page_draw_rule();
  // Sets current before anything reads it, and is what an empty array goes on showing.
  placeholder();
  if (m->array.count > 0 && readRecord(0) != 0) {
    message("Ошибка при чтении с диска!"_t);
    array_close(&m->array);
    m = nullptr;
    return;
  }
  showRecord();
  m->searchStart = true;
  while (command(awaitCommand())) {
  }
  // Closing also writes the headers and syncs, so a write error can still surface here; the files
  // are closed either way.
  if (array_close(&m->array) != 0) message("Ошибка при записи на диск!"_t);
  m = nullptr;
}
