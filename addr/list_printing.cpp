// List printing: the page size, the conditions on the key fields, the
// selected records laid out into bands through the page file N.tmp, and the
// printer on the first parallel port with its three warnings.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "addr/addr.h"
#include "addr/address_records.h"
#include "addr/list_layout.h"
#include "lib/chars.h"
#include "lib/dos.h"
#include "lib/dos_durable.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/printer_port.h"
#include "lib/screen.h"
#include "lib/text.h"

namespace {

// The two results travel the same int return path as the addr error codes, and print_list picks
// them out before calling showResult. The limits 200 and 300 have three digits, which is what the
// buffers and the edit_field call in pageSize allow.
enum : int {
  hintRow = 23,
  areaTop = 5,
  areaBottom = 21,
  areaLeft = 2,
  areaRight = 78,
  linesMost = 200,
  positionsMost = 300,
  printFailed = -1,      // Escape at a warning, or the port failed: no message
  printerRefused = -20,  // the spooler refused the job
};

// Kept for later runs until the program ends.
int listLines = 55, listPositions = 127;

// Literals are split where a hex escape is followed by a character that is itself a hex digit:
// "\x020" would be read as one escape, and so would "\x02" run together with the B of "BS" or the
// F of "F1".
const char* const pageSizeHint =
    "\x02\x18\x01, \x02\x19\x01, \x02" "0\x01÷\x02" "9\x01, \x02Вст\x01, \x02Удл\x01, \x02" "BS\x01, \x02Home\x01, \x02Кон\x01, \x02КЛЧ\x03Выход\x01, \x02Ввод  \x03Задание условия\x01"_t;
const char* const operatorHint =
    "\x02>\x01, \x02<\x01, \x02" "F1\x03≥\x01, \x02" "F2\x03≤\x01, \x02#\x01, \x02=\x01, \x02Ввод  \x03Выход без задания условий\x01"_t;
const char* const numberHint =
    "\x02" "0\x01÷\x02" "9\x01, \x02Вст\x01, \x02Удл\x01, \x02" "BackSpace\x01, \x02Home\x01, \x02Кон\x01, \x02\x1a\x01, \x02\x1b\x01, \x02Ввод  \x03Выход из поля\x01"_t;
const char* const textHint =
    "\x02Вст\x01, \x02Удл\x01, \x02" "BackSpace\x01, \x02Home\x01, \x02Кон\x01, \x02\x1a\x01, \x02\x1b\x01, \x02Ввод  \x03Выход"_t;
const char* const connectorHint = "\x02\x18\x01, \x02\x19\x03 - для движения\x01, \x02Ввод  \x03 - для выбора\x01"_t;
const char* const modeHint =
    "\x02" "F1\x03Непрерывная печать\x01 \x02" "F2\x03Печать на отдельных листах\x01 \x02КЛЧ\x03Выход"_t;

// The state of one run, filled in stages: print_list sets the handles to −1, form_load and
// array_open fill form and array, conditionsDialogue sets the writing place and the conditions,
// and printRecords sets singleSheets. The form's value buffers hold the record read last.
struct ListRun {
  FormPage form;
  AddressArray array;
  std::vector<FieldConditions> conditions;
  int row, col;  // the writing place of the conditions
  int work;      // N.tmp's registry entry, −1 when none
  int tmp;       // its handle
  char tmpName[arrayNameSize];
  bool singleSheets;
  // Counts bands sent, not groups of bands; printPageGroup uses it to tell the first sheet from
  // the later ones.
  int pagesPrinted;
};

void hint(const char* text) {
  scr_blank(&scr, hintRow, 1, hintRow, 78, attr_normal);
  win_show_text(text, &scr, hintRow, 2, attr_normal);
}

void centred(const char* text, int row, int attr) {
  win_show_text(text, &scr, row, (78 - vis_len(text)) / 2, attr);
}

void frameScreen(const char* title) {
  win_blank(&scr, 0, 0, 24, 79, attr_normal);
  scr_frame(2, 1);
  win_put_text(title, &scr, 3, (78 - vis_len(title)) / 2, attr_normal);
  win_show(&scr);
}

// ---------------------------------------------------------------- page size

// 0 to go on, −1 when the user leaves.
int pageSize() {
  static const uint16_t exits[] = {KEY_UP, KEY_DOWN, KEY_ESC, KEY_ENTER, 0};
  frameScreen("Печать данных"_t);
  centred("Размер бумаги для печати:"_t, 8, attr_hint);
  const char* prompts[2] = {"Число строк на странице: "_t, "Число позиций в строке: "_t};
  const char* refusals[2] = {"Число строк на странице - число между 1 и 200!"_t,
                             "Число позиций в строке - число между 1 и 300!"_t};
  int* values[2] = {&listLines, &listPositions};
  const int most[2] = {linesMost, positionsMost};
  // Room for three digits and the terminator.
  char text[2][4];
  int cols[2];
  for (int i = 0; i < 2; ++i) {
    std::snprintf(text[i], sizeof text[i], "%d", *values[i]);
    cols[i] = (78 - vis_len(prompts[i])) / 2;
    win_show_text(prompts[i], &scr, 11 + 2 * i, cols[i], attr_normal);
    win_show_text(text[i], &scr, 11 + 2 * i, cols[i] + vis_len(prompts[i]), attr_hint);
  }
  hint(pageSizeHint);
  int i = 0;
  for (;;) {
    uint16_t key = edit_field(text[i], 3, 3, &scr, 11 + 2 * i, cols[i] + vis_len(prompts[i]), attr_hint, ok_digit, exits);
    // Escape drops the text being edited, but a number accepted earlier in this dialogue is
    // already stored and is offered again in the next run.
    if (key == KEY_ESC) return -1;
    int v = std::atoi(text[i]);
    // An empty field reads as 0 and is refused. The same field is then edited again, so an invalid
    // number can be left only with Escape.
    if (v < 1 || v > most[i]) {
      addrMessage(refusals[i]);
      continue;
    }
    *values[i] = v;
    if (key == KEY_ENTER) {
      int other = std::atoi(text[1 - i]);
      if (other >= 1 && other <= most[1 - i]) return 0;
    }
    // With just two fields, Up and Down both lead to the other one.
    i = 1 - i;
  }
}

// ---------------------------------------------------------------- conditions

// A piece of the sentence in the writing area: a new line when it would pass
// column 78, the area scrolled up by one line at its bottom.
void newLine(ListRun* r) {
  r->col = areaLeft;
  // At the bottom the writing row stays at 21 and the text moves up instead. The scroll covers
  // rows 5 to 21, so the title on row 3 is not disturbed.
  if (++r->row > areaBottom) {
    scr_scroll_up(1, areaTop, 1, areaBottom, areaRight, attr_normal);
    r->row = areaBottom;
  }
}

void makeRoom(ListRun* r, int width) {
  // The last cell used is col + width − 1: from column 70, nine cells end at 78 and fit, while ten
  // start a new line.
  if (r->col + width > areaRight + 1) newLine(r);
}

void writePiece(ListRun* r, const char* text, int attr) {
  int n = vis_len(text);
  makeRoom(r, n);
  // Cell by cell: a field's name is shown as its glyphs.
  for (int i = 0; i < n; ++i) win_show_cell(static_cast<uint8_t>(text[i]), &scr, r->row, r->col + i, attr);
  // The extra 1 leaves a blank between pieces. It can carry col past the edge, and the next
  // makeRoom then wraps.
  r->col += n + 1;
}

// The connector menu at the writing place, kept on the screen: the chosen word.
int connectorMenu(ListRun* r, bool withAnd) {
  static const char* const words[3] = {"и"_t, "или"_t, "конец"_t};
  static const int values[3] = {connectAnd, connectOr, connectEnd};
  // Without "и" both tables are entered one place later, so words[first + i] and values[first +
  // chosen] stay paired.
  int first = withAnd ? 0 : 1, count = 3 - first;
  int rows = count + 2, cols = 7;
  int row = r->row, col = r->col;
  // The box opens at the writing place but is pulled back onto the screen. With 25 rows, a
  // five-row box wanted at row 21 moves to row 20.
  if (row + rows > screen_rows) row = screen_rows - rows;
  if (col + cols > screen_cols) col = screen_cols - cols;
  hint(connectorHint);
  win_box(&pop, row, col, rows, cols, attr_box);
  int chosen = 0;
  for (;;) {
    for (int i = 0; i < count; ++i) {
      win_blank(&pop, 1 + i, 1, 1 + i, cols - 2, i == chosen ? attr_hint : attr_normal);
      win_put_text(words[first + i], &pop, 1 + i, 1, i == chosen ? attr_hint : attr_normal);
    }
    win_show(&pop);
    uint16_t key = addrWait();
    // The choice wraps: with three words, Down from 2 gives 0, and Up from 0 gives (0 + 3 − 1) % 3
    // = 2. Escape only beeps, so a word has to be chosen.
    if (key == KEY_DOWN) chosen = (chosen + 1) % count;
    else if (key == KEY_UP) chosen = (chosen + count - 1) % count;
    else if (key == KEY_ENTER) break;
    else beep();
  }
  pop_hide();
  return values[first + chosen];
}

// A number: 9 digits typed at the writing place, read as a signed 32-bit number.
int32_t numberAtPlace(ListRun* r) {
  static const uint16_t exits[] = {KEY_ENTER, 0};
  hint(numberHint);
  makeRoom(r, 9);
  char digits[10] = "";
  edit_field(digits, 9, 9, &scr, r->row, r->col, attr_hint, ok_digit, exits);
  int n = static_cast<int>(std::strlen(digits));
  // Clears the cells of the nine-wide field that the digits did not use, because the next piece
  // starts n + 1 cells on, not ten.
  scr_blank(&scr, r->row, r->col + n, r->row, r->col + 8, attr_normal);
  r->col += n + 1;
  // Nine digits reach at most 999999999, which fits int32_t; an empty entry gives 0.
  return static_cast<int32_t>(std::strtoll(digits, nullptr, 10));
}

const char* connectorWord(int connector) {
  return connector == connectAnd ? "и"_t : connector == connectOr ? "или"_t : "конец"_t;
}

// The conditions of a number key field; none when Enter comes at the operator.
void numberConditions(ListRun* r, const FormField& f, FieldConditions* fc) {
  for (;;) {
    writePiece(r, f.name, attr_bright);
    hint(operatorHint);
    ListCondition c{};
    const char* symbol = nullptr;
    while (!symbol) {
      cur_set(r->row, r->col);
      uint16_t key = addrKey();
      uint8_t ch = static_cast<uint8_t>(key & 0xFF);
      // At the first operator this leaves the field without conditions, which list_selected counts
      // as true. After a connector it keeps the conditions already stored, the last one still
      // marked "и" or "или".
      if (key == KEY_ENTER) return;
      // The comma puts both assignments under one if; setting symbol is what ends the wait.
      if (key == KEY_F1) c.op = opGreaterEqual, symbol = "\xF2";
      else if (key == KEY_F2) c.op = opLessEqual, symbol = "\xF3";
      else if (ch == '>') c.op = opGreater, symbol = ">";
      else if (ch == '<') c.op = opLess, symbol = "<";
      else if (ch == '#') c.op = opNotEqual, symbol = "#";
      else if (ch == '=') c.op = opEqual, symbol = "=";
      else beep();
    }
    writePiece(r, symbol, attr_normal);
    c.number = numberAtPlace(r);
    c.connector = connectorMenu(r, true);
    writePiece(r, connectorWord(c.connector), attr_normal);
    fc->conditions.push_back(c);
    if (c.connector == connectEnd) return;
  }
}

// Unlike numberConditions, this has no way out without a condition: Enter accepts the mask, so a
// text key field that is reached adds at least one. The operator is fixed, and conditionHolds does
// not look at it for such fields. The menu is called without "и", so the masks of one field are
// alternatives.
void textConditions(ListRun* r, const FormField& f, FieldConditions* fc) {
  static const uint16_t exits[] = {KEY_ENTER, 0};
  for (;;) {
    writePiece(r, f.name, attr_bright);
    writePiece(r, "=", attr_normal);
    hint(textHint);
    // Zeroing c leaves the mask terminated right after the "*" preset below.
    ListCondition c{};
    c.op = opEqual;
    c.mask[0] = '*';
    makeRoom(r, f.screenLen);
    edit_field(c.mask, f.length, f.screenLen, &scr, r->row, r->col, attr_hint, ok_printable, exits);
    r->col += f.screenLen + 1;
    c.connector = connectorMenu(r, false);
    writePiece(r, connectorWord(c.connector), attr_normal);
    fc->conditions.push_back(c);
    if (c.connector == connectEnd) return;
  }
}

// Walks the key fields in form order and builds r->conditions with one entry per form field, key
// or not, since list_selected pairs the two by index. Fields after a "конец" keep empty entries
// and are not consulted.
void conditionsDialogue(ListRun* r) {
  frameScreen("Задание условии"_t);
  r->conditions.assign(r->form.fields.size(), FieldConditions{});
  r->row = areaTop;
  r->col = areaLeft;
  // Stays −1 when there is no key field: the loop below does nothing, and list_selected then takes
  // every record.
  int lastKey = -1;
  for (size_t i = 0; i < r->form.fields.size(); ++i)
    if (r->form.fields[i].key) lastKey = static_cast<int>(i);
  for (int i = 0; i <= lastKey; ++i) {
    const FormField& f = r->form.fields[i];
    if (!f.key) continue;
    FieldConditions& fc = r->conditions[i];
    if (f.kind == fieldNumber) numberConditions(r, f, &fc);
    else textConditions(r, f, &fc);
    if (i == lastKey) {
      // The last key field has no following one to join, so its connector is set without asking.
      fc.connector = connectEnd;
      return;
    }
    newLine(r);
    fc.connector = connectorMenu(r, true);
    writePiece(r, connectorWord(fc.connector), attr_normal);
    newLine(r);
    if (fc.connector == connectEnd) return;
  }
}

// ---------------------------------------------------------------- the printer

// The warning box of rows 11–14, columns 15–63, in its fixed colours: Enter
// retries (0), Escape gives up (printFailed).
int printerWarning(int which) {
  enum : int { top = 11, left = 15, width = 49, frameAttr = 0x5E, textAttr = 0x4A, keyAttr = 0x49 };
  static const char* const texts[3] = {"Включите печатающее устройство"_mik,
                                       "Поставьте бумагу на печатающее устройство"_mik,
                                       "Поставьте печатающее устройство в режим ON LINE"_mik};
  platform_bell();
  // The box is written straight to video cells, so the four rows beneath it and the cursor's place
  // and shape are saved here and put back before returning.
  uint16_t saved[4][width];
  for (int r = 0; r < 4; ++r) vid_get_cells(saved[r], width, video_offset(top + r, left));
  int cursorRow = screen.cursor_row, cursorCol = screen.cursor_col, cursorKind = screen.cursor_kind;
  cur_shape(0);
  auto put = [](int row, int col, uint8_t ch, int attr) {
    vid_put_cell(make_cell(ch, static_cast<uint8_t>(attr)), video_offset(row, col));
  };
  for (int c = 0; c < width; ++c) {
    bool edge = c == 0 || c == width - 1;
    put(top, left + c, edge ? (c == 0 ? 0xC9 : 0xD7) : 0xCD, frameAttr);
    put(top + 3, left + c, edge ? (c == 0 ? 0xC8 : 0xD8) : 0xCD, frameAttr);
    put(top + 1, left + c, edge ? 0xC7 : ' ', edge ? frameAttr : textAttr);
    put(top + 2, left + c, edge ? 0xC7 : ' ', edge ? frameAttr : textAttr);
  }
  const char* text = texts[which];
  int n = static_cast<int>(std::strlen(text));
  // Centres the text in the 47 cells between the edges, taking one byte as one cell. The third
  // text is exactly 47 long and leaves no margin, so a longer one would run over the edge.
  for (int i = 0; i < n; ++i) put(top + 1, left + 1 + (width - 2 - n) / 2 + i, static_cast<uint8_t>(text[i]), textAttr);
  const char* press = "и нажмите   Return или Esc для отказа"_mik;
  // The line has 37 characters, so it starts at 15 + 1 + (47 − 37) / 2 = 21.
  int m = static_cast<int>(std::strlen(press)), at = left + 1 + (width - 2 - m) / 2;
  for (int i = 0; i < m; ++i) {
    // These offsets are counted within press: "Return" fills 12 to 17 and "Esc" 23 to 25.
    // Rewording the line means counting them again.
    bool keyName = (i >= 12 && i < 18) || (i >= 23 && i < 26);  // "Return", "Esc"
    put(top + 2, at + i, static_cast<uint8_t>(press[i]), keyName ? keyAttr : textAttr);
  }
  int result;
  for (;;) {
    uint16_t key = addrWait();
    if (key == KEY_ENTER) {
      result = 0;
      break;
    }
    if (key == KEY_ESC) {
      result = printFailed;
      break;
    }
  }
  for (int r = 0; r < 4; ++r) vid_put_cells(saved[r], width, video_offset(top + r, left));
  cur_set(cursorRow, cursorCol);
  cur_shape(cursorKind);
  return result;
}

// One byte to the printer once its status allows: 0 or printFailed.
int printByte(uint8_t byte) {
  // The status is read afresh on each pass, so Enter at a warning is a retry and may meet a
  // different warning.
  for (;;) {
    uint8_t status = lpt_status();
    if (!(status & (LPT_TIMEOUT | LPT_IOERROR | LPT_PAPEROUT)) && !(status & LPT_NOTBUSY))
      status = lpt_wait_while_busy(status);  // a moment's full buffer is no fault
    // Faults are ranked: a timeout or I/O error first, then paper, and busy only when neither is
    // set. A port that was merely busy has already been given the wait above.
    int warning = -1;
    if (status & (LPT_TIMEOUT | LPT_IOERROR)) warning = 0;
    else if (status & LPT_PAPEROUT) warning = 1;
    else if (!(status & LPT_NOTBUSY)) warning = 2;
    if (warning < 0) break;
    if (printerWarning(warning) != 0) return printFailed;
  }
  // A timeout on the write itself ends the run without a warning box.
  return (lpt_write(byte) & LPT_TIMEOUT) ? printFailed : 0;
}

int printBytes(const char* bytes, int count) {
  int rc;
  for (int i = 0; i < count; ++i)
    if ((rc = printByte(static_cast<uint8_t>(bytes[i]))) != 0) return rc;
  return 0;
}

// ---------------------------------------------------------------- the page file

long tmpOffset(int band, int line, int lines) {
  return (static_cast<long>(band) * lines + line) * listPositions;
}

int tmpWrite(ListRun* r, long at, const char* bytes, int count) {
  // A seek that lands elsewhere counts as a write failure, as does a short write.
  if (dos_seek(r->tmp, at, DOS_SEEK_SET) != at) return addrWriteFailed;
  return dos_write(r->tmp, bytes, count) == count ? 0 : addrWriteFailed;
}

// N.tmp made anew (never through a link left in its place), blank for all
// bands, the names on line 0 of each band.
int makePageFile(ListRun* r, int bands, int lines, const std::vector<ListColumn>& columns) {
  std::snprintf(r->tmpName, sizeof r->tmpName, "%s.tmp", arrayName);
  r->tmp = dos_work_create(r->tmpName, false, &r->work);
  if (r->tmp < 0) {
    int rc = r->tmp;
    // Both go back to −1 so that print_list neither closes nor deletes a file that was not made.
    r->tmp = r->work = -1;
    std::snprintf(addr_failed_file, sizeof addr_failed_file, "%s", r->tmpName);
    return rc == DOS_EWRITE ? addrWriteFailed : addrOpenFailed;
  }
  std::vector<char> blank(listPositions, ' ');
  int rc;
  for (int line = 0; line < bands * lines; ++line)
    if ((rc = tmpWrite(r, static_cast<long>(line) * listPositions, blank.data(), listPositions)) != 0) return rc;
  std::vector<char> cell(listPositions);
  for (size_t i = 0; i < columns.size(); ++i) {
    const ListColumn& c = columns[i];
    list_cell(r->form.fields[i], c.width, true, cell.data());
    if ((rc = tmpWrite(r, tmpOffset(c.band, 0, lines) + c.x, cell.data(), c.width)) != 0) return rc;
  }
  return 0;
}

// A record's line of each band, composed whole and written at once.
int layRecord(ListRun* r, int line, int lines, int bands, const std::vector<ListColumn>& columns) {
  std::vector<char> text(listPositions);
  int rc;
  // i runs on across the bands: columns are in field order and their band numbers never fall, so
  // each band takes up where the one before stopped.
  size_t i = 0;
  for (int band = 0; band < bands; ++band) {
    // Starting from blanks and writing the whole line also wipes what an earlier page left on it.
    std::memset(text.data(), ' ', listPositions);
    for (; i < columns.size() && columns[i].band == band; ++i)
      list_cell(r->form.fields[i], columns[i].width, false, text.data() + columns[i].x);
    if ((rc = tmpWrite(r, tmpOffset(band, line, lines), text.data(), listPositions)) != 0) return rc;
  }
  return 0;
}

// Every band of the page: its used lines without trailing blanks, each ended
// by one CR LF, and a form feed after the band.
int printPageGroup(ListRun* r, int bands, int lines, int used) {
  std::vector<char> page(static_cast<size_t>(used) * listPositions);
  int rc;
  for (int band = 0; band < bands; ++band) {
    // The first sheet is taken to be in place; each later one is asked for, including those for
    // further bands of the same page.
    if (r->singleSheets && r->pagesPrinted > 0) {
      platform_bell();
      centred("Установите новый лист и нажмите любую клавишу!"_t, 15, attr_alert);
      addrWait();
      scr_blank(&scr, 15, 1, 15, 78, attr_normal);
    }
    // The band's used lines lie one after another in N.tmp.
    long at = tmpOffset(band, 0, lines);
    int size = static_cast<int>(page.size());
    if (dos_seek(r->tmp, at, DOS_SEEK_SET) != at || dos_read(r->tmp, page.data(), size) != size) return addrReadFailed;
    for (int l = 0; l < used; ++l) {
      const char* line = page.data() + static_cast<size_t>(l) * listPositions;
      // A line with nothing on it shrinks to n = 0 and goes out as CR LF alone, which keeps the
      // lines below it in place.
      int n = listPositions;
      while (n > 0 && line[n - 1] == ' ') --n;
      if ((rc = printBytes(line, n)) != 0 || (rc = printBytes("\r\n", 2)) != 0) return rc;
    }
    if ((rc = printBytes("\f", 1)) != 0) return rc;
    ++r->pagesPrinted;
  }
  return 0;
}

// 0 when the user leaves at the mode, else the run's result.
int printRecords(ListRun* r) {
  std::vector<ListColumn> columns;
  int bands = list_layout(&r->form, listPositions, &columns);
  int lines = list_page_lines(listLines);
  int rc = makePageFile(r, bands, lines, columns);
  if (rc != 0) return rc;

  scr_blank(&scr, areaTop, 1, areaBottom, 78, attr_normal);
  centred("Подготовьте печать и выберите способ печати: "_t, 12, attr_normal);
  hint(modeHint);
  for (;;) {
    uint16_t key = addrKey();
    // N.tmp already exists here; print_list closes and deletes it whichever way this function
    // returns.
    if (key == KEY_ESC) return 0;
    if (key == KEY_F1 || key == KEY_F2) {
      r->singleSheets = key == KEY_F2;
      hint(r->singleSheets ? "\x02" "F2\x03Печать на отдельных листах"_t : "\x02" "F1\x03Непрерывная печать"_t);
      break;
    }
    beep();
  }
  // Once the job has begun, every path has to reach lpt_job_end, so the loop below breaks out with
  // rc instead of returning.
  if (lpt_job_begin() != 0) return printFailed;
  int used = 2;
  rec_seek(&r->array, 0);
  while (rc == 0 && !rec_at_end(&r->array)) {
    if ((rc = rec_read(&r->array, &r->form)) != 0) break;
    // rec_read has already moved on, so skipping a record needs no further step.
    if (!list_selected(&r->form, r->conditions)) continue;
    if ((rc = layRecord(r, used, lines, bands, columns)) != 0) break;
    if (++used == lines) {
      rc = printPageGroup(r, bands, lines, used);
      used = 2;
    }
  }
  // A partly filled last page prints just its used lines, which keeps the previous page's records
  // below them from appearing again. When no record was selected, used is still 2 and no page is
  // printed.
  if (rc == 0 && used > 2) rc = printPageGroup(r, bands, lines, used);
  // The port may hold the run's last bytes until the job ends; a spooler's
  // failure shows only here.
  if (lpt_job_end() != 0 && rc == 0) rc = printerRefused;
  return rc;
}

}  // namespace

// The order matters: the conditions need the form's fields, and the page file needs the page size.
// Afterwards the handle of N.tmp is closed before the file is deleted, and the array is closed
// last.
void print_list() {
  std::unique_ptr<ListRun> own(new ListRun);
  ListRun* r = own.get();
  r->work = r->tmp = -1;
  r->pagesPrinted = 0;
  r->array.inx = r->array.dat = -1;
  if (pageSize() != 0) return;
  int rc = form_load(arrayName, &r->form, 1);
  if (rc == 0) rc = array_open(&r->array, arrayName, &r->form, arrayRead);
  if (rc != 0) {
    showResult(rc);
    return;
  }
  if (r->array.count == 0) {
    addrMessage("В форме нет данных!"_t);
    array_close(&r->array);
    return;
  }
  conditionsDialogue(r);
  rc = printRecords(r);
  if (r->tmp >= 0) dos_close(r->tmp);
  if (r->work >= 0) dos_work_delete(r->work);
  array_close(&r->array);
  if (rc == printerRefused) addrMessage("Печать не выполнена: программа печати отказала!"_t);
  else if (rc != printFailed) showResult(rc);
}
