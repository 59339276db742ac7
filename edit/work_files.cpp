// The work files: lock, private creation, deletion on every way out, and the
// steps of a safe replace that the DOS layer does not offer (a rename that
// replaces, fsync, permission bits, hard links).
#include "edit/work_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "lib/chars.h"
#include "lib/dos.h"

namespace {

constexpr int hostPathSize = 4096;

const char* const names[workSlotCount] = {"down.$$$", "up.$$$", "out.$$$", "lock.$$$"};

// Paths prepared while the slot is live; the signal path only reads them.
char hostPaths[workSlotCount][hostPathSize];
volatile sig_atomic_t armed[workSlotCount];
int lockFd = -1;

int hostPath(const char* name, char* out) {
  return dos_host_path(name, out, hostPathSize) < 0 ? -1 : 0;
}

// A work file's host path through its directory: the name itself may be a
// planted link that the DOS layer refuses to resolve.
int workHostPath(int slot, char* out) {
  if (hostPath(".", out) < 0) return -1;
  size_t n = std::strlen(out);
  if (n + 2 + std::strlen(names[slot]) >= static_cast<size_t>(hostPathSize)) return -1;
  if (n == 0 || out[n - 1] != '/') out[n++] = '/';
  std::strcpy(out + n, names[slot]);
  return 0;
}

mode_t usualMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The directory part of a host path, for fsync after a rename.
void syncDirectoryOf(const char* host) {
  char dir[hostPathSize];
  std::strncpy(dir, host, sizeof dir - 1);
  dir[sizeof dir - 1] = 0;
  char* slash = std::strrchr(dir, '/');
  if (slash == dir) slash[1] = 0;
  else if (slash) *slash = 0;
  else std::strcpy(dir, ".");
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// The directory too when the file keeps its name; a file about to be renamed
// needs only its contents, the rename's directory is flushed after it.
int syncHost(const char* host, bool withDirectory = true) {
  int fd = open(host, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  int r = fsync(fd);
  close(fd);
  if (r != 0 && errno != EINVAL) return -1;  // EINVAL: a file system without fsync
  if (withDirectory) syncDirectoryOf(host);
  return 0;
}

// Copies a file through the DOS layer (so its write faults apply); 0 or -1.
int copyFile(const char* from, const char* to, bool createNew) {
  int in = dos_open(from, DOS_READ);
  if (in < 0) return -1;
  int out = createNew ? dos_create_new(to) : dos_create(to, 0);
  if (out < 0) {
    dos_close(in);
    return -1;
  }
  char piece[8192];
  int result = 0;
  for (;;) {
    int got = dos_read(in, piece, sizeof piece);
    if (got < 0) { result = -1; break; }
    if (got == 0) break;
    if (dos_write(out, piece, got) != got) { result = -1; break; }
  }
  dos_close(in);
  if (dos_close(out) < 0) result = -1;
  if (result < 0) dos_delete(to);
  return result;
}

}  // namespace

const char* workName(int slot) { return names[slot]; }

int workLock() {
  char host[hostPathSize];
  if (workHostPath(workLockFile, host) < 0) return -2;
  // A lock file replaced between open and flock (a finishing editor deletes
  // it) would protect nothing: take it again until path and lock agree.
  for (int attempt = 0; attempt < 5; ++attempt) {
    int fd = open(host, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -2;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int e = errno;
      close(fd);
      return e == EWOULDBLOCK ? -1 : -2;
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && lstat(host, &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      lockFd = fd;
      std::memcpy(hostPaths[workLockFile], host, sizeof host);
      std::atomic_signal_fence(std::memory_order_release);  // the path before the flag, for the handler
      armed[workLockFile] = 1;
      return 0;
    }
    close(fd);
  }
  return -2;
}

void workUnlock() {
  if (armed[workLockFile]) {
    armed[workLockFile] = 0;
    unlink(hostPaths[workLockFile]);
  }
  if (lockFd >= 0) {
    close(lockFd);
    lockFd = -1;
  }
}

int workCreate(int slot, bool private_) {
  char host[hostPathSize];
  if (workHostPath(slot, host) < 0) return DOS_ENOPATH;
  // A leftover of a crashed editor (or a planted link) goes first; unlink
  // removes a link itself, never its target.
  struct stat st;
  if (lstat(host, &st) == 0) {
    if (S_ISDIR(st.st_mode) || unlink(host) != 0) return DOS_EACCES;
  }
  int fd = open(host, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                private_ ? 0600 : usualMode());
  if (fd < 0) return errno == ENOSPC || errno == EDQUOT ? DOS_EWRITE : DOS_EACCES;
  struct stat made;
  int ok = fstat(fd, &made);
  close(fd);
  std::memcpy(hostPaths[slot], host, sizeof host);
  std::atomic_signal_fence(std::memory_order_release);  // the path before the flag, for the handler
  armed[slot] = 1;
  if (ok != 0) return DOS_EACCES;
  int handle = dos_open(names[slot], DOS_READWRITE);
  if (handle < 0) return handle;
  dev_t dev;
  ino_t ino;
  if (dos_handle_identity(handle, &dev, &ino) < 0 || dev != made.st_dev || ino != made.st_ino) {
    dos_close(handle);
    return DOS_EACCES;
  }
  return handle;
}

void workDelete(int slot) {
  if (!armed[slot]) return;
  armed[slot] = 0;
  unlink(hostPaths[slot]);
}

void workKeep(int slot) { armed[slot] = 0; }

void workDeleteFromSignal() {
  for (int slot = 0; slot < workSlotCount; ++slot) {
    if (armed[slot]) {
      armed[slot] = 0;
      unlink(hostPaths[slot]);
    }
  }
}

bool sameFileName(const char* a, const char* b) {
  dev_t da, db;
  ino_t ia, ib;
  if (dos_identity(a, &da, &ia) == 0 && dos_identity(b, &db, &ib) == 0)
    return da == db && ia == ib;
  char fa[hostPathSize], fb[hostPathSize];
  if (dos_full_name(a, fa, sizeof fa) < 0 || dos_full_name(b, fb, sizeof fb) < 0) return false;
  size_t i = 0;
  for (; fa[i] && fb[i]; ++i) {
    char ca = fa[i] == '/' ? '\\' : fa[i];
    char cb = fb[i] == '/' ? '\\' : fb[i];
    if (to_upper(static_cast<uint8_t>(ca)) != to_upper(static_cast<uint8_t>(cb))) return false;
  }
  return fa[i] == fb[i];
}

bool isWorkFileName(const char* name) {
  for (int slot = 0; slot < workSlotCount; ++slot)
    if (sameFileName(name, names[slot])) return true;
  return false;
}

void workStartWriteback(int slot, long from, long length) {
#ifdef __linux__
  if (!armed[slot]) return;
  int fd = open(hostPaths[slot], O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  sync_file_range(fd, from, length, SYNC_FILE_RANGE_WRITE);  // a hint: its result changes nothing
  close(fd);
#else
  (void)slot, (void)from, (void)length;
#endif
}

int syncFile(const char* name) {
  char host[hostPathSize];
  if (hostPath(name, host) < 0) return -1;
  return syncHost(host);
}

int syncFileContents(const char* name) {
  char host[hostPathSize];
  if (hostPath(name, host) < 0) return -1;
  return syncHost(host, false);
}

int replaceFile(const char* from, const char* to) {
  char hostFrom[hostPathSize], hostTo[hostPathSize];
  if (hostPath(from, hostFrom) < 0 || hostPath(to, hostTo) < 0) return -1;
  struct stat st;
  mode_t mode = stat(hostTo, &st) == 0 ? (st.st_mode & 07777) : usualMode();
  if (chmod(hostFrom, mode) != 0) return -1;
  if (rename(hostFrom, hostTo) == 0) {
    syncDirectoryOf(hostTo);
    return 0;
  }
  if (errno != EXDEV) return -1;

  // Another file system: a full copy beside the output, then the same rename.
  char temp[hostPathSize];
  std::strncpy(temp, to, sizeof temp - 16);
  temp[sizeof temp - 16] = 0;
  char* cut = temp;
  for (char* p = temp; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') cut = p + 1;
  std::strcpy(cut, "TR-EDIT.$$$");
  dos_delete(temp);
  if (copyFile(from, temp, true) < 0) return -1;
  char hostTemp[hostPathSize];
  if (hostPath(temp, hostTemp) < 0 || syncHost(hostTemp) < 0 || chmod(hostTemp, mode) != 0 ||
      rename(hostTemp, hostTo) != 0) {
    dos_delete(temp);
    return -1;
  }
  syncDirectoryOf(hostTo);
  dos_delete(from);
  return 0;
}

int keepBackup(const char* name, const char* bak) {
  char hostName[hostPathSize], hostBak[hostPathSize];
  if (hostPath(name, hostName) < 0 || hostPath(bak, hostBak) < 0) return -1;
  struct stat st;
  if (lstat(hostBak, &st) == 0 && unlink(hostBak) != 0) return -1;
  if (link(hostName, hostBak) == 0) return 0;
  if (copyFile(name, bak, false) < 0) return -1;
  if (stat(hostName, &st) == 0) chmod(hostBak, st.st_mode & 07777);
  return 0;
}
