// Private work files: created without following links, remembered by host
// path in a registry that a signal handler may walk with unlink alone.
#include "lib/dos_durable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "lib/dos.h"
#include "lib/dos_paths.h"
#include "lib/platform.h"

namespace {

// Paths prepared while an entry is live; the signal path only reads them.
char hostPaths[dosWorkFileCount][dosHostPathSize];
volatile sig_atomic_t armed[dosWorkFileCount];
bool cleanupRegistered = false;

mode_t usualMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool validEntry(int work) { return work >= 0 && work < dosWorkFileCount; }

}  // namespace

int dos_work_register(const char* host) {
  size_t n = std::strlen(host);
  if (n >= dosHostPathSize) return -1;
  for (int work = 0; work < dosWorkFileCount; ++work) {
    if (armed[work]) continue;
    std::memcpy(hostPaths[work], host, n + 1);
    std::atomic_signal_fence(std::memory_order_release);  // the path before the flag, for the handler
    armed[work] = 1;
    if (!cleanupRegistered) {
      cleanupRegistered = true;
      platform_set_signal_cleanup(dos_work_delete_from_signal);
    }
    return work;
  }
  return -1;
}

const char* dos_work_host(int work) { return validEntry(work) && armed[work] ? hostPaths[work] : ""; }

int dos_entry_path(const char* name, char* out, int out_size, int* drive) {
  // The directory part keeps its separator: "SUB\" + "." names SUB, "C:" + "." C's current directory.
  size_t cut = 0;
  for (size_t i = 0; name[i]; ++i)
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':') cut = i + 1;
  const char* last = name + cut;
  if (!dos_part_ok(last, false)) return DOS_ENOPATH;
  char dir[dosHostPathSize];
  if (cut + 2 > sizeof dir) return DOS_ENOPATH;
  std::memcpy(dir, name, cut);
  std::strcpy(dir + cut, ".");
  DosResolved r;
  int rc = dos_resolve(dir, &r);
  if (rc < 0) return rc;
  if (!r.exists || !S_ISDIR(r.st.st_mode)) return DOS_ENOPATH;
  size_t n = r.host.size();
  bool slash = n > 0 && r.host[n - 1] == '/';
  if (n + 1 + std::strlen(last) >= static_cast<size_t>(out_size)) return DOS_ENOMEM;
  std::memcpy(out, r.host.c_str(), n);
  if (!slash) out[n++] = '/';
  std::strcpy(out + n, last);
  if (drive) *drive = r.drive;
  return 0;
}

int dos_work_create(const char* name, bool ownerOnly, int* work) {
  char host[dosHostPathSize];
  int drive;
  int rc = dos_entry_path(name, host, sizeof host, &drive);
  if (rc < 0) return rc;
  if (drive == dos_failing_create_drive) return DOS_EWRITE;
  // A leftover of a crashed program (or a planted link) goes first; unlink
  // removes a link itself, never its target.
  struct stat st;
  if (lstat(host, &st) == 0 && (S_ISDIR(st.st_mode) || unlink(host) != 0)) return DOS_EACCES;
  int fd = open(host, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                ownerOnly ? 0600 : usualMode());
  if (fd < 0) return dos_from_errno(DOS_EACCES) == DOS_EWRITE ? DOS_EWRITE : DOS_EACCES;
  int entry = dos_work_register(host);
  if (entry < 0) {
    close(fd);
    unlink(host);
    return DOS_EMFILE;
  }
  *work = entry;
  return dos_adopt_handle(fd, drive);
}

int dos_work_adopt(const char* name, int* work) {
  char host[dosHostPathSize];
  int rc = dos_entry_path(name, host, sizeof host, nullptr);
  if (rc < 0) return rc;
  int entry = dos_work_register(host);
  if (entry < 0) return DOS_EMFILE;
  *work = entry;
  return 0;
}

void dos_work_delete(int work) {
  if (!validEntry(work) || !armed[work]) return;
  armed[work] = 0;
  unlink(hostPaths[work]);
}

void dos_work_keep(int work) {
  if (validEntry(work)) armed[work] = 0;
}

void dos_work_start_writeback(int work, long from, long length) {
#ifdef __linux__
  if (!validEntry(work) || !armed[work]) return;
  int fd = open(hostPaths[work], O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  sync_file_range(fd, from, length, SYNC_FILE_RANGE_WRITE);  // a hint: its result changes nothing
  close(fd);
#else
  (void)work, (void)from, (void)length;
#endif
}

void dos_work_delete_from_signal() {
  for (int work = 0; work < dosWorkFileCount; ++work) {
    if (armed[work]) {
      armed[work] = 0;
      unlink(hostPaths[work]);
    }
  }
}
