// TR-ARCH over generated catalogues, its library run in process with the
// screen headless and the keys scripted, as the user works it:
//   bench_arch_bench generate N DIR        DIR/CAT with N entries (1 % by the author
//                                    in DIR/AUTHOR), DIR/DOCS/ empty
//   bench_arch_bench documents M KB DIR    M documents of about KB kilobytes in
//                                    DIR/DOCS/ (the text of DIR/NEEDLE in 1 %)
//                                    and their catalogue DIR/TEXTCAT
//   bench_arch_bench browse DIR            DIR/CAT opened: milliseconds for opening
//                                    with its first page, PgDn from the first
//                                    page, PgDn onto the last, the author
//                                    search, then the entries found and the
//                                    peak memory in KB
//   bench_arch_bench text DIR              the text search over DIR/TEXTCAT:
//                                    milliseconds and the entries found
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arch/archive.h"
#include "lib/dos.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "lib/text.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

const char* author() { return "Иванов"_t; }
const char* needle() { return "искомое слово"_t; }

// A field: text, NUL when `nul`, blanks after.
void put(char* field, int size, const char* text, bool nul) {
  std::memset(field, ' ', static_cast<size_t>(size));
  int n = static_cast<int>(strnlen(text, static_cast<size_t>(size)));
  std::memcpy(field, text, static_cast<size_t>(n));
  if (nul && n < size) field[n] = 0;
}

void header(std::FILE* f, long count) {
  char h[catHeaderSize];
  cat_header_bytes(count, h);
  std::fwrite(h, 1, sizeof h, f);
}

CatEntry makeEntry(const char* dir, const char* name, const char* who, long i) {
  CatEntry e;
  cat_blank(&e);
  put(e.label, sizeof e.label, "", true);
  put(e.drive, sizeof e.drive, "C:", true);
  put(e.dir, sizeof e.dir, dir, true);
  put(e.file_name, sizeof e.file_name, name, true);
  put(e.file_ext, sizeof e.file_ext, ".DOC", true);
  char text[48];
  std::snprintf(text, sizeof text, "Document %ld", i);
  put(e.doc_name, sizeof e.doc_name, text, false);
  put(e.author, sizeof e.author, who, false);
  std::snprintf(text, sizeof text, "KEY%ld", i % 97);
  put(e.keys, 10, text, false);
  std::snprintf(text, sizeof text, "%02ld%02ld%02ld", (80 + i % 40) % 100, 1 + i % 12, 1 + i % 28);
  put(e.date, sizeof e.date, text, false);
  return e;
}

int generate(long n, const std::string& dir) {
  mkdir((dir + "/DOCS").c_str(), 0755);
  std::FILE* f = std::fopen((dir + "/CAT").c_str(), "wb");
  if (!f) return 1;
  header(f, n);
  for (long i = 0; i < n; ++i) {
    char who[24];
    std::snprintf(who, sizeof who, "Petrov%ld", i % 1000);
    CatEntry e = makeEntry("\\", "X", i % 100 == 0 ? author() : who, i);
    std::fwrite(&e, 1, sizeof e, f);
  }
  std::FILE* a = std::fopen((dir + "/AUTHOR").c_str(), "wb");
  if (!a) return 1;
  std::fprintf(a, "%s\n", author());
  return std::fclose(a) == 0 && std::fclose(f) == 0 ? 0 : 1;
}

int documents(long m, long kb, const std::string& dir) {
  mkdir((dir + "/DOCS").c_str(), 0755);
  std::FILE* cat = std::fopen((dir + "/TEXTCAT").c_str(), "wb");
  if (!cat) return 1;
  header(cat, m);
  std::string line = "Строка текста документа для поиска по архиву, обычная длина строки.\r\n"_t;
  for (long i = 0; i < m; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "D%d", static_cast<int>(i % 10000000));
    std::FILE* d = std::fopen((dir + "/DOCS/" + name + ".DOC").c_str(), "wb");
    if (!d) return 1;
    std::fputs(".01240\r\n.04Document\r\n", d);
    long lines = kb * 1024 / static_cast<long>(line.size());
    for (long l = 0; l < lines; ++l) {
      // The text in 1 % of them, near the end.
      if (i % 100 == 7 && l == lines - 3) std::fprintf(d, "%s\r\n", needle());
      std::fwrite(line.data(), 1, line.size(), d);
    }
    std::fputc(0x1A, d);
    if (std::fclose(d) != 0) return 1;
    CatEntry e = makeEntry("\\DOCS\\", name, "Petrov", i);
    std::fwrite(&e, 1, sizeof e, cat);
  }
  std::FILE* nf = std::fopen((dir + "/NEEDLE").c_str(), "wb");
  if (!nf) return 1;
  std::fprintf(nf, "%s\n", needle());
  return std::fclose(nf) == 0 && std::fclose(cat) == 0 ? 0 : 1;
}

void typeText(const char* text) {
  for (const char* p = text; *p; ++p) kbd_script_push(key_for_char(static_cast<uint8_t>(*p)));
}

// TR-ARCH's start up to its list, on the catalogue `name` in `dir`.
int start(const std::string& dir) {
  setenv("TARVEL_DRIVES", ("C=" + dir).c_str(), 1);
  if (chdir(dir.c_str()) != 0) return 1;
  kbd_script_start();
  dos_init();
  config_start_arch(nullptr, nullptr, &arch.block);
  scr_init();
  arch.catalogue = Catalogue{};
  for (Catalogue& w : arch.work) w = Catalogue{};
  return 0;
}

int openList(const char* name) {
  if (cat_open(name, &arch.catalogue) != 0) return 1;
  std::snprintf(arch.name, sizeof arch.name, "%s", name);
  if (cat_open_work("w1", &arch.work[0]) != 0 || cat_open_work("w2", &arch.work[1]) != 0) return 1;
  arch.main = ListView{&arch.catalogue, 1, 3, 0};
  list_show(&arch.main, helpMain);
  return 0;
}

// One criterion of search mode: F-key, the text, Enter; then Ctrl+C in a
// date field ends the program with the result list still on the screen.
// Returns the count that list shows.
long searchOnce(uint16_t key, const char* text) {
  kbd_script_push(key);
  typeText(text);
  kbd_script_push(KEY_ENTER);
  kbd_script_push(KEY_F6);
  kbd_script_push(key_for_char(3));
  static std::jmp_buf trap;
  platform_exit_trap = &trap;
  if (setjmp(trap) == 0) search_mode();
  platform_exit_trap = nullptr;
  long count = 0;
  for (int c = 24 + 19; c < 64 && (scr.line[0][c] & 0xFF) >= '0' && (scr.line[0][c] & 0xFF) <= '9'; ++c)
    count = count * 10 + ((scr.line[0][c] & 0xFF) - '0');
  return count;
}

int browse(const std::string& dir) {
  if (start(dir) != 0) return 1;
  auto t0 = Clock::now();
  if (openList("CAT") != 0) return 1;
  auto t1 = Clock::now();
  list_move(&arch.main, helpMain, KEY_PGDN);
  auto t2 = Clock::now();
  long pages = (arch.catalogue.count + catPageSize - 1) / catPageSize;
  arch.main.page = pages > 1 ? pages - 1 : 1;
  auto t3 = Clock::now();
  list_move(&arch.main, helpMain, KEY_PGDN);
  auto t4 = Clock::now();
  // The page shown is kept; search starts from the catalogue.
  arch.main.page = 1;
  auto t5 = Clock::now();
  long found = searchOnce(KEY_F2, author());
  auto t6 = Clock::now();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("%.3f %.3f %.3f %.1f %ld %ld\n", ms(t0, t1), ms(t1, t2), ms(t3, t4), ms(t5, t6), found, ru.ru_maxrss);
  return 0;
}

int text(const std::string& dir) {
  if (start(dir) != 0) return 1;
  if (openList("TEXTCAT") != 0) return 1;
  auto t0 = Clock::now();
  long found = searchOnce(KEY_F8, needle());
  auto t1 = Clock::now();
  std::printf("%.1f %ld\n", ms(t0, t1), found);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (argc == 4 && mode == "generate") return generate(std::atol(argv[2]), argv[3]);
  if (argc == 5 && mode == "documents") return documents(std::atol(argv[2]), std::atol(argv[3]), argv[4]);
  if (argc == 3 && mode == "browse") return browse(argv[2]);
  if (argc == 3 && mode == "text") return text(argv[2]);
  std::fputs("usage: bench_arch_bench generate N DIR | documents M KB DIR | browse DIR | text DIR\n", stderr);
  return 2;
}
