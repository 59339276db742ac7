// Finding the directory of TARMENU.EXE at the shell's start: the stored
// program directory, the current directory, then each PATH entry.
#include <unistd.h>

#include <cstring>

#include "lib/dos.h"
#include "shell/config_block.h"

namespace {

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Tries candidate directory d (DOS form); on success stores it in programDir.
int try_candidate(const char* d, ConfigBlock* block) {
  char name[512];
  int n = static_cast<int>(std::strlen(d));
  // "C:" names the drive's current directory, as "C:TARMENU.EXE" does.
  const char* sep = (n == 0 || d[n - 1] == '\\' || d[n - 1] == ':') ? "" : "\\";
  if (n + std::strlen(sep) + std::strlen("TARMENU.EXE") + 1 > sizeof name) return -1;
  std::strcpy(name, d);
  std::strcat(name, sep);
  std::strcat(name, "TARMENU.EXE");
  int h = dos_open(name, DOS_READ);
  if (h < 0) return -1;
  dos_close(h);

  char drive;
  const char* rest;
  if (ascii_letter(d[0]) && d[1] == ':') {
    drive = static_cast<char>(d[0] >= 'a' ? d[0] - 'a' + 'A' : d[0]);
    rest = d + 2;
  } else {
    drive = static_cast<char>('A' + dos_get_drive());
    rest = d;
  }

  char path[512];
  if (rest[0] == '\\') {
    if (std::strlen(rest) >= sizeof path) return -1;
    std::strcpy(path, rest);
  } else {
    char cwd[64];
    if (dos_get_cwd(drive - 'A' + 1, cwd) < 0) return -1;
    std::strcpy(path, "\\");
    std::strcat(path, cwd);
    if (rest[0] != '\0') {
      if (std::strlen(path) + 1 + std::strlen(rest) >= sizeof path) return -1;
      if (cwd[0] != '\0') std::strcat(path, "\\");
      std::strcat(path, rest);
    }
  }
  // A directory that does not fit the field is no candidate: it could not be stored.
  if (std::strlen(path) > CONFIG_PATH_SIZE - 1) return -1;
  config_set_dir(&block->programDir, drive, path);
  return 0;
}

// A PATH entry (a host path) as a candidate: absolute entries through the drive
// table, relative ones as DOS names relative to the current directory.
int path_entry_candidate(const char* entry, int len, char* out, int out_size) {
  char host[4096];
  if (len >= static_cast<int>(sizeof host)) return -1;
  std::memcpy(host, entry, len);
  host[len] = '\0';
  if (host[0] != '/') {
    if (len + 1 > out_size) return -1;
    for (int i = 0; i <= len; ++i) out[i] = host[i] == '/' ? '\\' : host[i];
    return 0;
  }
  bool trailing = len > 1 && host[len - 1] == '/';
  while (len > 1 && host[len - 1] == '/') host[--len] = '\0';
  if (dos_from_host(host, out, out_size) < 0) return -1;
  int n = static_cast<int>(std::strlen(out));
  if (trailing && n > 0 && out[n - 1] != '\\') {
    if (n + 2 > out_size) return -1;
    out[n] = '\\';
    out[n + 1] = '\0';
  }
  return 0;
}

}  // namespace

int locate_program_dir(ConfigBlock* block) {
  char stored[CONFIG_PATH_SIZE + 2];
  if (block->programDir.drive != 0 && config_dir_name(block->programDir, stored, sizeof stored) == 0 &&
      try_candidate(stored, block) == 0)
    return 0;
  if (try_candidate("", block) == 0) return 0;

  // The whole PATH is searched: on this system it is often longer than 255.
  const char* path = dos_search_path();
  if (path != nullptr) {
    const char* p = path;
    for (;;) {
      const char* end = std::strchr(p, ':');
      int len = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
      char candidate[512];
      if (path_entry_candidate(p, len, candidate, sizeof candidate) == 0 && try_candidate(candidate, block) == 0)
        return 0;
      if (end == nullptr) break;
      p = end + 1;
    }
  }
  static const char message[] = "Нельзя найти TARMENU.EXE";
  ssize_t ignored = write(2, message, sizeof message - 1);
  (void)ignored;
  return -1;
}
