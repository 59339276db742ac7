// The transfer: every record of an input array copied into an output array
// field by field of the same name. The output's new N.inx and N.dat are built
// beside the old ones and put in place only when the copy has run, so every
// refusal, "Нет" or failure leaves the output as it was.
#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "addr/addr.h"
#include "addr/address_records.h"
#include "lib/chars.h"
#include "lib/dos.h"
#include "lib/forms.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"

namespace {

enum : int { listFirstRow = 8, listLastRow = 21 };

struct Transfer {
  FormPage in, out;
  AddressArray inArray, outArray;
  char inName[arrayNameMax + 1], outName[arrayNameMax + 1];
};

// Asks for a name on its row: 0, or −1 for Escape.
int askName(int row, const char* prompt, char* name) {
  static const uint16_t exits[] = {KEY_ESC, KEY_ENTER, 0};
  for (;;) {
    scr_blank(&scr, row, 2, row, 78, attr_normal);
    win_show_text(prompt, &scr, row, 2, attr_normal);
    uint16_t key = edit_field(name, arrayNameMax, arrayNameMax, &scr, row, 2 + vis_len(prompt) + 2, attr_hint,
                              ok_printable, exits);
    if (key == KEY_ESC) return -1;
    if (name[0]) return 0;
  }
}

// Whether two arrays share any of their three files (one array under two
// spellings, a link): copying one into itself would lose every record.
bool shareAFile(const char* a, const char* b) {
  static const char* const kinds[3] = {"frm", "inx", "dat"};
  for (const char* ka : kinds)
    for (const char* kb : kinds) {
      char fa[arrayNameSize], fb[arrayNameSize];
      std::snprintf(fa, sizeof fa, "%s.%s", a, ka);
      std::snprintf(fb, sizeof fb, "%s.%s", b, kb);
      dev_t da, db;
      ino_t ia, ib;
      if (dos_identity(fa, &da, &ia) == 0 && dos_identity(fb, &db, &ib) == 0 && da == db && ia == ib) return true;
    }
  return false;
}

bool sameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (to_upper(static_cast<uint8_t>(*a)) != to_upper(static_cast<uint8_t>(*b))) return false;
  return *a == *b;
}

// Opens an array's form and records: 0 or the store's result (shown).
int openArray(const char* name, FormPage* form, AddressArray* array, int mode) {
  int rc = form_load(name, form, 0);
  if (rc == 0) rc = array_open(array, name, form, mode);
  if (rc != 0) showResult(rc);
  return rc;
}

// The output fields with an input field of the same name, listed four to a row.
int listCommonFields(Transfer* t) {
  scr_blank(&scr, 6, 1, 21, 78, attr_normal);
  win_show_text("Пересылка данных будет выполняться по полям: "_t, &scr, 6, 2, attr_normal);
  int common = 0;
  for (const FormField& o : t->out.fields) {
    bool partner = false;
    for (const FormField& i : t->in.fields) partner = partner || std::strncmp(i.name, o.name, fieldNameSize) == 0;
    if (!partner) continue;
    int row = listFirstRow + common / 4, col = 2 + 18 * (common % 4);
    if (row <= listLastRow) {
      char name[fieldNameSize];
      std::snprintf(name, sizeof name, "%.*s", fieldNameSize - 1, o.name);
      // Cell by cell: a name is shown as its glyphs.
      for (int k = 0; name[k]; ++k) win_show_cell(static_cast<uint8_t>(name[k]), &scr, row, col + k, attr_hint);
    }
    ++common;
  }
  return common;
}

void copyValues(Transfer* t) {
  for (FormField& o : t->out.fields) {
    std::memset(o.value, 0, sizeof o.value);
    for (const FormField& i : t->in.fields)
      if (std::strncmp(i.name, o.name, fieldNameSize) == 0) std::strncpy(o.value, i.value, o.length);
  }
}

void runTransfer(Transfer* t) {
  if (askName(7, "Введите имя входной формы: "_t, t->inName) != 0) return;
  if (openArray(t->inName, &t->in, &t->inArray, arrayRead) != 0) return;
  if (askName(9, "Введите имя выходной формы: "_t, t->outName) != 0) return;
  if (sameName(t->inName, t->outName) || shareAFile(t->inName, t->outName)) {
    addrMessage("Входная и выходная формы имеют одно и то же имя!"_t);
    return;
  }
  if (openArray(t->outName, &t->out, &t->outArray, arrayWrite) != 0) return;
  if (t->outArray.count != 0 &&
      !ask_yes_no("\x01Вых.форма не пустая. Продолжать [ \x02Д\x01" "a / \x02Н\x01ет ] ?: "_t))
    return;
  if (listCommonFields(t) == 0) {
    addrMessage("Данные формы не имеют общие поля!"_t);
    return;
  }
  if (!ask_yes_no("\x01Продолжать [ \x02Д\x01" "a / \x02Н\x01ет ] ?: "_t)) return;

  ArrayRebuild b;
  int rc = array_rebuild_begin(&b, t->outName, &t->out);
  if (rc != 0) {
    showResult(rc);
    return;
  }
  bool shortRead = false;
  while (!rec_at_end(&t->inArray)) {
    if (rec_read(&t->inArray, &t->in) != 0) {
      shortRead = true;  // the copy ends here; what was copied is kept
      break;
    }
    copyValues(t);
    if ((rc = array_rebuild_append(&b, &t->out)) != 0) break;
  }
  if (rc != 0) {
    array_rebuild_abort(&b);
    showResult(rc);
    return;
  }
  if ((rc = array_rebuild_commit(&b)) != 0) {
    showResult(rc);
    return;
  }
  if (shortRead) addrMessage("Ошибка при чтении с диска!"_t);
}

}  // namespace

void transfer() {
  std::unique_ptr<Transfer> own(new Transfer);
  Transfer* t = own.get();
  t->inArray.inx = t->inArray.dat = t->outArray.inx = t->outArray.dat = -1;
  std::snprintf(t->inName, sizeof t->inName, "%s", arrayName);
  std::snprintf(t->outName, sizeof t->outName, "%s", arrayName);

  win_blank(&scr, 0, 0, 24, 79, attr_normal);
  scr_frame(2, 1);
  win_blank(&scr, 3, 2, 3, 65, attr_normal);
  win_put_text("\x02КЛЮЧ - для выхода!"_t, &scr, 23, 2, attr_bright);
  const char* title = "Пересылка данных"_t;
  win_put_text(title, &scr, 3, (78 - vis_len(title)) / 2, attr_normal);
  win_show(&scr);

  runTransfer(t);
  // Files are closed on every way out; the output was only read (its records
  // are replaced whole), so nothing is written at closing.
  t->outArray.mode = arrayRead;
  array_close(&t->outArray);
  array_close(&t->inArray);
}
