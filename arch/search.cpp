// F3: search mode. Each criterion reads the list shown (the source) and
// appends what it finds to a work catalogue (the destination), which then
// becomes the list shown; so criteria narrow step by step.
#include <cstdio>
#include <cstring>

#include "arch/archive.h"
#include "arch/field_match.h"
#include "lib/dos.h"
#include "lib/chars.h"
#include "lib/dos_durable.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"

namespace {

enum Compared { byName, byAuthor, byKeys, byDepartment, byPosition, beforeDate, fromDate, inText };

// The two date rows leave length and width at 0, since askInput reads them with date_field. No
// length may exceed 256, or the buffer in runCriterion is too small.
struct Criterion {
  uint16_t key;
  Compared what;
  const char* instruction;
  const char* label;
  int length, width;
};

const Criterion criteria[] = {
    {KEY_F1, byName, "Введите имя документа для поиска."_t, "Имя документа: "_t, 40, 40},
    {KEY_F2, byAuthor, "Введите имя автора."_t, "Автор: "_t, 20, 20},
    {KEY_F3, byKeys, "Введите ключи поиска ( разд ключ1 [разд ключ2 ... ключN] )."_t, "Ключи: "_t, 256, 71},
    {KEY_F4, byDepartment, "Введите код отдела."_t, "Отдел: "_t, 3, 3},
    {KEY_F5, byPosition, "Введите код должности."_t, "Должность: "_t, 5, 5},
    {KEY_F6, beforeDate, "Введите дату."_t, "Конечная дата: "_t, 0, 0},
    {KEY_F7, fromDate, "Введите дату."_t, "Начальная дата: "_t, 0, 0},
    {KEY_F8, inText, "Введите строку текста для поиска."_t, "Текст: "_t, 30, 30},
};

constexpr int keyLimit = 10;

// What a criterion looks for, read once before the scan.
struct Wanted {
  Compared what;
  // text and keyAt point into the buffer of runCriterion, so a Wanted must not outlive that call.
  const char* text;
  int length;
  long date;
  int keyCount;
  const char* keyAt[keyLimit];
  int keyLength[keyLimit];
};

// The first character typed is the separator: "/abc//de" gives the keys "abc" and "de", the empty
// one between being skipped. Keys past the tenth are ignored.
void splitKeys(Wanted* w) {
  char separator = w->text[0];
  w->keyCount = 0;
  int i = 1;
  while (i < w->length && w->keyCount < keyLimit) {
    int start = i;
    while (i < w->length && w->text[i] != separator) ++i;
    if (i > start) {
      w->keyAt[w->keyCount] = w->text + start;
      w->keyLength[w->keyCount++] = i - start;
    }
    ++i;
  }
}

// Whether a document file holds the text; −1 when it cannot be opened.
int textInFile(const char* name, const char* text, int n) {
  int h = dos_open(name, DOS_READ);
  if (h < 0) return -1;
  // The typed text holds no line end, so every occurrence lies inside one line,
  // however long; the piece read before keeps its last n − 1 bytes.
  static char buffer[65536 + 64];
  constexpr int piece = 65536;
  int kept = 0, found = 0;
  for (;;) {
    int r = dos_read(h, buffer + kept, piece);
    if (r <= 0) break;
    int total = kept + r;
    // Bytes are compared as they are, so case counts here, unlike in field_match.
    if (memmem(buffer, static_cast<size_t>(total), text, static_cast<size_t>(n))) {
      found = 1;
      break;
    }
    // For 30 characters the last 29 bytes stay, enough to complete a match split between two
    // pieces. They fit the 64 spare bytes because the criterion allows no more than 30.
    kept = n - 1 < total ? n - 1 : total;
    std::memmove(buffer, buffer + total - kept, static_cast<size_t>(kept));
  }
  dos_close(h);
  return found;
}

bool found(const Wanted& w, const CatEntry& e) {
  switch (w.what) {
    case byName: return field_match(w.text, w.length, e.doc_name, sizeof e.doc_name);
    case byAuthor: return field_match(w.text, w.length, e.author, sizeof e.author);
    case byDepartment: return field_match(w.text, w.length, e.department, sizeof e.department);
    case byPosition: return field_match(w.text, w.length, e.position, sizeof e.position);
    case byKeys:
      // One key that fits one of the entry's ten 10-byte slots is enough.
      for (int k = 0; k < w.keyCount; ++k)
        for (int f = 0; f < 10; ++f)
          if (field_match(w.keyAt[k], w.keyLength[k], e.keys + 10 * f, 10)) return true;
      return false;
    case beforeDate:
    case fromDate: {
      long d = entry_date(e);
      // entry_date is negative for a date that isn't real; without the first test such entries
      // would pass as earlier than the date typed. The day typed itself belongs to fromDate, not
      // to beforeDate.
      return d >= 0 && (w.what == beforeDate ? d < w.date : d >= w.date);
    }
    case inText: {
      char full[dosHostPathSize];
      // An entry whose name is refused or whose file won't open beeps and counts as not found, and
      // the scan goes on.
      if (entry_full_name(e, full, sizeof full) != 0) {
        beep();
        return false;
      }
      char box[dosHostPathSize + 32];
      std::snprintf(box, sizeof box, "\x02%s%s", "Поиск в файле: "_t, full);
      pop_hide();
      busy_box(box);
      int r = textInFile(full, w.text, w.length);
      if (r < 0) beep();
      return r == 1;
    }
  }
  return false;
}

// Asks for the criterion's input on rows 22–24: false when nothing is to be searched.
bool askInput(const Criterion& c, Wanted* w, char* buffer) {
  scr_blank(&scr, 22, 0, 24, 79, attr_normal);
  win_show_text("Режим поиска."_t, &scr, 22, 0, attr_bright);
  win_show_text(c.instruction, &scr, 23, 0, attr_normal);
  w->what = c.what;
  if (c.what == beforeDate || c.what == fromDate) return date_field(c.label, &w->date) == 0;
  win_show_text(c.label, &scr, 24, 0, attr_hint);
  static const uint16_t enterOnly[] = {KEY_ENTER, 0};
  buffer[0] = 0;
  edit_field(buffer, c.length, c.width, &scr, 24, vis_len(c.label), attr_hint, ok_printable, enterOnly);
  w->text = buffer;
  w->length = static_cast<int>(std::strlen(buffer));
  if (c.what == byKeys) {
    if (w->length < 2) return false;
    splitKeys(w);
    return true;
  }
  return w->length > 0;
}

// source and destination must differ, since runCriterion clears the destination before it reads
// the source.
struct Search {
  Catalogue* source;
  Catalogue* destination;
  ListView view;
};

void emptyWork() {
  for (Catalogue& w : arch.work)
    if (cat_clear(&w) != 0) arch_disk_full();
}

bool isWork(const Catalogue* c) { return c == &arch.work[0] || c == &arch.work[1]; }

// Runs one criterion: false when the result is empty and search mode ends.
bool runCriterion(Search* s, const Criterion& c) {
  char buffer[257];
  Wanted w{};
  // Nothing to search for leaves the list and both catalogues as they were, and search mode stays
  // on.
  if (!askInput(c, &w, buffer)) return true;
  busy_box("Поиск..."_t);
  if (cat_clear(s->destination) != 0) arch_disk_full();
  CatEntry e;
  // Drawing the list has moved the source's position, so the scan must start over.
  cat_rewind(s->source);
  while (cat_next(s->source, &e)) {
    if (!found(w, e)) continue;
    if (cat_append(s->destination, &e) != 0) arch_disk_full();
  }
  if (cat_flush(s->destination) != 0) arch_disk_full();
  pop_hide();
  Catalogue* before = s->source;
  s->source = s->destination;
  // The first criterion reads the archive's own catalogue, which must not be cleared, and fills
  // work[0]; work[1] is next. After that the two work catalogues swap roles, the old source being
  // emptied only once its entries have been read.
  if (isWork(before)) {
    if (cat_clear(before) != 0) arch_disk_full();
    s->destination = before;
  } else {
    s->destination = &arch.work[1];
  }
  if (s->source->count == 0) {
    msg_box("В архиве нет документа, удовлетворяющего заданному условию!"_t);
    return false;
  }
  s->view = ListView{s->source, 1, 3, 0};
  list_show(&s->view, helpSearch);
  return true;
}

}  // namespace

void search_mode() {
  // The view is a copy, so paging through results leaves arch.main on its page and row for the
  // return.
  Search s{&arch.catalogue, &arch.work[0], arch.main};
  list_help(s.view, helpSearch);
  win_show(&scr);
  for (bool on = true; on;) {
    uint16_t key = kbd_wait();
    const Criterion* c = nullptr;
    for (const Criterion& k : criteria)
      if (k.key == key) c = &k;
    if (c) {
      on = runCriterion(&s, *c);
      // askInput has drawn over the help rows, and list_show runs only if a search was made, so
      // they are restored here.
      if (on) {
        list_help(s.view, helpSearch);
        win_show(&scr);
      }
    } else if (key == KEY_F9 || key == KEY_F10) {
      run_entry(&s.view, key);
      list_help(s.view, helpSearch);
      win_show(&scr);
    } else if (key == KEY_ESC) {
      on = false;
    } else if (!list_move(&s.view, helpSearch, key)) {
      beep();
    }
  }
  // Esc and an empty result both end here, so no results stay behind in the work catalogues.
  emptyWork();
  list_show(&arch.main, helpMain);
}
