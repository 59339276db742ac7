// Replacing a file so that a crash leaves the old or the new one: a work
// file beside the target, synced, renamed over it, the directory synced.
#include "lib/dos_durable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/dos.h"
#include "lib/dos_paths.h"

namespace {

mode_t usualMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool copyPath(char* out, const std::string& path) {
  if (path.size() >= dosHostPathSize) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

// The target of a replacement: the file a name designates (through a link
// inside the drive), or the new entry; its directory and the mode to keep.
int targetOf(const char* name, DosReplace* r) {
  r->handle = -1;
  r->work = -1;
  r->temp[0] = 0;
  DosResolved t;
  int rc = dos_resolve(name, &t);
  if (rc < 0) return rc;
  if (t.names_dir) return t.exists ? DOS_EACCES : DOS_ENOPATH;
  if (!t.last_valid) return DOS_ENOPATH;
  r->drive = t.drive;
  r->existed = t.exists;
  if (t.exists) {
    if (!S_ISREG(t.st.st_mode) || dos_read_only(t.st) || access(t.host.c_str(), W_OK) != 0) return DOS_EACCES;
    r->mode = t.st.st_mode & 07777;
    std::string dir = t.host.substr(0, t.host.rfind('/'));
    if (!copyPath(r->target, t.host) || !copyPath(r->dir, dir.empty() ? "/" : dir)) return DOS_ENOPATH;
  } else {
    r->mode = usualMode();
    std::string entry = t.dir_host == "/" ? "/" + t.parts.back() : t.dir_host + "/" + t.parts.back();
    if (!copyPath(r->target, entry) || !copyPath(r->dir, t.dir_host)) return DOS_ENOPATH;
  }
  return 0;
}

std::string directoryOf(const char* host) {
  std::string s = host;
  size_t slash = s.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : s.substr(0, slash);
}

// Renames src over dst and syncs dst's directory. When the sync fails the
// rename is undone where it can be (an exchange, or a name that was new), so
// src holds the new contents again; *displaced tells that src now holds the
// old contents, to be deleted.
int place(const char* src, const char* dst, const char* dstDir, int drive, bool existed, bool* displaced) {
  *displaced = false;
  if (drive == dos_failing_rename_drive) return DOS_EACCES;
  bool undoable = true;
  bool exchanged = false;
  if (existed && renameat2(AT_FDCWD, src, AT_FDCWD, dst, RENAME_EXCHANGE) == 0) {
    exchanged = true;
  } else if (existed && errno != EINVAL && errno != ENOSYS && errno != ENOENT) {
    return dos_from_errno(DOS_EACCES);
  } else {
    if (rename(src, dst) != 0) return dos_from_errno(DOS_EACCES);
    undoable = !existed;  // the old contents are gone with a plain rename over them
  }
  int rc = dos_sync_directory(dstDir, drive);
  std::string srcDir = directoryOf(src);
  if (srcDir != dstDir) dos_sync_directory(srcDir.c_str(), drive);  // its entry's removal; the new name is what counts
  if (rc == 0 || !undoable) {
    *displaced = exchanged;
    return 0;
  }
  if (exchanged) renameat2(AT_FDCWD, src, AT_FDCWD, dst, RENAME_EXCHANGE);
  else rename(dst, src);
  return rc;
}

int syncStep(int handle, int drive) {
  if (drive == dos_failing_sync_drive) return DOS_EWRITE;
  return fsync(handle) == 0 || errno == EINVAL ? 0 : DOS_EWRITE;
}

}  // namespace

int dos_copy_handle(int in, int out) {
  char piece[8192];
  for (;;) {
    int got = dos_read(in, piece, sizeof piece);
    if (got < 0) return got;
    if (got == 0) return 0;
    int put = dos_write(out, piece, got);
    if (put < 0) return put;
  }
}

int dos_replace_begin(const char* name, DosReplace* r) {
  int rc = targetOf(name, r);
  if (rc < 0) return rc;
  if (r->drive == dos_failing_create_drive) return DOS_EWRITE;
  int n = std::snprintf(r->temp, sizeof r->temp, "%s/.tarvel-XXXXXX", std::strcmp(r->dir, "/") == 0 ? "" : r->dir);
  if (n < 0 || n >= static_cast<int>(sizeof r->temp)) return DOS_EWRITE;
  // mkostemp creates exclusively: nothing planted under the name is followed.
  int fd = mkostemp(r->temp, O_CLOEXEC);
  if (fd < 0) {
    r->temp[0] = 0;
    return DOS_EWRITE;
  }
  r->work = dos_work_register(r->temp);
  if (r->work < 0) {
    close(fd);
    unlink(r->temp);
    r->temp[0] = 0;
    return DOS_EMFILE;
  }
  r->handle = dos_adopt_handle(fd, r->drive);
  if (fchmod(fd, r->mode) != 0) {
    dos_replace_abort(r);
    return DOS_EWRITE;
  }
  struct stat st;
  // Without privileges only one's own file keeps its owner; the mode is what matters.
  if (r->existed && stat(r->target, &st) == 0) {
    int ignored = fchown(fd, st.st_uid, st.st_gid);
    (void)ignored;
  }
  return 0;
}

int dos_replace_commit(DosReplace* r) {
  int rc = syncStep(r->handle, r->drive);
  int closed = dos_close(r->handle);
  r->handle = -1;
  if (rc == 0) rc = closed;
  if (rc == 0) {
    bool displaced;
    rc = place(r->temp, r->target, r->dir, r->drive, r->existed, &displaced);
    if (rc == 0 && !displaced) dos_work_keep(r->work);  // renamed: its name holds nothing now
  }
  dos_work_delete(r->work);
  r->work = -1;
  return rc;
}

void dos_replace_abort(DosReplace* r) {
  if (r->handle >= 0) dos_close(r->handle);
  r->handle = -1;
  dos_work_delete(r->work);
  r->work = -1;
}

int dos_replace_file(const char* from, const char* to) {
  DosResolved f;
  int rc = dos_resolve(from, &f);
  if (rc < 0) return rc;
  if (f.names_dir || !f.last_valid || !f.exists) return DOS_ENOFILE;
  if (!S_ISREG(f.st.st_mode)) return DOS_EACCES;
  DosReplace r;
  if ((rc = targetOf(to, &r)) != 0) return rc;
  struct stat dir;
  if (stat(r.dir, &dir) != 0) return DOS_ENOPATH;

  if (f.drive != r.drive || f.st.st_dev != dir.st_dev) {
    // Another file system: a copy beside the target is what is renamed.
    int in = dos_open(from, DOS_READ);
    if (in < 0) return in;
    if ((rc = dos_replace_begin(to, &r)) != 0) {
      dos_close(in);
      return rc;
    }
    rc = dos_copy_handle(in, r.handle);
    dos_close(in);
    if (rc != 0) {
      dos_replace_abort(&r);
      return rc;
    }
    if ((rc = dos_replace_commit(&r)) != 0) return rc;
    dos_delete(from);
    return 0;
  }

  if (r.existed) {
    struct stat t;
    if (stat(r.target, &t) == 0 && t.st_dev == f.st.st_dev && t.st_ino == f.st.st_ino) return 0;  // one file already
  }
  if (chmod(f.host.c_str(), r.mode) != 0) return dos_from_errno(DOS_EACCES);
  int fd = open(f.host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return dos_from_errno(DOS_EACCES);
  rc = syncStep(fd, f.drive);
  close(fd);
  if (rc != 0) return rc;
  bool displaced;
  if ((rc = place(f.host.c_str(), r.target, r.dir, r.drive, r.existed, &displaced)) != 0) return rc;
  if (displaced) unlink(f.host.c_str());  // the old contents, exchanged out
  return 0;
}
