// Durable writes over the DOS layer, one implementation for every program:
// replacing a file so that a crash leaves the old or the new one, fsync of a
// handle, a backup copy, private work files deleted on every way out (signals
// included), and a directory lock that a crashed program does not leave behind.
//
// Names are DOS names, results 0 (or a handle) or a negated DOS error code.
// Every step goes through the layer's failure injection (dos.h): creates,
// writes, syncs, closes, renames and directory syncs, per drive.
//
// Replacing a file: the new contents go to a work file in the target's
// directory (a host name with a leading dot, so no DOS listing shows it), made
// with the target's mode (and owner, where the program may give it), synced,
// closed, renamed over the target, and the directory synced. A failure at any
// step leaves the target as it was and the work file gone. On a file system
// that cannot exchange two names (the rename then simply replaces) a failed
// directory sync after the rename cannot be undone: the new file stays and
// the sync is not reported. The replacement is not atomic:
// - across file systems (dos_replace_file only): the contents are copied into
//   a work file beside the target first, and the source is deleted after the
//   rename; a crash between the two leaves both.
// - for a target with other hard links: only this name gets the new file, the
//   other names keep the old one (this is what lets a ".bak" link survive).
// A symbolic link to the target inside the drive stays a link; the file it
// names is replaced.
#pragma once
#include <cstdint>
#include <sys/types.h>

enum : int {
  dosHostPathSize = 4096,
  dosWorkFileCount = 32,  // private work files one program may have at a time
};

// ---------------------------------------------------------------- replacing a file

struct DosReplace {
  int handle;      // the work file, for the caller's dos_write; −1 when none
  int work;        // its registry entry (below)
  int drive;       // the target's drive, for the injected faults
  bool existed;    // the target was there: its mode is kept
  mode_t mode;
  char target[dosHostPathSize];  // host path of the file replaced
  char dir[dosHostPathSize];     // host path of its directory
  char temp[dosHostPathSize];    // host path of the work file
};

// Starts replacing `name` (which need not exist; its directory must). 0 and
// r->handle open for writing, DOS_EACCES when the target is no file this
// program may write (a directory, read-only, another's), DOS_ENOPATH for a
// bad name, DOS_EWRITE when no work file can be made beside it.
int dos_replace_begin(const char* name, DosReplace* r);
// Syncs, closes and renames the work file over the target and syncs the
// directory; the result of the first step that fails, the target untouched.
int dos_replace_commit(DosReplace* r);
// Closes and deletes the work file; the target stays as it was.
void dos_replace_abort(DosReplace* r);

// Moves the existing file `from` over `to` the same way (mode of `to` kept;
// a new `to` gets the usual mode). On failure `from` stays with its contents
// and `to` as it was.
int dos_replace_file(const char* from, const char* to);

// ---------------------------------------------------------------- syncing and backups

// Flushes an open file's contents to the disk. 0 or DOS_EWRITE.
int dos_sync(int handle);
// Flushes a file by name and its directory entry: for a file that keeps its name.
int dos_sync_file(const char* name);
// Makes `bak` (deleted first when present) hold the current contents of
// `name` without ever removing `name`: a hard link, else a copy with its mode.
int dos_keep_backup(const char* name, const char* bak);

// ---------------------------------------------------------------- private work files

// Creates `name` anew (a leftover or a planted link of that name is removed
// first, never followed), owner-only when ownerOnly, else with the usual
// mode, and registers it for deletion on every way out. Returns a handle for
// reading and writing and its registry entry in *work.
int dos_work_create(const char* name, bool ownerOnly, int* work);
// Registers an existing file for deletion on every way out, as if it had been
// made by dos_work_create (a file that is to go unless the program keeps it,
// such as a catalogue still empty). 0 and its entry in *work, or an error.
int dos_work_adopt(const char* name, int* work);
// Deletes a registered file (its handle should be closed) and forgets it.
void dos_work_delete(int work);
// Forgets a registered file: it stays (renamed, or kept for the user).
void dos_work_keep(int work);
// Asks the disk to start writing [from, from + length) of a work file (0:
// to the end), so that a later sync has less to wait for. A hint only.
void dos_work_start_writeback(int work, long from, long length);
// Deletes every registered file; async-signal-safe (unlink alone). The first
// registration makes it the program's signal clean-up; a program with a
// clean-up of its own calls it from there.
void dos_work_delete_from_signal();

// ---------------------------------------------------------------- directory lock

struct DosLock {
  int fd;    // −1 when not held
  int work;  // the lock file's registry entry
};
// Takes the lock file `name` (e.g. "lock.$$$" in the work directory): an
// advisory lock that ends with its process, so a crashed program leaves no
// lock in force, and a file registered like a work file. 0, DOS_ELOCKED when
// a live program holds it, another error when it cannot be made; *lock is
// set only on success.
int dos_lock(const char* name, DosLock* lock);
// Deletes the lock file and releases the lock; nothing when not held.
void dos_unlock(DosLock* lock);

// Locks an open file without waiting: shared for a reader, exclusive for a
// writer; the lock ends when the handle is closed or its process ends, so a
// crashed program leaves none in force. 0, DOS_ELOCKED when another open of
// the file holds a lock in the way, DOS_EBADF for a handle not of this layer.
// A caller that opened the file by name and must know the name still names it
// compares dos_identity with dos_handle_identity afterwards.
int dos_lock_handle(int handle, bool exclusive);
