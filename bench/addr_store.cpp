// The address-array store: append N records of a ten-field form, then read
// them all back. Prints "append_seconds read_seconds". Usage: bench_addr_store N DIR
// Built by bench/addr_store.sh against the store's library (the benchmarks'
// own build links no address library).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "addr/address_form.h"
#include "addr/address_records.h"
#include "lib/dos.h"

namespace {

// steady_clock never runs backwards, so a change of the system time can't spoil a measurement.
double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_addr_store N DIR\n");
    return 2;
  }
  int n = std::atoi(argv[1]);
  char drives[4200];
  std::snprintf(drives, sizeof drives, "C=%s", argv[2]);
  setenv("TARVEL_DRIVES", drives, 1);
  if (chdir(argv[2]) != 0) return 2;
  dos_init();

  static FormPage page;
  form_clear(&page, 1);
  const int lengths[10] = {20, 15, 10, 8, 6, 30, 25, 9, 12, 40};
  for (int i = 0; i < 10; ++i) {
    FormField f;
    std::memset(&f, 0, sizeof f);
    std::snprintf(f.name, sizeof f.name, "F%d", i);
    f.kind = i == 7 ? fieldNumber : fieldText;
    f.key = i < 5;
    f.length = lengths[i];
    f.screenLen = 5;
    f.line = i;
    form_place_field(&page, f);
  }
  // The form is loaded back after saving, so the array is opened on the page as form_load leaves
  // it.
  if (form_save("BENCH", &page, formNew, nullptr) != 0 || form_load("BENCH", &page, 1) != 0) return 1;

  // Opening and closing the array count towards the time, here and in the read below.
  auto t0 = std::chrono::steady_clock::now();
  AddressArray a;
  if (array_open(&a, "BENCH", &page, arrayWrite) != 0) return 1;
  for (int r = 0; r < n; ++r) {
    for (int i = 0; i < 10; ++i) {
      FormField& f = page.fields[i];
      // The text is cut to length - 6 and the number has at most 5 digits, so the value fits:
      // length 20 gives 14 characters, as in "value-of-the-f42", and length 6 the number alone.
      std::snprintf(f.value, sizeof f.value, "%.*s%d", f.length > 6 ? f.length - 6 : 0, "value-of-the-field-for-record-",
                    r % 100000);
      f.value[f.length] = 0;
    }
    if (rec_append(&a, &page) != 0) return 1;
  }
  if (array_close(&a) != 0) return 1;
  double append = since(t0);

  t0 = std::chrono::steady_clock::now();
  if (array_open(&a, "BENCH", &page, arrayRead) != 0) return 1;
  long bytes = 0;
  while (!rec_at_end(&a)) {
    if (rec_read(&a, &page) != 0) return 1;
    // Adds up the last field's lengths for the third number printed: 30 characters and one digit
    // in each of the first ten records make 310.
    bytes += static_cast<long>(std::strlen(page.fields[9].value));
  }
  array_close(&a);
  double read = since(t0);
  std::printf("%.4f %.4f %ld\n", append, read, bytes);
  return 0;
}
