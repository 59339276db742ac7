// Saving a form: the new N.frm and the emptied N.inx and N.dat are written
// beside the old files and put in their place together, the data files first
// and N.frm last, so a failure before the renames leaves all three as they were.

#include <cstdio>
#include <cstring>

#include "addr/address_form.h"
#include "addr/address_records.h"
#include "lib/dos.h"
#include "lib/dos_durable.h"

namespace {

enum : int { headerSize = 4 };

long sizeOf(const char* file) {
  int h = dos_open(file, DOS_READ);
  if (h < 0) return -1;
  long n = dos_seek(h, 0, DOS_SEEK_END);
  dos_close(h);
  return n;
}

int failOpen(const char* file) {
  std::snprintf(addr_failed_file, sizeof addr_failed_file, "%s", file);
  return addrOpenFailed;
}

// What the user is told for a failed step of the replacement.
int replaceFailure(int rc, const char* file) {
  if (rc == DOS_EACCES || rc == DOS_ENOPATH || rc == DOS_ENOFILE || rc == DOS_EMFILE) return failOpen(file);
  return addrWriteFailed;
}

struct NewFile {
  const char* name;
  DosReplace r;
  bool begun;
  std::vector<uint8_t> bytes;
};

int header(std::vector<uint8_t>* out, int length) {
  out->assign(headerSize, 0);
  (*out)[0] = static_cast<uint8_t>(length & 0xFF);
  (*out)[1] = static_cast<uint8_t>((length >> 8) & 0xFF);
  return 0;
}

}  // namespace

int form_save(const char* name, const FormPage* page, int mode, bool (*confirmLoss)()) {
  if (page->fields.empty()) return addrNoField;
  bool anyKey = false;
  for (const FormField& f : page->fields) anyKey = anyKey || f.key;
  if (!anyKey) return addrNoKeyField;
  int keyLength = form_key_length(page), dataLength = form_data_length(page);
  if (keyLength > recordMaxLength || dataLength > recordMaxLength) return addrRecordTooLong;

  char frm[arrayNameSize], inx[arrayNameSize], dat[arrayNameSize];
  std::snprintf(frm, sizeof frm, "%s.frm", name);
  std::snprintf(inx, sizeof inx, "%s.inx", name);
  std::snprintf(dat, sizeof dat, "%s.dat", name);
  bool exists = form_exists(name);
  if (mode == formNew && exists) return addrFormExists;
  if (mode == formChange && !exists) return failOpen(frm);

  // The array is held for the whole replacement; the new N.inx is locked
  // before it takes the name, so no one gets in between.
  int held = -1;
  if (dos_get_attr(inx) >= 0 && (held = array_open_locked(inx, DOS_READWRITE, true)) < 0) return held;
  int rc = 0;
  if ((sizeOf(inx) > headerSize || sizeOf(dat) > headerSize) && confirmLoss && !confirmLoss()) rc = addrCancelled;

  NewFile files[3] = {{dat, {}, false, {}}, {inx, {}, false, {}}, {frm, {}, false, {}}};
  header(&files[0].bytes, dataLength);
  header(&files[1].bytes, keyLength);
  files[2].bytes = form_bytes(page);
  for (NewFile& f : files) {
    if (rc != 0) break;
    int r = dos_replace_begin(f.name, &f.r);
    if (r != 0) {
      rc = replaceFailure(r, f.name);
      break;
    }
    f.begun = true;
    if (dos_write(f.r.handle, f.bytes.data(), static_cast<int>(f.bytes.size())) != static_cast<int>(f.bytes.size()))
      rc = addrWriteFailed;
  }
  int keep = -1;
  if (rc == 0) {
    keep = dos_duplicate(files[1].r.handle);
    if (keep < 0 || dos_lock_handle(keep, true) != 0) rc = addrWriteFailed;
  }
  for (NewFile& f : files) {
    if (!f.begun) continue;
    if (rc == 0) {
      if (dos_replace_commit(&f.r) != 0) rc = addrWriteFailed;
    } else {
      dos_replace_abort(&f.r);
    }
  }
  if (keep >= 0) dos_close(keep);
  if (held >= 0) dos_close(held);
  return rc;
}
