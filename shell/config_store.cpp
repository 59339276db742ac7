// Storing the block into TARMENU.EXE. The shell runs while the set-up program
// stores, and a running program file cannot be opened for writing, so a patched
// copy is written beside it (same mode, synced) and renamed over it: the
// original stays whole on every failure, and a crash leaves the old or the new
// file, never a mixture. The copy and its sync need the host file, so this
// part works on the host path that the DOS layer resolves.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/dos.h"
#include "lib/text.h"
#include "shell/config_block.h"

namespace {

StoreFault injected = STORE_FAULT_NONE;

uint8_t head[CONFIG_FIND_LIMIT];
uint8_t chunk[65536];

int write_all(int fd, const uint8_t* p, long n) {
  if (injected == STORE_FAULT_WRITE) {
    errno = ENOSPC;
    return -1;
  }
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return -1;
    p += w;
    n -= w;
  }
  return 0;
}

// Reads up to count bytes; fewer only at the end of the file.
int read_up_to(int handle, uint8_t* p, int count) {
  int done = 0;
  while (done < count) {
    int n = dos_read(handle, p + done, count - done);
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

// The first position of the 8 marker bytes lying wholly within the bytes read.
long find_marker(const uint8_t* bytes, int count, const char* marker) {
  for (int i = 0; i + CONFIG_MARKER_SIZE <= count; ++i)
    if (bytes[i] == static_cast<uint8_t>(marker[0]) && std::memcmp(bytes + i + 1, marker + 1, CONFIG_MARKER_SIZE - 1) == 0)
      return i;
  return -1;
}

// Writes the copy of the source (open at its start) with the block at `at`.
int write_patched_copy(int source, int out, long length, long at, const ConfigBlock* block) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(block);
  long pos = 0;
  while (pos < length) {
    int want = static_cast<int>(length - pos < static_cast<long>(sizeof chunk) ? length - pos : sizeof chunk);
    int n = read_up_to(source, chunk, want);
    if (n != want) return STORE_READ_ERROR;
    long lo = at > pos ? at : pos;
    long hi = at + CONFIG_SIZE < pos + n ? at + CONFIG_SIZE : pos + n;
    if (lo < hi) std::memcpy(chunk + (lo - pos), bytes + (lo - at), hi - lo);
    if (write_all(out, chunk, n) != 0) return STORE_WRITE_ERROR;
    pos += n;
  }
  return STORE_OK;
}

void sync_directory(const char* dir) {
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename has been made; a failed directory sync cannot be undone, only
  // makes the new name less durable, so it is not reported as a failed store.
  fsync(fd);
  close(fd);
}

int store_into(const char* name, const ConfigBlock* block) {
  char host[PATH_MAX];
  char real[PATH_MAX];
  if (dos_host_path(name, host, sizeof host) < 0 || realpath(host, real) == nullptr) return STORE_CANNOT_OPEN;
  struct stat st;
  // Opening for reading and writing is what the store needs: a read-only file
  // (DOS attribute: no owner write bit) is refused, whoever runs the program.
  if (stat(real, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0 ||
      access(real, R_OK | W_OK) != 0)
    return STORE_CANNOT_OPEN;
  int source = dos_open(name, DOS_READ);
  if (source < 0) return STORE_CANNOT_OPEN;

  int got = read_up_to(source, head, CONFIG_FIND_LIMIT);
  if (got <= 0) {
    dos_close(source);
    return STORE_READ_ERROR;
  }
  // Any other marker could match stray bytes of the program and be written there.
  long at = config_has_marker(*block) ? find_marker(head, got, block->marker) : -1;
  long length = static_cast<long>(st.st_size);
  // A block reaching past the end would change the file's length: not a program file of ours.
  if (at < 0 || at + CONFIG_SIZE > length) {
    dos_close(source);
    return STORE_CORRUPT;
  }
  if (dos_seek(source, 0, DOS_SEEK_SET) != 0) {
    dos_close(source);
    return STORE_SEEK_ERROR;
  }

  char dir[PATH_MAX];
  std::strcpy(dir, real);
  char* slash = std::strrchr(dir, '/');
  if (slash == dir)
    dir[1] = '\0';
  else
    *slash = '\0';
  char temp[PATH_MAX + 32];
  std::snprintf(temp, sizeof temp, "%s/.TARMENU.XXXXXX", std::strcmp(dir, "/") == 0 ? "" : dir);
  int out = injected == STORE_FAULT_CREATE ? -1 : mkostemp(temp, O_CLOEXEC);
  if (out < 0) {
    dos_close(source);
    return STORE_WRITE_ERROR;
  }
  int result = fchmod(out, st.st_mode & 07777) == 0 ? STORE_OK : STORE_WRITE_ERROR;
  if (result == STORE_OK) {
    if (fchown(out, st.st_uid, st.st_gid) != 0) {
      // Only the owner's own store is possible without privileges; the mode is what matters.
    }
    result = write_patched_copy(source, out, length, at, block);
  }
  dos_close(source);
  if (result == STORE_OK && (injected == STORE_FAULT_SYNC || fsync(out) != 0)) result = STORE_WRITE_ERROR;
  if (close(out) != 0 && result == STORE_OK) result = STORE_WRITE_ERROR;
  if (result == STORE_OK && (injected == STORE_FAULT_RENAME || rename(temp, real) != 0)) result = STORE_WRITE_ERROR;
  if (result != STORE_OK) {
    unlink(temp);
    return result;
  }
  sync_directory(dir);
  return STORE_OK;
}

}  // namespace

void store_inject_fault(StoreFault fault) { injected = fault; }

void store_file_name(const ConfigBlock* block, char* out, int out_size) {
  if (config_file_in_dir(block->programDir, "TARMENU.EXE", out, out_size) != 0 && out_size > 0) out[0] = '\0';
}

int store_block_in_program_file(const ConfigBlock* block) {
  char name[CONFIG_PATH_SIZE + 16];
  store_file_name(block, name, sizeof name);
  if (name[0] == '\0') return STORE_CANNOT_OPEN;
  return store_into(name, block);
}

const char* store_text(int result) {
  switch (result) {
    case STORE_OK: return "";
    case STORE_CANNOT_OPEN: return "Нельзя открыть файл: "_t;
    case STORE_READ_ERROR: return "Ошибка чтения!"_t;
    case STORE_CORRUPT: return "Испорченный файл TARMENU.EXE!"_t;
    case STORE_SEEK_ERROR: return "Физическая ошибка!"_t;
    default: return "Ошибка записи!"_t;
  }
}

void store_message(int result, const ConfigBlock* block, char* out, int out_size) {
  if (out_size <= 0) return;
  if (result != STORE_CANNOT_OPEN) {
    std::snprintf(out, out_size, "%s", store_text(result));
    return;
  }
  char name[CONFIG_PATH_SIZE + 16];
  store_file_name(block, name, sizeof name);
  std::snprintf(out, out_size, "\x01%s\x02%s!\x01", store_text(result), name);
}
