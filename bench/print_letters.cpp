// Serial letters through the print engine: an address array of RECORDS
// records (key fields ФАМ 20 and ГОРОД 15, data fields ИМЯ 15, УЛИЦА 20,
// ДОМ 5 and ИНДЕКС 6 as numbers), the surnames of the records r with
// r × 7919 mod 32 767 below 10 000 starting "Ив"; a one-page letter naming
// all six fields; the selection typed by a key script ("Ив*" for ФАМ, the
// town without a condition) and F2 before every letter after the first.
// "make" writes the array (ADR.frm, ADR.inx, ADR.dat), the same records as
// text (ADR.txt, tab-separated, CP866) and the letter (LETTER.TXT) into DIR;
// "print", in a process of its own so the generated data counts in no peak,
// prints to OUT.PRN there and reports "letters seconds peak-kilobytes".
// Usage: bench_print_letters make|print DIR RECORDS   (run by print_bench.sh)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/clock.h"
#include "lib/dos.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "print/address_merge.h"
#include "print/page_engine.h"
#include "print/print_config.h"
#include "print/print_run.h"

namespace {

struct Field {
  const char* name;  // CP866
  int kind, key, length;
};

const Field fields[] = {
    {"ФАМ"_t, 0, 1, 20}, {"ГОРОД"_t, 0, 1, 15}, {"ИМЯ"_t, 0, 0, 15},
    {"УЛИЦА"_t, 0, 0, 20}, {"ДОМ"_t, 1, 0, 5}, {"ИНДЕКС"_t, 1, 0, 6},
};
const int fieldCount = 6;

std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

void put(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fclose(f);
}

std::string padded(const std::string& v, int length) {
  std::string s = v.substr(0, static_cast<size_t>(length));
  s.resize(static_cast<size_t>(length), '\0');
  return s;
}

bool selected(long r) { return r * 7919 % 32767 < 10000; }

// The six values of record r, CP866.
std::vector<std::string> values(long r) {
  static const char* const towns[] = {"Москва"_t, "Тверь"_t, "Клин"_t, "Тула"_t, "Омск"_t};
  static const char* const names[] = {"Анна"_t, "Борис"_t, "Вера"_t, "Глеб"_t};
  std::string n = std::to_string(r);
  return {std::string(selected(r) ? "Ив"_t : "Пе"_t) + "анов"_t + n, towns[r % 5], names[r % 4],
          std::string("Садовая"_t) + " " + n, std::to_string(r % 200 + 1), std::to_string(100000 + r % 900000)};
}

void writeArray(const std::string& dir, long records) {
  std::string form = std::string{0, 79, 0} + le16(5) + "Label";
  int keyLength = 0, dataLength = 0;
  for (int i = 0; i < fieldCount; ++i) {
    const Field& f = fields[i];
    std::string d = padded(f.name, 15);
    d += le16(f.kind) + le16(f.key) + le16(f.length) + le16(f.length) + le16(i + 1) + std::string(14, '\0');
    form += std::string{1, static_cast<char>(i), 0} + le16(39) + d;
    (f.key ? keyLength : dataLength) += f.length;
  }
  put(dir + "/ADR.frm", form);
  std::string inx = le16(keyLength) + le16(static_cast<int>(records)), dat = le16(dataLength) + le16(static_cast<int>(records));
  std::string text;
  for (long r = 0; r < records; ++r) {
    std::vector<std::string> v = values(r);
    for (int i = 0; i < fieldCount; ++i) {
      (fields[i].key ? inx : dat) += padded(v[static_cast<size_t>(i)], fields[i].length);
      text += v[static_cast<size_t>(i)] + (i + 1 < fieldCount ? "\t" : "\n");
    }
  }
  put(dir + "/ADR.inx", inx);
  put(dir + "/ADR.dat", dat);
  put(dir + "/ADR.txt", text);
  std::string letter;
  letter += std::string("Кому: &ИМЯ& &ФАМ&"_t) + "\r\n";
  letter += std::string("Адрес: &ИНДЕКС& &ГОРОД&, &УЛИЦА&, &ДОМ&"_t) + "\r\n\r\n";
  letter += std::string("Уважаемый(ая) &ИМЯ&!"_t) + "\r\n";
  letter += std::string("Сообщаем Вам о новом порядке работы."_t) + "\r\n";
  put(dir + "/LETTER.TXT", letter);
}

void typeText(const char* cp866) {
  for (const char* p = cp866; *p; ++p) kbd_script_push(static_cast<uint8_t>(*p));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "make") != 0 && std::strcmp(argv[1], "print") != 0)) {
    std::fprintf(stderr, "usage: bench_print_letters make|print DIR RECORDS\n");
    return 2;
  }
  std::string dir = argv[2];
  long records = std::atol(argv[3]);
  if (records < 1 || records > 32767) {
    std::fprintf(stderr, "RECORDS: 1 to 32767\n");
    return 2;
  }
  if (argv[1][0] == 'm') {
    writeArray(dir, records);
    return 0;
  }
  long letters = 0;
  for (long r = 0; r < records; ++r) letters += selected(r);

  setenv("TARVEL_DRIVES", ("C=" + dir).c_str(), 1);
  dos_init();
  screen_clear_model();
  kbd_script_start();
  fake_clock_start(0);
  config_shipped(&printConfig);
  printEngineStart();
  printJob.outputKind = OUTPUT_FILE;
  printJob.contents = printJob.index = false;
  std::snprintf(printJob.documentName, sizeof printJob.documentName, "C:\\LETTER.TXT");
  std::snprintf(printJob.outputFile, sizeof printJob.outputFile, "C:\\OUT.PRN");

  // ФАМ: "Ив*", Enter, F3 (no further condition); ГОРОД joined with "и",
  // Enter on an empty value. Each F2 a thousand ticks after the last, so the
  // polls of one letter (a tick each) never take the next letter's key.
  typeText("Ив*"_t);
  kbd_script_push(KEY_ENTER);
  kbd_script_push(KEY_F3);
  kbd_script_push(KEY_F1);
  kbd_script_push(KEY_ENTER);
  for (long k = 1; k < letters; ++k) kbd_script_push_at(static_cast<uint32_t>(k) * 1000, KEY_F2);

  auto t0 = std::chrono::steady_clock::now();
  if (openMergeArray("C:\\ADR") != 0) {
    std::fprintf(stderr, "the array does not open\n");
    return 1;
  }
  int r = printRun();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (r < 0 || kbd_script_left() != 0) {
    std::fprintf(stderr, "print run failed (%d, %d keys left)\n", r, kbd_script_left());
    return 1;
  }
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  std::printf("%ld %.4f %ld\n", letters, seconds, ru.ru_maxrss);
  return 0;
}
