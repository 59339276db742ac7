// The list screen: a page of 18 entries under three heading rows, the rule
// and the help rows; the highlight and paging.
#include <cstdio>
#include <cstring>

#include "arch/archive.h"
#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"

namespace {

// With 18 entries a page the list fills rows 3 to 20, just above the rule on row 21. list_entry
// and search.cpp rely on this 3 through literals.
constexpr int firstRow = 3;
constexpr int dateColumn = 70;

// Field bytes as glyphs, never as attribute switches, up to column `end`.
void putBytes(const char* bytes, int n, int row, int col, int attr, int end = 80) {
  for (int i = 0; i < n && col + i < end; ++i) {
    uint8_t c = static_cast<uint8_t>(bytes[i]);
    // A NUL is drawn as a blank and the loop goes on, so bytes after it in the field are shown
    // too.
    win_put_cell(c ? c : ' ', &scr, row, col + i, attr);
  }
}

void putNumberText(const char* text, int row, int col, int attr) {
  putBytes(text, static_cast<int>(std::strlen(text)), row, col, attr);
}

void headingRows(const ListView& v) {
  win_blank(&scr, 0, 0, 2, 79, attr_normal);
  win_put_text("Каталог: "_t, &scr, 0, 0, attr_normal);
  // The name stops where the count's label begins.
  putBytes(arch.name, static_cast<int>(std::strlen(arch.name)), 0, 9, attr_bright, 24);
  char number[16];
  win_put_text(" Число документов: "_t, &scr, 0, 24, attr_normal);
  std::snprintf(number, sizeof number, "%ld", v.cat->count);
  putNumberText(number, 0, 24 + 19, attr_bright);
  win_put_text(" Стр.N: "_t, &scr, 0, 64, attr_normal);
  std::snprintf(number, sizeof number, "%ld", v.page);
  putNumberText(number, 0, 64 + 8, attr_bright);
  win_put_text(" N    Имя документа                             Автор"_t, &scr, 1, 0, attr_frame);
  win_put_text("Дата"_t, &scr, 1, dateColumn, attr_frame);
  win_put_text("----  ----------------------------------------  --------------------  "_t, &scr, 2, 0, attr_box);
  win_put_text("----------"_t, &scr, 2, dateColumn, attr_box);
}

}  // namespace

void entry_line(const CatEntry& e, long number, int row) {
  win_blank(&scr, row, 0, row, 79, attr_normal);
  char text[16];
  std::snprintf(text, sizeof text, "%4ld", number);
  putNumberText(text, row, 0, attr_normal);
  putBytes(e.doc_name, sizeof e.doc_name, row, 6, attr_normal);
  putBytes(e.author, sizeof e.author, row, 48, attr_normal);
  // The date comes packed as yyyymmdd: 19950307 splits into day 7, month 3, year 1995. One that
  // entry_date refuses is negative and leaves the column blank.
  long date = entry_date(e);
  if (date >= 0) {
    std::snprintf(text, sizeof text, "%2d.%02d.%04d", static_cast<int>(date % 100), static_cast<int>(date / 100 % 100),
                  static_cast<int>(date / 10000));
    putNumberText(text, row, dateColumn, attr_normal);
  }
}

// Only fills the rows in scr; the caller shows them with win_show.
void list_help(const ListView& v, ListHelp help) {
  win_blank(&scr, 22, 0, 24, 79, attr_normal);
  const char* moves =
      "\x02\x18\x01, \x02\x19\x01, \x02<PgDn>\x01, \x02<PgUp>\x01 - \x03для позиционирования в архиве\x01               \x02КЛЧ\x03Выход\x01"_t;
  if (help == helpSearch) {
    win_put_text("\x02" "F1\x03Имя документа\x01  \x02" "F2\x03Автор\x01  \x02" "F3\x03Ключи\x01  \x02" "F4\x03Отдел\x01  \x02" "F5\x03Должность\x01"_t,
                 &scr, 22, 0, attr_normal);
    win_put_text("\x02" "F6\x03До даты\x01  \x02" "F7\x03После даты\x01  \x02" "F8\x03В тексте\x01  \x02" "F9\x03Редактирование текста\x01  \x02" "F10\x03Печать\x01"_t,
                 &scr, 23, 0, attr_normal);
    win_put_text(moves, &scr, 24, 0, attr_normal);
  } else if (v.cat->count == 0) {
    win_put_text("\x02" "F1\x03Архивирование\x01"_t, &scr, 22, 0, attr_normal);
    win_put_text("\x02КЛЧ\x03Выход\x01"_t, &scr, 24, 0, attr_normal);
  } else {
    win_put_text("\x02" "F1\x01\x03Архивирование\x01  \x02" "F2\x01\x03Удаление\x01  \x02" "F3\x01\x03Поиск\x01"_t, &scr, 22, 0,
                 attr_normal);
    win_put_text("\x02" "F9\x01\x03Редактирование текста\x01  \x02" "F10\x01\x03Печать\x01"_t, &scr, 23, 0, attr_normal);
    win_put_text(moves, &scr, 24, 0, attr_normal);
  }
}

void list_show(ListView* v, ListHelp help) {
  // Rounds up, so 37 entries give (37 + 17) / 18 = 3 pages; an empty catalogue still has one.
  long pages = v->cat->count == 0 ? 1 : (v->cat->count + catPageSize - 1) / catPageSize;
  if (v->page < 1 || v->page > pages) v->page = 1;
  headingRows(*v);
  win_blank(&scr, firstRow, 0, firstRow + catPageSize - 1, 79, attr_normal);
  long first = (v->page - 1) * catPageSize + 1;
  v->shown = 0;
  CatEntry e;
  // cat_read fetches the page's first entry by number and cat_next goes on from there. shown stays
  // 0 if that first read fails.
  if (cat_read(v->cat, first, &e)) {
    do {
      entry_line(e, first + v->shown, firstRow + v->shown);
      ++v->shown;
    } while (v->shown < catPageSize && cat_next(v->cat, &e));
  }
  // A highlight beyond the rows now filled would mark no entry, so it returns to the top.
  if (v->row < firstRow || v->row >= firstRow + v->shown) v->row = firstRow;
  for (int c = 0; c < 80; ++c) win_put_cell(0xC4, &scr, 21, c, attr_box);
  list_help(*v, help);
  // Comes after the drawing, because entry_line sets its whole row to attr_normal.
  if (v->shown > 0) win_set_attr(&scr, v->row, 0, 79, attr_hint);
  win_show(&scr);
}

// Returns 1 for a key that belongs to the list, even when it only beeps, and 0 for others, which
// the caller handles.
int list_move(ListView* v, ListHelp help, uint16_t key) {
  switch (key) {
    case KEY_UP:
    case KEY_DOWN: {
      if (v->shown == 0) {
        beep();
        return 1;
      }
      int row = v->row - firstRow;
      // Wraps at both ends: with 5 rows shown, up from row 0 gives (0 + 4) % 5 = 4, and down from
      // 4 gives 0. The check above keeps the divisor from being 0.
      row = key == KEY_UP ? (row + v->shown - 1) % v->shown : (row + 1) % v->shown;
      win_set_attr(&scr, v->row, 0, 79, attr_normal);
      v->row = firstRow + row;
      win_set_attr(&scr, v->row, 0, 79, attr_hint);
      return 1;
    }
    case KEY_PGUP:
      if (v->page > 1) {
        --v->page;
        v->row = firstRow;
        list_show(v, help);
      } else {
        beep();
      }
      return 1;
    case KEY_PGDN:
      // Another page exists only if an entry follows this one's last: on page 2 of 36 entries, 36
      // >= 37 fails.
      if (v->cat->count >= catPageSize * v->page + 1) {
        ++v->page;
        v->row = firstRow;
        list_show(v, help);
      } else {
        beep();
      }
      return 1;
    default: return 0;
  }
}

long list_entry(const ListView& v) {
  if (v.shown == 0) return 0;
  // Entries are numbered from 1 and rows from 3, hence the 2: row 3 on page 2 gives 18 + 3 - 2 =
  // 19.
  long n = (v.page - 1) * catPageSize + v.row - 2;
  return n <= v.cat->count ? n : 0;
}

void busy_box(const char* text) {
  char shown[256];
  text_cut_visible(text, 70, shown, sizeof shown);
  int w = vis_len(shown);
  // The box is w + 5 wide, so (75 - w) / 2 centres it on 80 columns; the cut to 70 keeps its left
  // edge at column 2 or more.
  win_box(&pop, 12, (75 - w) / 2, 3, w + 5, attr_box);
  win_put_text(shown, &pop, 1, 2, attr_alert);
  win_show(&pop);
}
