/*
 * Turns a compiled terminfo entry into strings indexed by capability. terminfo_load walks the
 * directories and hands each file it can read to terminfo_parse until one parses; terminfo_string
 * and terminfo_function_key then look up in the result. A capability that is absent, or past the
 * end of the entry's table, comes back as an empty string, so callers need no separate test.
 */
#include "lib/terminfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int magic_legacy = 0432, magic_32bit = 01036;

// Little-endian and signed: FF FF gives 65535 − 65536 = −1. Past the end it gives −2, so one test
// for a negative value covers both a short file and a missing entry.
int read_short(const std::string& f, std::size_t at) {
  if (at + 2 > f.size()) return -2;
  int v = static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1]) << 8;
  return v >= 0x8000 ? v - 0x10000 : v;
}

int read_whole(const std::string& path, std::string& out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  out.clear();
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      close(fd);
      return -1;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    if (out.size() > (1u << 20)) break;  // no description is this large
  }
  close(fd);
  return 0;
}

const std::string empty;
}  // namespace

int terminfo_parse(const std::string& f, Terminfo& out) {
  out.strings.clear();
  int magic = read_short(f, 0);
  if (magic != magic_legacy && magic != magic_32bit) return -1;
  int names = read_short(f, 2), bools = read_short(f, 4), nums = read_short(f, 6);
  int strs = read_short(f, 8), table = read_short(f, 10);
  if (names < 0 || bools < 0 || nums < 0 || strs < 0 || table < 0) return -1;
  std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(bools);
  // The numbers start at an even offset: 21 bytes of names and 38 flags end at 71, so they begin
  // at 72.
  if (at % 2) ++at;
  at += static_cast<std::size_t>(nums) * (magic == magic_32bit ? 4 : 2);
  std::size_t offsets = at, base = at + static_cast<std::size_t>(strs) * 2;
  // Checked before the loop, so the offsets and the whole string table lie inside the file.
  if (base + static_cast<std::size_t>(table) > f.size()) return -1;
  out.strings.resize(static_cast<std::size_t>(strs));
  for (int i = 0; i < strs; ++i) {
    int off = read_short(f, offsets + static_cast<std::size_t>(i) * 2);
    if (off < 0 || off >= table) continue;  // absent or cancelled
    std::size_t from = base + static_cast<std::size_t>(off), end = from;
    std::size_t limit = base + static_cast<std::size_t>(table);
    while (end < limit && f[end] != 0) ++end;
    out.strings[static_cast<std::size_t>(i)] = f.substr(from, end - from);
  }
  return 0;
}

int terminfo_load(const char* name, Terminfo& out) {
  out.strings.clear();
  if (!name || !*name || std::strchr(name, '/') || std::strstr(name, "..")) return -1;
  std::string dirs[4];
  int count = 0;
  if (const char* env = std::getenv("TERMINFO"); env && *env) dirs[count++] = env;
  for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) dirs[count++] = d;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
  std::string file;
  // An entry lies under its first letter or that letter's hex code, x/xterm or 78/xterm; a file
  // that does not parse does not end the search.
  for (int i = 0; i < count; ++i)
    for (const std::string& sub : {std::string(1, name[0]), std::string(hex)})
      if (read_whole(dirs[i] + "/" + sub + "/" + name, file) == 0 && terminfo_parse(file, out) == 0) return 0;
  return -1;
}

const std::string& terminfo_string(const Terminfo& t, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= t.strings.size()) return empty;
  return t.strings[static_cast<std::size_t>(index)];
}

const std::string& terminfo_function_key(const Terminfo& t, int n) {
  // kf10 sits between kf1 and kf2 in the table, so it needs its own case; key 5 is 68 + 5 − 2 =
  // 71.
  if (n == 1) return terminfo_string(t, ti_kf1);
  if (n >= 2 && n <= 9) return terminfo_string(t, ti_kf2 + n - 2);
  if (n == 10) return terminfo_string(t, ti_kf10);
  if (n >= 11 && n <= 63) return terminfo_string(t, ti_kf11 + n - 11);
  return empty;
}
