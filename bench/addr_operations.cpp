// TR-ADDR's operations on an array of N records of a ten-field form, run in
// process on scripted keys as a user would: a mask search through F2 (its
// only match the last record, or none), a transfer into a form with the
// fields reordered and one more, a list printed into the printer file with a
// mask selecting a third of the records. Also writes the same rows as text
// (rows.txt, tab-separated) for the tools it is compared with.
// Usage: bench_addr_operations make|search-last|search-none|transfer|list N DIR
// Prints the seconds of the operation.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "addr/addr.h"
#include "addr/address_records.h"
#include "lib/dos.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/text.h"

namespace {

const int lengths[10] = {20, 15, 10, 8, 6, 30, 25, 9, 12, 40};

void keysTyped(const char* text) {
  for (const char* p = text; *p; ++p) kbd_script_push(static_cast<uint8_t>(*p));
}

FormField field(int i, int line, int col, int key) {
  FormField f;
  std::memset(&f, 0, sizeof f);
  std::snprintf(f.name, sizeof f.name, "F%d", i);
  f.kind = fieldText;
  f.key = key;
  f.length = lengths[i];
  f.screenLen = 5;
  f.line = line;
  f.col = col;
  return f;
}

int make(int n) {
  static FormPage page;
  form_clear(&page, 1);
  for (int i = 0; i < 10; ++i) form_place_field(&page, field(i, i, 0, i < 5));
  if (form_save("ADR", &page, formNew, nullptr) != 0 || form_load("ADR", &page, 1) != 0) return 1;
  AddressArray a;
  if (array_open(&a, "ADR", &page, arrayWrite) != 0) return 1;
  FILE* text = std::fopen("rows.txt", "w");
  for (int r = 0; r < n; ++r) {
    for (int i = 0; i < 10; ++i) {
      FormField& f = page.fields[i];
      if (i == 0) std::snprintf(f.value, sizeof f.value, "%s-%d-%d", r == n - 1 ? "ZZLAST" : "name", r, r % 3);
      else std::snprintf(f.value, sizeof f.value, "v%d-%d", i, r);
      f.value[f.length] = 0;
      std::fprintf(text, "%s%c", f.value, i == 9 ? '\n' : '\t');
    }
    if (rec_append(&a, &page) != 0) return 1;
  }
  std::fclose(text);
  if (array_close(&a) != 0) return 1;
  // The output of the transfer: the fields in reverse order, one more.
  static FormPage out;
  form_clear(&out, 1);
  for (int i = 0; i < 10; ++i) form_place_field(&out, field(9 - i, i, 0, 9 - i < 5));
  FormField extra = field(0, 10, 0, 0);
  std::snprintf(extra.name, sizeof extra.name, "EXTRA");
  form_place_field(&out, extra);
  return form_save("ADR2", &out, formNew, nullptr) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_addr_operations make|search-last|search-none|transfer|list N DIR\n");
    return 2;
  }
  std::string op = argv[1];
  int n = std::atoi(argv[2]);
  char drives[4200];
  std::snprintf(drives, sizeof drives, "C=%s", argv[3]);
  setenv("TARVEL_DRIVES", drives, 1);
  if (chdir(argv[3]) != 0) return 2;
  dos_init();
  if (op == "make") return make(n);

  kbd_script_start();
  char program[] = "TR-ADDR.EXE", name[] = "ADR";
  char* args[] = {program, name, nullptr};
  if (addrStart(2, args) != 0) return 1;
  auto t0 = std::chrono::steady_clock::now();
  if (op == "search-last" || op == "search-none") {
    kbd_script_push(KEY_F1);
    keysTyped(op == "search-last" ? "ZZ*" : "QQ*");
    kbd_script_push(KEY_ESC);
    kbd_script_push(KEY_F2);
    if (op == "search-none") kbd_script_push(' ');  // the message
    kbd_script_push(KEY_ESC);
    maintain();
  } else if (op == "transfer") {
    kbd_script_push(KEY_ENTER);
    for (int i = 0; i < 3; ++i) kbd_script_push(KEY_DEL);
    keysTyped("ADR2");
    kbd_script_push(KEY_ENTER);
    keysTyped("\x84");  // "Д" to "Продолжать"
    transfer();
  } else if (op == "list") {
    kbd_script_push(KEY_ENTER);  // 55 lines, 127 positions
    kbd_script_push(KEY_DEL);
    keysTyped("*-0");
    kbd_script_push(KEY_ENTER);
    kbd_script_push(KEY_DOWN);  // "конец" for F0
    kbd_script_push(KEY_ENTER);
    kbd_script_push(KEY_DOWN);  // and for the fields after it
    kbd_script_push(KEY_DOWN);
    kbd_script_push(KEY_ENTER);
    kbd_script_push(KEY_F1);
    print_list();
  } else {
    return 2;
  }
  std::printf("%.4f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  return 0;
}
