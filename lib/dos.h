// DOS names, drives and files over POSIX files.
//
// Drives come from TARVEL_DRIVES ("C=/srv/c;D=/home/u/tarvel|ARCHIV01", a volume
// label after '|'; unset: "C=/"). Names use '\' (and '/'), "." and ".."; a name
// never leaves its drive's root, symbolic links included. Existing names are
// found whatever the case of their letters (ASCII letters; other bytes as they
// are); new files get the name as given. A name part DOS refuses (control
// characters, " * + , : ; < = > ? [ ] |, a leading dot, an empty part) fails:
// DOS_ENOPATH in a directory part or a name to be made, DOS_ENOFILE in a name
// to be found. A last part that is a link out of the drive gives DOS_EACCES.
// Long host names are reachable by name; find first/next lists 8.3 names only.
// Results: 0 or a handle/count for success, a negated DOS error code for failure.
#pragma once
#include <cstdint>
#include <sys/types.h>

enum : int {
  DOS_EFUNC = -1,      // invalid function
  DOS_ENOFILE = -2,    // file not found
  DOS_ENOPATH = -3,    // path not found
  DOS_EMFILE = -4,     // too many open files
  DOS_EACCES = -5,     // access denied (read-only, a directory, exists)
  DOS_EBADF = -6,      // invalid handle
  DOS_ENOMEM = -8,
  DOS_EDRIVE = -15,    // invalid drive
  DOS_ECURDIR = -16,   // the current directory cannot be removed
  DOS_ENOTSAME = -17,  // not the same device
  DOS_ENOMORE = -18,   // no more files
  DOS_ELOCKED = -33,   // lock violation: another program holds the lock
  DOS_EWRITE = -29,    // write fault: a short write, a full disk, a size limit
  DOS_EREAD = -30,     // read fault
  DOS_EEXIST = -80,    // file exists
};

// File attributes.
enum : uint8_t {
  DOS_ATTR_READONLY = 0x01, DOS_ATTR_HIDDEN = 0x02, DOS_ATTR_SYSTEM = 0x04,
  DOS_ATTR_VOLUME = 0x08, DOS_ATTR_DIRECTORY = 0x10, DOS_ATTR_ARCHIVE = 0x20,
};

enum : int { DOS_READ = 0, DOS_WRITE = 1, DOS_READWRITE = 2 };
enum : int { DOS_SEEK_SET = 0, DOS_SEEK_CUR = 1, DOS_SEEK_END = 2 };

// Reads TARVEL_DRIVES and sets the current drive and directory from the
// process's working directory (the longest mapping that holds it). Called by
// platform start and by tests after changing the environment.
void dos_init();

int dos_create(const char* name, uint8_t attr);  // 0x3C: creates or truncates
int dos_create_new(const char* name);            // 0x5B: fails with DOS_EEXIST if it exists
int dos_open(const char* name, int mode);        // 0x3D
int dos_read(int handle, void* buffer, int count);          // bytes read, 0 at end
// All bytes or DOS_EWRITE (a full disk, a size limit, the injected failure);
// a count of 0 sets the file's end at the current position, as DOS does.
int dos_write(int handle, const void* buffer, int count);
long dos_seek(int handle, long offset, int whence);         // new position
int dos_close(int handle);                        // DOS_EBADF for a handle not of this layer
// 0x45: a second handle of the same open file (its position and its locks shared).
int dos_duplicate(int handle);
int dos_delete(const char* name);                 // refuses read-only files and directories (DOS_EACCES)
// Never replaces an existing entry (DOS_EACCES), whatever its case; a change of
// the case of one name is allowed. Across directories of one drive, not across drives.
int dos_rename(const char* from, const char* to);
int dos_mkdir(const char* name);
int dos_rmdir(const char* name);                  // DOS_ECURDIR for any drive's current directory or above it
int dos_get_attr(const char* name);               // attribute byte or error
// Read-only is the owner write bit of a file; the other bits are not kept.
int dos_set_attr(const char* name, uint8_t attr);

int dos_get_drive();                   // 0 = A
int dos_set_drive(int drive);          // 0 = A; DOS_EDRIVE when not mapped
int dos_drive_mapped(int drive);       // 1 when the drive (0 = A) exists
// The current directory of a drive (0 = current, 1 = A) in function 0x47's
// form: without drive and leading '\', at most 63 characters + NUL.
int dos_get_cwd(int drive, char* buffer64);
int dos_chdir(const char* path);

// Find first/next: sorted, 8.3 names only, DOS attribute matching, volume labels.
// Names come in upper case, as DOS has them; of host names that differ only
// in case only the one a DOS name opens is given; masks match them whatever their case, the
// name part and the extension separately, '?' also matching a blank place.
// The host knows no hidden or system files: a host name with a leading dot is
// no DOS name at all. Directories only with DOS_ATTR_DIRECTORY ("." and ".."
// below the root); read-only is a clear owner write bit; DOS_ATTR_VOLUME gives
// only the drive's label. Find next goes on after the last name given, so
// deleting or adding files between the calls skips none.
struct DosFind {
  uint8_t attr;
  uint16_t time, date;  // DOS packed forms
  uint32_t size;
  char name[13];
  // search state
  char dir_host[4096];
  char mask[13];        // the mask as 11 places, name and extension blank-padded
  uint8_t search_attr;
  int next_index;
  char resume[13];      // the last name given: find next goes on after it
};
int dos_find_first(const char* mask, uint8_t attr, DosFind* find);
int dos_find_next(DosFind* find);

struct DosDate { int year, month, day, weekday; };
struct DosTime { int hour, minute, second, hundredths; };
DosDate dos_get_date();
DosTime dos_get_time();

// The host path of a DOS name (resolved as dos_open would, the last part found
// whatever its case or kept as given); "" or "X:" is the current directory of
// that drive (the working directory for a child). Returns 0 or an error.
int dos_host_path(const char* name, char* out, int out_size);
// The DOS form of a host path ("D:\TARVEL") through the drive table; DOS_ENOPATH
// when no drive holds it.
int dos_from_host(const char* host_path, char* out, int out_size);
// The full DOS form of a name ("E:\LETTERS\A.TXT"), upper-case drive, directory
// names as the host has them; wildcards in the last part are kept.
int dos_full_name(const char* name, char* out, int out_size);
// Device and inode of an existing file, to tell whether two names are one file.
int dos_identity(const char* name, dev_t* dev, ino_t* ino);
int dos_handle_identity(int handle, dev_t* dev, ino_t* ino);

// Test hook: every write to a file on this drive (0 = A) fails as a full disk
// would; −1 turns it off.
void dos_fail_writes_on_drive(int drive);
// Test hook: closing a file of this drive reports a late write error (the file
// is closed all the same); −1 turns it off.
void dos_fail_closes_on_drive(int drive);
// Test hook: every read from a file of this drive fails as a damaged disk
// would; −1 turns it off.
void dos_fail_reads_on_drive(int drive);
// Test hooks of the durable writes (lib/dos_durable.h), each for one drive
// and −1 to turn it off: creating a file fails as a full disk would
// (DOS_EWRITE), syncing a file fails as a failing disk would (DOS_EWRITE), a
// rename is refused (DOS_EACCES), a directory sync fails (DOS_EWRITE).
void dos_fail_creates_on_drive(int drive);
void dos_fail_syncs_on_drive(int drive);
void dos_fail_renames_on_drive(int drive);
void dos_fail_directory_syncs_on_drive(int drive);

// The program search path (PATH, host directories separated by ':'), or
// nullptr when there is none: the only environment variable the programs read.
const char* dos_search_path();
