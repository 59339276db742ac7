// The form designer: the 80-line page edited through a view of rows 0–18,
// fields created and corrected through the panel of rows 20–24, F3 saving.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "addr/addr.h"
#include "addr/address_form.h"
#include "addr/page_view.h"
#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"

namespace {

// Edits a form page as a grid of characters on which fields occupy runs of cells. The page keeps
// text and owner per cell (owner 0 means no field) plus a separate list of fields, and edits that
// move cells must keep both in step. designer() loops: settle() places the cursor and refreshes
// help, then lineKey() gets the key first and pageKey() gets what it declines, until the form is
// saved or left. defineField() takes a name on the page, then the properties through the panel
// below. The functions share the session through d.
enum : int { ruleRow = viewRuleRow, helpRow = 20, lastLine = formLines - 1, lastCol = formCols - 1 };
enum : int { helpNone = -2, helpText = -1 };  // else the number of the field described

const char* const textHelp[5] = {
    "Для перемещения используйте клавиши:"_t,
    "\x02\x18\x01, \x02\x19\x01, \x02\x1a\x01, \x02\x1b\x01, \x02Home\x01, \x02Кон\x01, \x02PgUp\x01, \x02PgDn\x01, \x02Tab\x01, \x02Shift/Tab\x01, \x02Ввод  \x01, \x02Упр /Home\x01, \x02Упр /Кон\x01"_t,
    "Для редактирования формы используйте клавиши:"_t,
    "\x02Вст\x01, \x02Удл\x01, \x02" "BackSpace\x01, \x02" "F9\x03Вставка строки\x01, \x02" "F10\x03Удаление строки\x01"_t,
    "\x02" "F1\x03Начало поля\x01,                    \x02" "F3\x03Сохранение\x01, \x02КЛЮЧВыход без сохранения\x01"_t,
};
const char* const fieldHelp[4] = {
    "Для перемещения и редактирования формы используйте клавиши: \x02Упр /\x1a\x03За полем\x01,"_t,
    "\x02\x18\x01, \x02\x19\x01,    \x02\x1b\x01, \x02Home\x01, \x02Кон\x01, \x02PgUp\x01, \x02PgDn\x01, \x02Tab\x01, \x02Shift/Tab\x01, \x02Ввод  \x01, \x02Упр /Home\x01, \x02Упр /Кон\x01"_t,
    "\x02Вст\x01, \x02Удл\x03Удаление поля\x01, \x02" "BackSpace\x01, \x02" "F9\x03Вставка строки\x01, \x02" "F10\x03Удаление строки\x01"_t,
    "               \x02" "F2\x03Коррекция\x01, \x02" "F3\x03Сохранение\x01, \x02КЛЧ\x03Выход без сохранения\x01"_t,
};
const char* const nameHelp[4] = {
    "Для перемещения и редактирования имени поля используйте клавиши:"_t,
    "\x02\x1a\x01, \x02\x1b\x01, \x02Home\x01, \x02Кон\x01"_t,
    "\x02Вст\x01, \x02Удл\x01, \x02" "BackSpace\x01"_t,
    "\x02Ввод  \x03Конец поля\x01, \x02КЛЧ\x03Выход без определения поля\x01"_t,
};
// Entries 0 to 3 are the panel's steps, each on row helpRow + step with its value right behind the
// prompt; the last entry is only a hint.
const char* const panelPrompt[5] = {
    "Содержание поля ( \x02" "F1\x03Текст\x01, \x02" "F2\x03Число\x01 ): "_t,
    "Поле ключевое ( \x02Д\x01" "a / \x02Н\x01" "eт ) ?: "_t,
    "Длина поля: "_t,
    "Длина поля для вывода на экран: "_t,
    "\x02КЛЧ\x03Выход"_t,
};
// Indexed by numeric or not, then by key or not.
const char* const description[2][2] = {
    {"Поле содержит текст и оно неключевое. Его длина: "_t, "Поле содержит текст и оно ключевое. Его длина: "_t},
    {"Поле содержит число и оно неключевое. Его длина: "_t, "Поле содержит число и оно ключевое. Его длина: "_t},
};

struct Designer {
  FormPage page;
  int mode;
  // Zero-based page coordinates, not screen ones: the cursor's screen row is line - top, which
  // must stay inside the view.
  int top, line, col;
  int help;  // what rows 20–24 show now
};

// Set by designer() for the length of a session and null otherwise; the functions below do not
// check it.
Designer* d;

uint16_t cellOf(uint8_t ch, int attr) { return make_cell(ch, static_cast<uint8_t>(attr)); }

void showRow(int r) { page_show_row(r); }

void drawRow(int r) { page_draw_row(&d->page, d->top, r, showBlank); }

void drawView() { page_draw_view(&d->page, d->top, showBlank); }

void drawPosition() {
  // The rule is rebuilt first so that the old position is wiped; line and column are then shown
  // counting from 1.
  for (int c = 0; c < screen_cols; ++c) scr.line[ruleRow][c] = cellOf(0xC4, attr_frame);
  char pos[16];
  std::snprintf(pos, sizeof pos, " %2d ", d->line + 1);
  win_put_text(pos, &scr, ruleRow, 66, attr_bright);
  std::snprintf(pos, sizeof pos, " %2d ", d->col + 1);
  win_put_text(pos, &scr, ruleRow, 72, attr_bright);
  showRow(ruleRow);
}

void clearHelp() { win_blank(&scr, helpRow, 0, 24, 79, attr_normal); }

void showHelpRows() {
  for (int r = helpRow; r < screen_rows; ++r) showRow(r);
}

void writeHelp(int wanted) {
  // Saves redrawing the help on each key. Code that writes other things into these rows must
  // therefore set help to helpNone, or the old help would not come back.
  if (wanted == d->help) return;
  d->help = wanted;
  clearHelp();
  if (wanted == helpText) {
    for (int i = 0; i < 5; ++i) win_put_text(textHelp[i], &scr, helpRow + i, 0, attr_normal);
  } else {
    // wanted must be the number of a field on the page, as the result is used without a null
    // check.
    const FormField* f = form_field(&d->page, wanted);
    char line[120];
    std::snprintf(line, sizeof line, "%s\x03%d\x01", description[f->kind ? 1 : 0][f->key ? 1 : 0], f->length);
    win_put_text(line, &scr, helpRow, 0, attr_normal);
    for (int i = 0; i < 4; ++i) win_put_text(fieldHelp[i], &scr, helpRow + 1 + i, 0, attr_normal);
  }
  showHelpRows();
}

FormField* fieldHere() { return form_field_at(&d->page, d->line, d->col); }

// The cursor on a field goes to its first cell; the help follows.
void settle() {
  // Runs before each key is read, so the key handlers can count on the cursor being at a field's
  // first cell whenever it is on a field.
  FormField* f = fieldHere();
  if (f) d->col = f->col;
  writeHelp(f ? f->number : helpText);
  drawPosition();
  cur_set(d->line - d->top, d->col);
}

// A move to another line: one line off the view scrolls it by one.
void gotoLine(int l) {
  d->line = l;
  if (l < d->top) {
    d->top = l;
    scr_scroll_down(1, 0, 0, viewRows - 1, 79, attr_normal);
    drawRow(0);
  } else if (l > d->top + viewRows - 1) {
    d->top = l - viewRows + 1;
    scr_scroll_up(1, 0, 0, viewRows - 1, 79, attr_normal);
    drawRow(viewRows - 1);
  }
}

// Fields of a line take their columns from their cells again after a shift.
void refreshColumns(int l) {
  // The leftmost cell owned by a field gives its column. A field with no cell on the line keeps
  // its old column.
  for (FormField& f : d->page.fields) {
    if (f.line != l) continue;
    for (int c = 0; c < formCols; ++c)
      if (d->page.owner[l][c] == f.number) {
        f.col = c;
        break;
      }
  }
}

// Drops the cell at from and pulls the rest of the line left. Callers make sure that cell belongs
// to no field, since a field would lose part of its cells.
void shiftLeft(int l, int from) {
  // Text and owners move by the same number of cells, but owners are four bytes wide, hence the
  // factor. The ranges overlap, so memmove is required.
  std::memmove(&d->page.text[l][from], &d->page.text[l][from + 1], lastCol - from);
  std::memmove(&d->page.owner[l][from], &d->page.owner[l][from + 1], (lastCol - from) * sizeof(int32_t));
  d->page.text[l][lastCol] = ' ';
  d->page.owner[l][lastCol] = 0;
  refreshColumns(l);
}

// Opens a blank at from; the last cell of the line falls off, so the caller must first check that
// no field owns it.
void shiftRight(int l, int from) {
  std::memmove(&d->page.text[l][from + 1], &d->page.text[l][from], lastCol - from);
  std::memmove(&d->page.owner[l][from + 1], &d->page.owner[l][from], (lastCol - from) * sizeof(int32_t));
  d->page.text[l][from] = ' ';
  d->page.owner[l][from] = 0;
  refreshColumns(l);
}

// A blank of a run of at most two between two fields: removing it would
// bring them closer than the two blanks they must keep.
bool keepsFieldsApart(int l, int c) {
  // A negative column is accepted and gives false, as does a cell that holds text or belongs to a
  // field.
  if (c < 0 || d->page.owner[l][c] != 0 || d->page.text[l][c] != ' ') return false;
  int s = c, e = c;
  while (s > 0 && d->page.owner[l][s - 1] == 0 && d->page.text[l][s - 1] == ' ') --s;
  while (e < lastCol && d->page.owner[l][e + 1] == 0 && d->page.text[l][e + 1] == ' ') ++e;
  // Both ends of the run must touch a field. Fields ending at column 9 and starting at 12 leave a
  // run of 2, so the blank stays; starting at 13 leaves 3, and one may go.
  return s > 0 && d->page.owner[l][s - 1] != 0 && e < lastCol && d->page.owner[l][e + 1] != 0 && e - s + 1 <= 2;
}

void removeFieldsOfLine(int l) {
  // Takes the fields out of the list as well as off the line. Overwriting the cells alone would
  // leave list entries with no place on the page.
  for (int c = 0; c < formCols; ++c)
    if (d->page.owner[l][c]) form_remove_field(&d->page, d->page.owner[l][c]);
}

void moveLine(int from, int to) {
  std::memcpy(d->page.text[to], d->page.text[from], formCols);
  std::memcpy(d->page.owner[to], d->page.owner[from], sizeof d->page.owner[0]);
  // Fields are matched by line number alone, so any field still listed on the target line would
  // mix with the arriving ones. Callers empty or move the target line first.
  for (FormField& f : d->page.fields)
    if (f.line == from) f.line = to;
}

void blankLine(int l) {
  // Clears cells only; the line's fields must already have been moved or removed.
  std::memset(d->page.text[l], ' ', formCols);
  std::memset(d->page.owner[l], 0, sizeof d->page.owner[0]);
}

void insertLine() {
  // The last line is pushed off the page, so its fields go first.
  removeFieldsOfLine(lastLine);
  for (int l = lastLine; l > d->line; --l) moveLine(l - 1, l);
  blankLine(d->line);
}

void deleteLine() {
  removeFieldsOfLine(d->line);
  for (int l = d->line; l < lastLine; ++l) moveLine(l + 1, l);
  blankLine(lastLine);
}

// The next (or previous) field start after (before) the cursor in reading order.
const FormField* nearestField(bool forward) {
  const FormField* best = nullptr;
  // Line and column become one number that grows in reading order, so a single comparison covers
  // both.
  long here = d->line * formCols + d->col;
  for (const FormField& f : d->page.fields) {
    long at = f.line * formCols + f.col;
    // Equality is excluded too, so the field under the cursor is not its own neighbour. The search
    // does not wrap; null means nothing lies that way.
    if (forward ? at <= here : at >= here) continue;
    long b = best ? best->line * formCols + best->col : 0;
    if (!best || (forward ? at < b : at > b)) best = &f;
  }
  return best;
}

// ---------------------------------------------------------------- the field panel

struct PanelValues {
  int kind, key;  // −1 while not chosen
  // Typed digits with their NUL: up to three for the data length, two for the length on the
  // screen.
  char length[4], screen[3];
  int room;       // for the name, its colon and the input area
  int nameLen;
};

int screenLimit(const PanelValues& v) {
  // The name and its colon come off the room. With room 30 and a 5-letter name 24 cells are left:
  // a length of 40 is limited to 24, a length of 9 to 9.
  int length = std::atoi(v.length), left = v.room - v.nameLen - 1;
  return length < left ? length : left;
}

void showPanelValue(int step, const PanelValues& v) {
  int col = vis_len(panelPrompt[step]);
  // Blanks to the end of the row, so a shorter value leaves nothing of a longer one behind.
  win_blank(&scr, helpRow + step, col, helpRow + step, 79, attr_normal);
  const char* text = "";
  if (step == 0) text = v.kind < 0 ? "     " : v.kind ? "Число"_t : "Текст"_t;
  if (step == 1) text = v.key < 0 ? "   " : v.key ? "Да "_t : "Нет"_t;
  if (step == 2) text = v.length;
  if (step == 3) text = v.screen;
  win_show_text(text, &scr, helpRow + step, col, attr_hint);
  showRow(helpRow + step);
}

void showPanel(const PanelValues& v) {
  // The panel takes over the help rows, so the next writeHelp() must not take them as already
  // drawn.
  d->help = helpNone;
  clearHelp();
  for (int i = 0; i < 5; ++i) win_put_text(panelPrompt[i], &scr, helpRow + i, 0, attr_normal);
  showHelpRows();
  for (int i = 0; i < 4; ++i) showPanelValue(i, v);
}

// The first faulty step, or −1 when everything holds; *text its message.
int faultyStep(const PanelValues& v, const char** text) {
  // Empty input converts to 0 and so fails the range checks below.
  int length = std::atoi(v.length), screen = std::atoi(v.screen);
  *text = "Заданные параметры неточные!"_t;
  if (v.kind < 0) return 0;
  if (v.key < 0) return 1;
  // Tested ahead of the general range so that a numeric field that is too long gets its own
  // message.
  if (v.kind == fieldNumber && length > numberMaxLength) {
    *text = "Числовое поле не может иметь больше 9 позиций!"_t;
    return 2;
  }
  if (length < 1 || length > fieldMaxLength) return 2;
  if (screen < 1 || screen > screenLimit(v)) return 3;
  return -1;
}

// Runs the four steps until Escape with valid values.
void fillPanel(PanelValues* v) {
  static const uint16_t exits[] = {KEY_ENTER, KEY_DOWN, KEY_UP, KEY_ESC, 0};
  showPanel(*v);
  int step = 0, entered = -1;
  for (;;) {
    // True only on arrival at a step. After a rejected entry the step stays the same, so what was
    // typed remains for correction instead of being replaced by the suggestion.
    bool fresh = step != entered;
    entered = step;
    int row = helpRow + step, col = vis_len(panelPrompt[step]);
    uint16_t key;
    if (step == 2 || step == 3) {
      int length = std::atoi(v->length);
      // Suggests the data length as the screen length: 45 becomes the digits 4 and 5, while 7
      // becomes a single digit. Longer fields get no suggestion and keep what the buffer held.
      if (step == 3 && fresh && length >= 0 && length < 78) {
        v->screen[0] = length >= 10 ? static_cast<char>('0' + length / 10) : static_cast<char>('0' + length);
        v->screen[1] = length >= 10 ? static_cast<char>('0' + length % 10) : 0;
        v->screen[2] = 0;
      }
      char* buffer = step == 2 ? v->length : v->screen;
      key = edit_field(buffer, step == 2 ? 3 : 2, step == 2 ? 3 : 2, &scr, row, col, attr_hint, ok_digit, exits);
      showPanelValue(step, *v);
      length = std::atoi(v->length);
      const char* message = nullptr;
      char limitText[80];
      // Checked whichever key ended the input, Escape included, so the two length steps cannot be
      // left with a value out of range.
      if (step == 2 && v->kind == fieldNumber && length > numberMaxLength)
        message = "Числовое поле не может иметь больше 9 позиций!"_t;
      else if (step == 2 && (length < 1 || length > fieldMaxLength))
        message = "Длина поля может быть числом между 1 и 255!"_t;
      else if (step == 3 && (std::atoi(v->screen) < 1 || std::atoi(v->screen) > screenLimit(*v))) {
        std::snprintf(limitText, sizeof limitText, "%s%d", "Длина поля от 1 и не может быть больше чем: "_t,
                      screenLimit(*v));
        message = limitText;
      }
      if (message) {
        addrMessage(message);
        continue;
      }
    } else {
      cur_set(row, col);
      key = addrKey();
      uint8_t ch = static_cast<uint8_t>(key & 0xFF);
      if (step == 0 && (key == KEY_F1 || key == KEY_F2)) {
        v->kind = key == KEY_F2 ? fieldNumber : fieldText;
        showPanelValue(0, *v);
        continue;
      }
      // ch is tested first because strchr also finds the string's closing NUL, so a key with a
      // zero low byte would count as an answer.
      if (step == 1 && ch && std::strchr("\x84\xA4" "DdYy", ch)) {
        v->key = 1;
        showPanelValue(1, *v);
        continue;
      }
      if (step == 1 && ch && std::strchr("\x8D\xAD" "Nn", ch)) {
        v->key = 0;
        showPanelValue(1, *v);
        continue;
      }
    }
    // The four steps form a ring: Enter on step 3 returns to 0, and Up on step 0 gives (0 + 3) % 4
    // = 3.
    if (key == KEY_ENTER || key == KEY_DOWN) step = (step + 1) % 4;
    else if (key == KEY_UP) step = (step + 3) % 4;
    else if (key == KEY_ESC) {
      const char* text;
      // Escape accepts the values rather than dropping them; if one does not hold, the panel moves
      // to its step and goes on.
      int faulty = faultyStep(*v, &text);
      if (faulty < 0) return;
      addrMessage(text);
      step = faulty;
    } else beep();
  }
}

// ---------------------------------------------------------------- creating and correcting

// Blanks from column c to the next non-blank cell.
int blankRun(int l, int c) {
  // Stops at text, at a field or at the end of the line; 0 when the first cell is not blank.
  int n = 0;
  while (c + n < formCols && d->page.owner[l][c + n] == 0 && d->page.text[l][c + n] == ' ') ++n;
  return n;
}

// except is the number of the field being corrected, which may keep its name; 0 exempts nothing,
// as 0 marks cells without a field.
bool nameTaken(const char* name, int except) {
  for (const FormField& f : d->page.fields)
    if (f.number != except && std::strncmp(f.name, name, fieldNameSize) == 0) return true;
  return false;
}

void defineField(FormField* old) {
  int start = old ? old->col : d->col;
  // A correction may reuse the old field's own cells as well as the blanks behind them.
  int run = old ? field_cells(*old) + blankRun(d->line, old->col + field_cells(*old)) : blankRun(d->line, d->col);
  // Two blanks are held back as the gap to whatever follows, unless the run reaches the line's
  // end. A run of 20 gives room 18 before a neighbour, but 20 at the edge.
  int room = start + run >= formCols ? run : run - 2;
  if (room <= 2) {
    addrMessage("Нет места для создания нового поля!"_t);
    return;
  }
  // Leaves one cell for the colon and at least one for input: room 3 allows a 1-letter name, room
  // 10 allows 8, and from 16 on the cap of 14 applies.
  int maxName = room - 2 < 14 ? room - 2 : 14;
  char name[fieldNameSize] = {};
  PanelValues v{};
  v.kind = v.key = -1;
  v.room = room;
  if (old) {
    std::snprintf(name, sizeof name, "%.*s", maxName, old->name);
    v.kind = old->kind;
    v.key = old->key;
    std::snprintf(v.length, sizeof v.length, "%d", old->length);
    std::snprintf(v.screen, sizeof v.screen, "%d", old->screenLen);
    // Off the screen while it is typed anew; the page keeps it until the new one is made.
    int r = d->line - d->top;
    for (int c = start; c < start + field_cells(*old) && c < formCols; ++c) scr.line[r][c] = cellOf(' ', attr_normal);
    showRow(r);
  }

  d->help = helpNone;
  clearHelp();
  if (old) win_put_text("Исправление поля"_t, &scr, helpRow, 0, attr_bright);
  else win_put_text("\x02Создание нового поля.\x01"_t, &scr, helpRow, 0, attr_normal);
  for (int i = 0; i < 4; ++i) win_put_text(nameHelp[i], &scr, helpRow + 1 + i, 0, attr_normal);
  showHelpRows();

  static const uint16_t exits[] = {KEY_ESC, KEY_ENTER, 0};
  int r = d->line - d->top;
  for (;;) {
    uint16_t key = edit_field(name, maxName, maxName, &scr, r, start, attr_hint, ok_printable, exits);
    if (key == KEY_ESC) {
      // Nothing in the page has changed yet, so redrawing the row from it brings back an old field
      // or wipes the typed name.
      drawRow(r);
      return;
    }
    if (name[0] == 0) continue;
    if (std::strchr(name, ' ')) {
      addrMessage("В имени поля нельзя использовать пробел!"_t);
      continue;
    }
    break;
  }
  win_show_text(name, &scr, r, start, attr_alert);
  if (nameTaken(name, old ? old->number : 0)) {
    addrMessage("Поле с таким именем уже есть!"_t);
    drawRow(r);
    return;  // a correction keeps the old field
  }
  // Must be set before the panel runs, because screenLimit() subtracts it from the room.
  v.nameLen = static_cast<int>(std::strlen(name));
  fillPanel(&v);

  FormField f;
  std::memset(&f, 0, sizeof f);
  std::memcpy(f.name, name, sizeof name);
  f.kind = v.kind;
  f.key = v.key;
  f.length = std::atoi(v.length);
  f.screenLen = std::atoi(v.screen);
  f.line = d->line;
  f.col = start;
  // With the rest zeroed above, the mask is a lone asterisk.
  f.mask[0] = '*';
  // The old field goes first so that its cells are free for the new one, which starts in the same
  // column. old must not be used after this call.
  if (old) form_remove_field(&d->page, old->number);
  form_place_field(&d->page, f);
  drawRow(r);
  d->help = helpNone;
}

// ---------------------------------------------------------------- keys

bool confirmLoss() {
  return ask_yes_no("\x01Введенные заранее данные будут уничтожены ( \x02Д\x01" "a / \x02Н\x01" "eт ) ?: "_t);
}

// Keys inside the line; false for a key that is not one of them.
bool lineKey(uint16_t key) {
  FormField* f = fieldHere();
  int l = d->line, r = l - d->top;
  uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  switch (key) {
    case KEY_LEFT:
      if (d->col == 0) beep();
      else --d->col;
      return true;
    case KEY_RIGHT:
      // Inside a field a single step would be undone by settle(); Ctrl+Right is the way past it.
      if (f || d->col == lastCol) beep();
      else ++d->col;
      return true;
    case KEY_HOME: d->col = 0; return true;
    case KEY_END: d->col = lastCol; return true;
    case KEY_INS:
      insert_mode = insert_mode ? 0 : 1;
      cur_shape(insert_mode ? 2 : 1);
      return true;
    case KEY_DEL:
      // On a field this removes the whole field after a question; elsewhere it closes up one cell,
      // unless that would bring two fields too near each other.
      if (f) {
        char q[160];
        std::snprintf(q, sizeof q, "\x01%s: \x03%s\x01 %s", "Стереть поле"_t, f->name,
                      "[ \x02Д\x01а / \x02Н\x01" "eт ] ?: "_t);
        if (ask_yes_no(q)) {
          form_remove_field(&d->page, f->number);
          drawRow(r);
        }
      } else if (keepsFieldsApart(l, d->col)) {
        beep();
      } else {
        shiftLeft(l, d->col);
        drawRow(r);
      }
      return true;
    case KEY_BACKSPACE:
      // Does not eat into a field on the left: a field is removed with Del, at its first cell.
      if (d->col == 0 || d->page.owner[l][d->col - 1] != 0 || keepsFieldsApart(l, d->col - 1)) {
        beep();
      } else {
        shiftLeft(l, d->col - 1);
        --d->col;
        drawRow(r);
      }
      return true;
    case KEY_F1:
      // Only the gap to the left is tested here; the gap to the right is kept by the room worked
      // out in defineField().
      if (f) beep();
      else if ((d->col >= 1 && d->page.owner[l][d->col - 1]) || (d->col >= 2 && d->page.owner[l][d->col - 2]))
        addrMessage("Поля должны быть разделены минимум 2 позициями!"_t);
      else defineField(nullptr);
      return true;
    case KEY_F2:
      if (f) defineField(f);
      else beep();
      return true;
    case KEY_CTRL_RIGHT:
      // Goes to the first cell behind the field, and beeps when the field reaches the end of the
      // line.
      if (!f || f->col + field_cells(*f) > lastCol) beep();
      else d->col = f->col + field_cells(*f);
      return true;
    default: break;
  }
  // Keys whose low byte is below a space, among them those with a zero low byte, are handed on to
  // pageKey().
  if (ch < 0x20) return false;  // not a character of the page
  if (insert_mode) {
    // The shift would push this field's last cell off the line and leave it cut short.
    if (d->page.owner[l][lastCol] != 0) {
      beep();
      return true;
    }
    // Allowed at a field's first cell too: the field moves right whole and the character lands in
    // front of it. Without insert mode a field cannot be typed over.
    shiftRight(l, d->col);
  } else if (f) {
    beep();
    return true;
  }
  d->page.text[l][d->col] = ch;
  d->page.owner[l][d->col] = 0;
  if (d->col < lastCol) ++d->col;
  drawRow(r);
  return true;
}

// Page keys: 1 saved, −1 left, 0 go on.
int pageKey(uint16_t key) {
  switch (key) {
    case KEY_ENTER:
      if (d->line == lastLine) beep();
      else {
        d->col = 0;
        gotoLine(d->line + 1);
      }
      return 0;
    case KEY_DOWN:
      if (d->line == lastLine) beep();
      else gotoLine(d->line + 1);
      return 0;
    case KEY_UP:
      if (d->line == 0) beep();
      else gotoLine(d->line - 1);
      return 0;
    case KEY_PGDN:
      if (d->top + viewRows >= formLines) {
        beep();
        return 0;
      }
      d->top += viewRows;
      d->line += viewRows;
      if (d->line > lastLine) {
        d->line = d->top;
        d->col = 0;
      }
      drawView();
      return 0;
    case KEY_PGUP:
      if (d->top >= viewRows) {
        d->top -= viewRows;
        d->line -= viewRows;
      } else {
        d->top = d->line = d->col = 0;
      }
      drawView();
      return 0;
    case KEY_CTRL_HOME:
      d->top = d->line = d->col = 0;
      drawView();
      return 0;
    case KEY_CTRL_END:
      // 80 - 4 = 76, the same top that four PgDn steps of 19 reach from the start.
      d->top = formLines - 4;
      d->line = lastLine;
      d->col = 0;
      drawView();
      return 0;
    case KEY_TAB:
    case KEY_SHIFT_TAB: {
      const FormField* f = nearestField(key == KEY_TAB);
      if (!f) {
        addrMessage("В этом направлении нет другого поля!"_t);
        return 0;
      }
      d->line = f->line;
      d->col = f->col;
      // The jump may go any distance, so instead of scrolling, the field's line becomes the top of
      // the view and everything is redrawn.
      if (d->line < d->top || d->line >= d->top + viewRows) {
        d->top = d->line;
        drawView();
      }
      return 0;
    }
    case KEY_F9:
      insertLine();
      drawView();
      return 0;
    case KEY_F10:
      deleteLine();
      drawView();
      return 0;
    case KEY_F3: {
      // confirmLoss is handed over as a callback for the save to ask with. Any result but 0 is
      // shown and the session goes on with the page as edited.
      int rc = form_save(arrayName, &d->page, d->mode, confirmLoss);
      if (rc == 0) return 1;
      showResult(rc);
      return 0;
    }
    case KEY_ESC:
      return ask_yes_no("Выход без сохранения ( \x02Д\x01" "a / \x02Н\x01" "eт ) ?: "_t) ? -1 : 0;
    default:
      beep();
      return 0;
  }
}

}  // namespace

int designer(int mode) {
  // Tested before anything is set up, so a new form does not start under a name already in use.
  if (mode == formNew && form_exists(arrayName)) {
    showResult(addrFormExists);
    return -1;
  }
  std::unique_ptr<Designer> own(new Designer);
  d = own.get();
  d->mode = mode;
  form_clear(&d->page, 1);
  if (mode == formChange) {
    int rc = form_load(arrayName, &d->page, 1);
    if (rc != 0) {
      showResult(rc);
      d = nullptr;
      return -1;
    }
  }
  d->top = d->line = d->col = 0;
  // No help is drawn yet; this value makes the first writeHelp() below draw it.
  d->help = helpNone;
  insert_mode = 0;
  win_blank(&scr, 0, 0, 24, 79, attr_normal);
  win_show(&scr);
  writeHelp(helpText);
  drawView();
  int result = 0;
  while (result == 0) {
    settle();
    uint16_t key = addrKey();
    if (!lineKey(key)) result = pageKey(key);
  }
  // Insert mode and the cursor shape outlive the session, so both are reset on leaving.
  insert_mode = 0;
  cur_shape(0);
  d = nullptr;
  return result;
}
