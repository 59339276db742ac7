// The editor's work files: their names, the rule that an output may not be
// one of them, and the slots over the DOS layer's work-file registry.
#include "edit/work_files.h"

#include <cstdint>

#include "lib/chars.h"
#include "lib/dos.h"
#include "lib/dos_durable.h"

namespace {

const char* const names[workSlotCount] = {"down.$$$", "up.$$$", "out.$$$", "lock.$$$"};

// The registry entry of each slot, -1 when the slot has no file to delete.
int entries[workSlotCount] = {-1, -1, -1, -1};
DosLock lock = {-1, -1};

}  // namespace

const char* workName(int slot) { return names[slot]; }

int workLock() {
  int rc = dos_lock(names[workLockFile], &lock);
  if (rc == 0) return 0;
  return rc == DOS_ELOCKED ? -1 : -2;
}

void workUnlock() { dos_unlock(&lock); }

int workCreate(int slot, bool private_) {
  workKeep(slot);  // a file made earlier under the name is replaced by this one
  return dos_work_create(names[slot], private_, &entries[slot]);
}

void workDelete(int slot) {
  dos_work_delete(entries[slot]);
  entries[slot] = -1;
}

void workKeep(int slot) {
  dos_work_keep(entries[slot]);
  entries[slot] = -1;
}

void workDeleteFromSignal() { dos_work_delete_from_signal(); }

bool sameFileName(const char* a, const char* b) {
  dev_t da, db;
  ino_t ia, ib;
  if (dos_identity(a, &da, &ia) == 0 && dos_identity(b, &db, &ib) == 0)
    return da == db && ia == ib;
  char fa[dosHostPathSize], fb[dosHostPathSize];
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
  return sameFileName(name, blockStageName);
}

void workStartWriteback(int slot, long from, long length) { dos_work_start_writeback(entries[slot], from, length); }
