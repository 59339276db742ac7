// Inside the DOS layer: the drive table and the resolution of DOS names to
// host paths, shared by the files, find and drive units.
#pragma once
#include <string>
#include <sys/stat.h>
#include <vector>

struct DosDrive {
  bool mapped = false;
  std::string root;                 // canonical host directory, no trailing '/' (but "/")
  std::string label;                // volume label, empty when none
  std::vector<std::string> cwd;     // current directory: host entry names below the root
};

constexpr int dos_drive_count = 26;
extern DosDrive dos_drives[dos_drive_count];
extern int dos_current_drive;
extern int dos_failing_drive;
extern int dos_failing_close_drive;
extern int dos_failing_read_drive;
extern int dos_failing_create_drive;
extern int dos_failing_sync_drive;
extern int dos_failing_rename_drive;
extern int dos_failing_dirsync_drive;

// A resolved DOS name. The directory holding the last part always exists and
// lies inside the drive; the last part may be missing (exists == false).
struct DosResolved {
  int drive = -1;
  std::vector<std::string> parts;   // components below the root as found (last as given when missing)
  std::string dir_host;             // host directory holding the last part (the root for the root)
  std::string host;                 // host path of the whole name
  bool names_dir = false;           // the name ends in a directory reference (root, ".", "..", "\")
  bool last_valid = true;           // false: the last part is empty or not a DOS name
  bool exists = false;
  struct stat st {};
};

// Resolves a DOS name. wildcards lets '*' and '?' into the last part (find
// masks); such a last part is never looked up. Returns 0 or DOS_ENOPATH /
// DOS_EDRIVE-as-DOS_ENOPATH for a bad drive or directory part.
int dos_resolve(const char* name, DosResolved* out, bool wildcards = false);

// A name part DOS accepts (no forbidden characters, not empty, no leading dot).
bool dos_part_ok(const std::string& part, bool wildcards);
// A host entry name that is a DOS 8.3 name (what find first/next lists).
bool dos_is_83(const std::string& name);
// ASCII case-free equality of host names.
bool dos_same_name(const std::string& a, const std::string& b);
// Canonical form of a host path inside the drive's root, or empty when it
// leaves the root or does not exist.
std::string dos_inside(int drive, const std::string& host);
// Whether a canonical host path lies in or under a root.
bool dos_under(const std::string& root, const std::string& path);
// Whether the owner write bit is clear (DOS read-only).
inline bool dos_read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// The DOS error for the errno of a failed host call; fallback for the others.
int dos_from_errno(int fallback);
// Makes an open host descriptor of a regular file on a drive a DOS handle.
int dos_adopt_handle(int fd, int drive);
// The drive of an open handle, or DOS_EBADF for a handle not of this layer.
int dos_handle_drive(int handle);

// The registry of files deleted on every way out (lib/dos_durable.h): an
// entry for a host path, or −1 when the registry is full or the path too long.
int dos_work_register(const char* host);
// The host path of a registered entry, "" when the entry is not armed.
const char* dos_work_host(int work);
// The host entry of a DOS name without following a link in its last part:
// the name's directory resolved, the last part as given. 0 or an error.
int dos_entry_path(const char* name, char* out, int out_size, int* drive);
// Flushes a host directory (its entries) through the directory-sync fault of
// the drive: 0, or DOS_EWRITE when the sync fails.
int dos_sync_directory(const char* dir_host, int drive);
// Copies what is left of `in` to `out` through dos_read/dos_write.
int dos_copy_handle(int in, int out);
