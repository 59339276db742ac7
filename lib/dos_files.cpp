// DOS file handles over file descriptors, and the operations on names:
// delete, rename, directories, attributes.
#include "lib/dos.h"
#include "lib/dos_paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>

namespace {

// The drive of each open handle, for the injected write failure.
std::unordered_map<int, int> handle_drive;

// An entry in handle_drive is what makes a descriptor a handle of this layer; the operations on
// handles refuse others with DOS_EBADF.
bool is_handle(int handle) { return handle_drive.count(handle) != 0; }

// Opens the host file, registers it with its drive and returns the descriptor as the handle. The
// handle is closed in programs started by exec.
int open_resolved(const DosResolved& r, int flags) {
  int fd = open(r.host.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return dos_from_errno(DOS_EACCES);
  struct stat st;
  // Checks the file really opened, not the earlier lookup, so a directory or device never becomes
  // a handle here.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return DOS_EACCES;
  }
  handle_drive[fd] = r.drive;
  return fd;
}

// Resolves a name that must name a file; the error DOS gives otherwise.
int existing_file(const char* name, DosResolved* r) {
  int rc = dos_resolve(name, r);
  if (rc < 0) return rc;
  if (r->names_dir) return r->exists ? DOS_EACCES : DOS_ENOPATH;
  // A last part that DOS refuses counts as a file not found here, while new_name reports it as a
  // bad path.
  if (!r->last_valid || !r->exists) return DOS_ENOFILE;
  return 0;
}

// Resolves a name that is to be made; only its directory has to exist.
int new_name(const char* name, DosResolved* r) {
  int rc = dos_resolve(name, r);
  if (rc < 0) return rc;
  if (r->names_dir) return r->exists ? DOS_EACCES : DOS_ENOPATH;
  if (!r->last_valid) return DOS_ENOPATH;
  return 0;
}

}  // namespace

// Reads errno, so it must be called right after the failed call, before another one can overwrite
// it.
int dos_from_errno(int fallback) {
  switch (errno) {
    case ENOENT: return DOS_ENOFILE;
    case ENOTDIR: return DOS_ENOPATH;
    case EMFILE: case ENFILE: return DOS_EMFILE;
    case EACCES: case EPERM: case EISDIR: case EROFS: case EEXIST: case ETXTBSY: return DOS_EACCES;
    case ENOSPC: case EFBIG: case EDQUOT: return DOS_EWRITE;
    case ENOMEM: return DOS_ENOMEM;
    default: return fallback;
  }
}

// Registers a descriptor opened elsewhere, so that reads, writes and dos_close accept it and the
// injected faults of its drive apply.
int dos_adopt_handle(int fd, int drive) {
  handle_drive[fd] = drive;
  return fd;
}

int dos_handle_drive(int handle) { return is_handle(handle) ? handle_drive[handle] : DOS_EBADF; }

int dos_create(const char* name, uint8_t attr) {
  DosResolved r;
  int rc = new_name(name, &r);
  if (rc < 0) return rc;
  if (r.exists && (!S_ISREG(r.st.st_mode) || dos_read_only(r.st))) return DOS_EACCES;
  // Tested before the open, so an injected failure neither makes a file nor empties an existing
  // one.
  if (r.drive == dos_failing_create_drive) return DOS_EWRITE;
  int fd = open_resolved(r, O_RDWR | O_CREAT | O_TRUNC);
  // Read-only is set after the open because the host checks permissions only there: the caller can
  // still write through this handle. A file that already existed keeps its mode.
  if (fd >= 0 && (attr & DOS_ATTR_READONLY) && !r.exists) {
    struct stat st;
    if (fstat(fd, &st) == 0) fchmod(fd, st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
  }
  return fd;
}

int dos_create_new(const char* name) {
  DosResolved r;
  int rc = new_name(name, &r);
  if (rc < 0) return rc;
  if (r.exists) return DOS_EEXIST;
  if (r.drive == dos_failing_create_drive) return DOS_EWRITE;
  int fd = open_resolved(r, O_RDWR | O_CREAT | O_EXCL);
  // O_EXCL also catches a file that appeared after the lookup. open_resolved reports that as
  // DOS_EACCES, so errno is asked to tell it from other refusals.
  return fd == DOS_EACCES && errno == EEXIST ? DOS_EEXIST : fd;
}

int dos_open(const char* name, int mode) {
  int flags;
  // Only the low three bits choose the access: 0x42 opens as 2, for reading and writing.
  switch (mode & 7) {
    case DOS_READ: flags = O_RDONLY; break;
    case DOS_WRITE: flags = O_WRONLY; break;
    case DOS_READWRITE: flags = O_RDWR; break;
    default: return DOS_EFUNC;
  }
  DosResolved r;
  int rc = existing_file(name, &r);
  if (rc < 0) return rc;
  if (!S_ISREG(r.st.st_mode)) return DOS_EACCES;
  if (flags != O_RDONLY && dos_read_only(r.st)) return DOS_EACCES;
  return open_resolved(r, flags);
}

int dos_read(int handle, void* buffer, int count) {
  if (!is_handle(handle)) return DOS_EBADF;
  if (count < 0) return DOS_EFUNC;
  if (dos_failing_read_drive >= 0 && handle_drive[handle] == dos_failing_read_drive) return DOS_EREAD;
  char* p = static_cast<char*>(buffer);
  int done = 0;
  // Short reads are gathered until the count is reached or the file ends, so a smaller result
  // means the end or an error after some bytes.
  while (done < count) {
    ssize_t n = read(handle, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // Bytes already read are handed over first; an error is returned only when there are none.
    if (n < 0) return done > 0 ? done : DOS_EREAD;
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int dos_write(int handle, const void* buffer, int count) {
  if (!is_handle(handle)) return DOS_EBADF;
  if (count < 0) return DOS_EFUNC;
  if (dos_failing_drive >= 0 && handle_drive[handle] == dos_failing_drive) return DOS_EWRITE;
  if (count == 0) {
    // As DOS: a write of no bytes sets the file's end at the current position.
    off_t pos = lseek(handle, 0, SEEK_CUR);
    // At position 100 this cuts a longer file to 100 bytes and extends a shorter one to 100.
    if (pos < 0 || ftruncate(handle, pos) != 0) return DOS_EWRITE;
    return 0;
  }
  const char* p = static_cast<const char*>(buffer);
  int done = 0;
  while (done < count) {
    ssize_t n = write(handle, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // Bytes from earlier rounds stay in the file, and the position has moved past them.
    if (n <= 0) return DOS_EWRITE;  // full disk, size limit, I/O error: never a silent short count
    done += static_cast<int>(n);
  }
  return done;
}

long dos_seek(int handle, long offset, int whence) {
  if (!is_handle(handle)) return DOS_EBADF;
  int w;
  switch (whence) {
    case DOS_SEEK_SET: w = SEEK_SET; break;
    case DOS_SEEK_CUR: w = SEEK_CUR; break;
    case DOS_SEEK_END: w = SEEK_END; break;
    default: return DOS_EFUNC;
  }
  off_t pos = lseek(handle, static_cast<off_t>(offset), w);
  // A refused seek, such as one to before the start, leaves the position where it was.
  if (pos < 0) return DOS_EFUNC;
  return static_cast<long>(pos);
}

int dos_close(int handle) {
  if (!is_handle(handle)) return DOS_EBADF;
  // The drive has to be read before the entry is erased. The entry goes even when the close fails,
  // as the system may give the same number to the next file opened.
  bool injected = handle_drive[handle] == dos_failing_close_drive;
  handle_drive.erase(handle);
  // A late write error (NFS, quota) shows here.
  return close(handle) == 0 && !injected ? 0 : DOS_EWRITE;
}

int dos_duplicate(int handle) {
  if (!is_handle(handle)) return DOS_EBADF;
  // Takes the lowest free descriptor. The copy gets its own entry, so each handle is closed
  // separately.
  int fd = fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return DOS_EMFILE;
  return dos_adopt_handle(fd, handle_drive[handle]);
}

int dos_handle_identity(int handle, dev_t* dev, ino_t* ino) {
  if (!is_handle(handle)) return DOS_EBADF;
  struct stat st;
  // Asks the open file, not its name, so the answer holds after a rename or delete.
  if (fstat(handle, &st) != 0) return DOS_EBADF;
  *dev = st.st_dev;
  *ino = st.st_ino;
  return 0;
}

int dos_delete(const char* name) {
  DosResolved r;
  int rc = existing_file(name, &r);
  if (rc < 0) return rc;
  if (!S_ISREG(r.st.st_mode) || dos_read_only(r.st)) return DOS_EACCES;
  // The entry itself goes, also when it is a link inside the drive.
  std::string entry = r.dir_host == "/" ? "/" + r.parts.back() : r.dir_host + "/" + r.parts.back();
  return unlink(entry.c_str()) == 0 ? 0 : dos_from_errno(DOS_EACCES);
}

int dos_rename(const char* from, const char* to) {
  DosResolved a, b;
  int rc = dos_resolve(from, &a);
  if (rc < 0) return rc;
  // Resolves both names, settles what may be renamed, then moves the entry without replacing
  // another one.
  if (a.names_dir) return DOS_EACCES;  // ".", ".." or a root is no entry to rename
  if (!a.last_valid || !a.exists) return DOS_ENOFILE;
  rc = new_name(to, &b);
  if (rc < 0) return rc;
  if (a.drive != b.drive) return DOS_ENOTSAME;
  if (a.drive == dos_failing_rename_drive) return DOS_EACCES;
  std::string src = a.dir_host == "/" ? "/" + a.parts.back() : a.dir_host + "/" + a.parts.back();
  std::string dst = b.dir_host == "/" ? "/" + b.parts.back() : b.dir_host + "/" + b.parts.back();
  // Names are found whatever their case, so renaming "readme" to "README" finds the source itself
  // as the target.
  if (b.exists) {
    // Only a change in the case of the letters of the same entry is allowed.
    if (a.dir_host != b.dir_host || !dos_same_name(a.parts.back(), b.parts.back())) return DOS_EACCES;
    // The new spelling is taken from the caller's text after the last separator or colon:
    // "C:\DOCS\Readme" gives "Readme". If the entry is already spelled so, nothing is left to do.
    std::string wanted = to;
    size_t cut = wanted.find_last_of("\\/:");
    wanted = cut == std::string::npos ? wanted : wanted.substr(cut + 1);
    if (wanted == a.parts.back()) return 0;
    dst = b.dir_host == "/" ? "/" + wanted : b.dir_host + "/" + wanted;
  }
  // RENAME_NOREPLACE makes the host refuse a target that appeared after the lookup, which a plain
  // rename would overwrite.
  if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL and ENOSYS mean that the file system or kernel lacks the flag; other errors are final.
  if (errno != EINVAL && errno != ENOSYS) return dos_from_errno(DOS_EACCES);
  // Without RENAME_NOREPLACE: link refuses an existing target just as well.
  if (S_ISDIR(a.st.st_mode)) return DOS_EACCES;
  // Linking before unlinking means the file has a name at every moment. Directories are turned
  // away above because they cannot be hard-linked.
  if (link(src.c_str(), dst.c_str()) != 0) return dos_from_errno(DOS_EACCES);
  unlink(src.c_str());
  return 0;
}

int dos_mkdir(const char* name) {
  DosResolved r;
  int rc = new_name(name, &r);
  if (rc < 0) return rc;
  // An existing name gives DOS_EACCES here, not the DOS_EEXIST of dos_create_new.
  if (r.exists) return DOS_EACCES;
  return mkdir(r.host.c_str(), 0777) == 0 ? 0 : dos_from_errno(DOS_EACCES);
}

int dos_rmdir(const char* name) {
  DosResolved r;
  int rc = dos_resolve(name, &r);
  if (rc < 0) return rc;
  if (r.parts.empty()) return DOS_EACCES;  // a drive's root
  if (!r.names_dir && (!r.last_valid || !r.exists)) return DOS_ENOPATH;
  if (!S_ISDIR(r.st.st_mode)) return DOS_ENOPATH;
  for (int d = 0; d < dos_drive_count; ++d) {
    if (!dos_drives[d].mapped) continue;
    const std::vector<std::string>& cwd = dos_drives[d].cwd;
    // Compares the leading parts: a current directory TARVEL\IN blocks removing both TARVEL\IN and
    // TARVEL, but not TARVEL\OUT.
    if (d == r.drive && cwd.size() >= r.parts.size() &&
        std::equal(r.parts.begin(), r.parts.end(), cwd.begin()))
      return DOS_ECURDIR;
  }
  std::string entry = r.names_dir ? r.host : r.dir_host + "/" + r.parts.back();
  if (rmdir(entry.c_str()) == 0) return 0;
  // A directory that still has entries is refused as access denied.
  return errno == ENOTEMPTY || errno == EEXIST ? DOS_EACCES : dos_from_errno(DOS_EACCES);
}

int dos_get_attr(const char* name) {
  DosResolved r;
  int rc = dos_resolve(name, &r);
  if (rc < 0) return rc;
  if (!r.names_dir && !r.last_valid) return DOS_ENOFILE;
  if (!r.exists) return r.names_dir ? DOS_ENOPATH : DOS_ENOFILE;
  if (S_ISDIR(r.st.st_mode)) return DOS_ATTR_DIRECTORY;
  // Archive is reported for whatever is not a directory, so a read-only file gives 0x21.
  return DOS_ATTR_ARCHIVE | (dos_read_only(r.st) ? DOS_ATTR_READONLY : 0);
}

int dos_set_attr(const char* name, uint8_t attr) {
  if (attr & (DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY)) return DOS_EACCES;
  DosResolved r;
  int rc = dos_resolve(name, &r);
  if (rc < 0) return rc;
  if (!r.names_dir && !r.last_valid) return DOS_ENOFILE;
  if (!r.exists) return r.names_dir ? DOS_ENOPATH : DOS_ENOFILE;
  // A read-only host directory would refuse new files, which DOS never does.
  if (S_ISDIR(r.st.st_mode)) return 0;
  // Hidden, system and archive have no host counterpart and are not kept.
  mode_t mode = r.st.st_mode & 07777;
  // Read-only clears all three write bits, but lifting it gives back only the owner's: 0664
  // becomes 0444, then 0644.
  mode = (attr & DOS_ATTR_READONLY) ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
  return chmod(r.host.c_str(), mode) == 0 ? 0 : dos_from_errno(DOS_EACCES);
}
