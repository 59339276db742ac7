// Syncing files and directories to the disk, and the backup copy.
#include "lib/dos_durable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lib/dos.h"
#include "lib/dos_paths.h"

namespace {

// EINVAL: a file system without fsync, which has nothing to flush.
int flush(int fd) { return fsync(fd) == 0 || errno == EINVAL ? 0 : DOS_EWRITE; }

}  // namespace

int dos_sync_directory(const char* dir_host, int drive) {
  if (drive == dos_failing_dirsync_drive) return DOS_EWRITE;
  int fd = open(dir_host, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;  // a directory that cannot be opened cannot be flushed either
  int rc = flush(fd);
  close(fd);
  return rc;
}

int dos_sync(int handle) {
  int drive = dos_handle_drive(handle);
  if (drive < 0) return drive;
  if (drive == dos_failing_sync_drive) return DOS_EWRITE;
  return flush(handle);
}

int dos_sync_file(const char* name) {
  DosResolved r;
  int rc = dos_resolve(name, &r);
  if (rc < 0) return rc;
  if (r.names_dir || !r.last_valid || !r.exists) return DOS_ENOFILE;
  if (!S_ISREG(r.st.st_mode)) return DOS_EACCES;
  if (r.drive == dos_failing_sync_drive) return DOS_EWRITE;
  int fd = open(r.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return dos_from_errno(DOS_EACCES);
  rc = flush(fd);
  close(fd);
  if (rc < 0) return rc;
  return dos_sync_directory(r.dir_host.c_str(), r.drive);
}

int dos_keep_backup(const char* name, const char* bak) {
  DosResolved r;
  int rc = dos_resolve(name, &r);
  if (rc < 0) return rc;
  if (r.names_dir || !r.last_valid || !r.exists) return DOS_ENOFILE;
  if (!S_ISREG(r.st.st_mode)) return DOS_EACCES;
  char bakHost[dosHostPathSize];
  if ((rc = dos_entry_path(bak, bakHost, sizeof bakHost, nullptr)) != 0) return rc;
  // The old backup goes as an entry: a link there is removed, never followed.
  struct stat st;
  if (lstat(bakHost, &st) == 0) {
    if (S_ISDIR(st.st_mode)) return DOS_EACCES;
    if (unlink(bakHost) != 0) return dos_from_errno(DOS_EACCES);
  }
  if (link(r.host.c_str(), bakHost) == 0) return 0;

  // No hard links here (another file system's rule): a copy, through the
  // layer so that its faults apply.
  int in = dos_open(name, DOS_READ);
  if (in < 0) return in;
  int out = dos_create(bak, 0);
  if (out < 0) {
    dos_close(in);
    return out;
  }
  rc = dos_copy_handle(in, out);
  dos_close(in);
  int closed = dos_close(out);
  if (rc == 0) rc = closed;
  if (rc != 0) {
    dos_delete(bak);
    return rc;
  }
  chmod(bakHost, r.st.st_mode & 07777);  // the copy is the backup already; its mode is a courtesy
  return 0;
}
