// The editor's work files in the work directory: the lock against a second
// editor, the swap files and "out.$$$", made and deleted through the DOS
// layer's private work files, so that a signal handler can still delete them.
#pragma once

enum : int { workDown = 0, workUp = 1, workOut = 2, workLockFile = 3, workSlotCount = 4 };

// DOS names of the slots: "down.$$$", "up.$$$", "out.$$$", "lock.$$$".
const char* workName(int slot);
// The block commands' staging file: their own private work file, not a slot.
inline constexpr const char* blockStageName = "block.$$$";

// Takes the lock of the work directory (so a crashed editor leaves none
// behind). 0, -1 when a live editor holds it, -2 when it cannot be made.
int workLock();
// Deletes and releases the lock.
void workUnlock();

// Creates the slot's file anew, owner-only when private_ (else with the usual
// bits), never through a symbolic link; returns a DOS handle or a negative value.
int workCreate(int slot, bool private_);
// Deletes the slot's file if it was made (its handle must be closed).
void workDelete(int slot);
// Leaves the file in place: it is no longer deleted on the way out.
void workKeep(int slot);
// Deletes every work file still to be deleted; async-signal-safe.
void workDeleteFromSignal();

// Whether two DOS names designate one file (same file, or the same full name
// whatever the case of its letters).
bool sameFileName(const char* a, const char* b);
// Whether a DOS name designates one of the work files or the block stage.
bool isWorkFileName(const char* name);

// Starts writing [from, from + length) of the slot's file to the disk and
// returns at once, so that a later sync has less left to wait for.
void workStartWriteback(int slot, long from, long length);
