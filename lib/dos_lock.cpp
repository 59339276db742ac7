// The directory lock: an flock on a lock file, which ends with its process,
// so a crashed program leaves the file at most, never a lock in force.
#include "lib/dos_durable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "lib/dos.h"
#include "lib/dos_paths.h"

int dos_lock(const char* name, DosLock* lock) {
  char host[dosHostPathSize];
  int rc = dos_entry_path(name, host, sizeof host, nullptr);
  if (rc < 0) return rc;
  // A lock file replaced between open and flock (a finishing program deletes
  // it) would protect nothing: take it again until path and lock agree.
  for (int attempt = 0; attempt < 5; ++attempt) {
    int fd = open(host, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return dos_from_errno(DOS_EACCES);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int e = errno;
      close(fd);
      return e == EWOULDBLOCK ? DOS_ELOCKED : DOS_EACCES;
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && lstat(host, &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      int work = dos_work_register(host);
      if (work < 0) {
        close(fd);
        return DOS_EMFILE;
      }
      lock->fd = fd;
      lock->work = work;
      return 0;
    }
    close(fd);
  }
  return DOS_EACCES;
}

void dos_unlock(DosLock* lock) {
  if (lock->work >= 0) dos_work_delete(lock->work);  // the file goes before the lock is released
  lock->work = -1;
  if (lock->fd >= 0) close(lock->fd);
  lock->fd = -1;
}

int dos_lock_handle(int handle, bool exclusive) {
  int drive = dos_handle_drive(handle);
  if (drive < 0) return drive;
  if (flock(handle, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return 0;
  return errno == EWOULDBLOCK ? DOS_ELOCKED : DOS_EACCES;
}
