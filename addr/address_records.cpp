// N.inx and N.dat: headers checked before any seek trusts them, records at
// explicit offsets, the counts on disk after every change, and a lock that
// goes with the process.
#include "addr/address_records.h"


#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/dos.h"
#include "lib/dos_durable.h"

namespace {

// Stores records in two parallel files, key fields in one and data fields in the other, each part
// at header size plus index times part length. Values pass between the form's buffers and the
// files through the shared buffer part, packed in the form's field order. An array opened for
// writing has its headers written and synced when it is closed. A rebuild goes begin, append, then
// commit or abort, and fills new files that replace the old ones at the commit.
enum : int { headerSize = 4 };

// One record part at a time; kept between calls so a long read costs no allocations.
std::vector<uint8_t> part;

// Signed, so a stored count of FF FF reads as -1 and hdr_read refuses it.
int word(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
void setWord(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

long fileSize(int h) {
  long here = dos_seek(h, 0, DOS_SEEK_CUR);
  long end = dos_seek(h, 0, DOS_SEEK_END);
  dos_seek(h, here, DOS_SEEK_SET);
  return end;
}

long inxOffset(const AddressArray* a, int index) { return headerSize + static_cast<long>(a->keyLength) * index; }
long datOffset(const AddressArray* a, int index) { return headerSize + static_cast<long>(a->dataLength) * index; }

int readAt(int h, long at, uint8_t* to, int n) {
  if (n == 0) return 0;
  if (dos_seek(h, at, DOS_SEEK_SET) != at) return addrReadFailed;
  return dos_read(h, to, n) == n ? 0 : addrReadFailed;
}

// A record part through the read-ahead of its file.
int readAhead(int h, ArrayBuffer* b, long at, uint8_t* to, int n) {
  if (n == 0) return 0;
  // A hit needs the whole part in the buffer: with start 4, length 100 and parts of 20, offset 84
  // is served from memory and 104 causes a read.
  if (at >= b->start && at + n <= b->start + b->length) {
    std::memcpy(to, b->bytes + (at - b->start), n);
    return 0;
  }
  if (n > arrayBufferSize) {
    b->length = 0;
    return readAt(h, at, to, n);
  }
  // Emptied before the seek, so a failure cannot leave old bytes that a later call takes for
  // valid.
  b->length = 0;
  if (dos_seek(h, at, DOS_SEEK_SET) != at) return addrReadFailed;
  int got = dos_read(h, b->bytes, arrayBufferSize);
  if (got < 0) return addrReadFailed;
  b->start = at;
  b->length = got;
  if (got < n) return addrReadFailed;
  std::memcpy(to, b->bytes, n);
  return 0;
}

// Has to go with every write to an open array, or rec_read could return bytes from before it.
void forgetAhead(AddressArray* a) {
  a->inxAhead.length = 0;
  a->datAhead.length = 0;
}

int writeAt(int h, long at, const uint8_t* from, int n) {
  if (n == 0) return 0;
  if (dos_seek(h, at, DOS_SEEK_SET) != at) return addrWriteFailed;
  return dos_write(h, from, n) == n ? 0 : addrWriteFailed;
}

// The values of the key (or data) fields in field order, each `length` bytes.
void gather(const FormPage* form, int key, int length) {
  // length must be the sum of the matching fields' lengths, which hdr_read ensures for an open
  // array. The zero fill supplies the padding: ABC in a field of 5 is stored as ABC and two zero
  // bytes.
  part.assign(length, 0);
  size_t at = 0;
  for (const FormField& f : form->fields) {
    if (f.key != key) continue;
    size_t n = strnlen(f.value, f.length);
    std::memcpy(part.data() + at, f.value, n);
    at += f.length;
  }
}

void scatter(FormPage* form, int key) {
  size_t at = 0;
  for (FormField& f : form->fields) {
    if (f.key != key) continue;
    std::memcpy(f.value, part.data() + at, f.length);
    f.value[f.length] = 0;
    at += f.length;
  }
}

void closeBoth(AddressArray* a) {
  if (a->inx >= 0) dos_close(a->inx);
  if (a->dat >= 0) dos_close(a->dat);
  a->inx = a->dat = -1;
}

int failOpen(const char* file) {
  std::snprintf(addr_failed_file, sizeof addr_failed_file, "%s", file);
  return addrOpenFailed;
}

}  // namespace

// Gives an open, locked handle or addrOpenFailed. The lock is on the file and not on its name, so
// after locking the handle's file is compared with the one now under that name; if they differ,
// the new file is tried, with five attempts at most.
int array_open_locked(const char* file, int dosMode, bool exclusive) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    int h = dos_open(file, dosMode);
    if (h < 0) return failOpen(file);
    if (dos_lock_handle(h, exclusive) != 0) {
      dos_close(h);
      return failOpen(file);
    }
    dev_t hd, nd;
    ino_t hi, ni;
    if (dos_handle_identity(h, &hd, &hi) == 0 && dos_identity(file, &nd, &ni) == 0 && hd == nd && hi == ni) return h;
    dos_close(h);  // replaced while we locked: take the new one
  }
  return failOpen(file);
}

int hdr_read(AddressArray* a, const FormPage* form) {
  uint8_t hi[headerSize], hd[headerSize];
  if (readAt(a->inx, 0, hi, headerSize) != 0 || readAt(a->dat, 0, hd, headerSize) != 0) return addrDamaged;
  int keyLength = word(hi), count = word(hi + 2), dataLength = word(hd);
  if (keyLength != form_key_length(form) || dataLength != form_data_length(form)) return addrDamaged;
  if (count < 0 || count > arrayMaxRecords) return addrDamaged;
  a->keyLength = keyLength;
  a->dataLength = dataLength;
  // A longer file is accepted: rec_remove lowers the count without shortening the files.
  if (fileSize(a->inx) < inxOffset(a, count)) return addrDamaged;
  if (dataLength != 0 && fileSize(a->dat) < datOffset(a, count)) return addrDamaged;
  a->count = count;
  a->datCount = word(hd + 2);
  return 0;
}

int hdr_write(AddressArray* a) {
  uint8_t hi[headerSize], hd[headerSize];
  setWord(hi, a->keyLength);
  setWord(hi + 2, a->count);
  setWord(hd, a->dataLength);
  setWord(hd + 2, a->dataLength ? a->count : 0);
  int rc;
  forgetAhead(a);
  if ((rc = writeAt(a->inx, 0, hi, headerSize)) != 0) return rc;
  if ((rc = writeAt(a->dat, 0, hd, headerSize)) != 0) return rc;
  a->datCount = a->dataLength ? a->count : 0;
  return 0;
}

int array_open(AddressArray* a, const char* name, const FormPage* form, int mode) {
  std::memset(a, 0, sizeof *a);
  a->inx = a->dat = -1;
  a->mode = mode;
  std::snprintf(a->inxName, sizeof a->inxName, "%s.inx", name);
  std::snprintf(a->datName, sizeof a->datName, "%s.dat", name);
  int dosMode = mode == arrayWrite ? DOS_READWRITE : DOS_READ;
  // The lock on N.inx stands for both files, so it is taken before N.dat is opened.
  a->inx = array_open_locked(a->inxName, dosMode, mode == arrayWrite);
  if (a->inx < 0) {
    int rc = a->inx;
    a->inx = -1;
    return rc;
  }
  a->dat = dos_open(a->datName, dosMode);
  if (a->dat < 0) {
    a->dat = -1;
    closeBoth(a);
    return failOpen(a->datName);
  }
  int rc = hdr_read(a, form);
  if (rc != 0) {
    closeBoth(a);
    return rc;
  }
  a->position = 0;
  return 0;
}

int array_close(AddressArray* a) {
  int rc = 0;
  if (a->inx >= 0 && a->mode == arrayWrite) {
    rc = hdr_write(a);
    if (rc == 0 && (dos_sync(a->inx) != 0 || dos_sync(a->dat) != 0)) rc = addrWriteFailed;
  }
  // Both files are closed even when the header write or the sync failed.
  closeBoth(a);
  return rc;
}

// Clamps to 0..count, where count is the place after the last record: with 5 records, 9 becomes 5
// and rec_at_end holds.
void rec_seek(AddressArray* a, int index) {
  if (index < 0) index = 0;
  if (index > a->count) index = a->count;
  a->position = index;
}

bool rec_at_first(const AddressArray* a) { return a->position == 0; }
bool rec_at_end(const AddressArray* a) { return a->position >= a->count; }

// The position is not compared with the count here, so ask rec_at_end first. On an error it stays,
// but the form's key values may already be replaced.
int rec_read(AddressArray* a, FormPage* form) {
  part.resize(a->keyLength);
  if (readAhead(a->inx, &a->inxAhead, inxOffset(a, a->position), part.data(), a->keyLength) != 0) return addrReadFailed;
  scatter(form, 1);
  part.resize(a->dataLength);
  if (readAhead(a->dat, &a->datAhead, datOffset(a, a->position), part.data(), a->dataLength) != 0)
    return addrReadFailed;
  scatter(form, 0);
  ++a->position;
  return 0;
}

namespace {

int writeRecord(AddressArray* a, const FormPage* form, int index) {
  int rc;
  forgetAhead(a);
  gather(form, 1, a->keyLength);
  // The key part must be written before the next gather, which reuses the same buffer.
  if ((rc = writeAt(a->inx, inxOffset(a, index), part.data(), a->keyLength)) != 0) return rc;
  gather(form, 0, a->dataLength);
  return writeAt(a->dat, datOffset(a, index), part.data(), a->dataLength);
}

}  // namespace

int rec_write(AddressArray* a, const FormPage* form) {
  int rc;
  if ((rc = writeRecord(a, form, a->position)) != 0) return rc;
  ++a->position;
  return 0;
}

int rec_append(AddressArray* a, const FormPage* form) {
  if (a->count >= arrayMaxRecords) return addrWriteFailed;
  int rc;
  // Written past the end first and counted after, so a failure here leaves the counted records
  // untouched.
  if ((rc = writeRecord(a, form, a->count)) != 0) return rc;
  ++a->count;
  if ((rc = hdr_write(a)) != 0) {
    --a->count;  // the record lies beyond the count on disk: as if never written
    hdr_write(a);
    return rc;
  }
  a->position = a->count;
  return 0;
}

int rec_remove(AddressArray* a, FormPage* form, int index) {
  if (index < 0 || index >= a->count) return addrWriteFailed;
  int rc;
  // The last record moves into the gap, so the order changes and form ends up holding the moved
  // record's values: with 5 records, removing 1 copies record 4 to place 1 and leaves a count of
  // 4.
  if (index != a->count - 1) {
    rec_seek(a, a->count - 1);
    if ((rc = rec_read(a, form)) != 0) return rc;
    if ((rc = writeRecord(a, form, index)) != 0) return rc;
  }
  --a->count;
  if ((rc = hdr_write(a)) != 0) {
    ++a->count;
    hdr_write(a);
    return rc;
  }
  rec_seek(a, index);
  return 0;
}

// ---------------------------------------------------------------- rebuilding

namespace {

int putHeader(int handle, int length, int count) {
  uint8_t h[headerSize];
  setWord(h, length);
  setWord(h + 2, count);
  return writeAt(handle, 0, h, headerSize);
}

}  // namespace

int array_rebuild_begin(ArrayRebuild* b, const char* name, const FormPage* form) {
  b->begun = false;
  b->inxBehind.length = b->datBehind.length = 0;
  b->keyLength = form_key_length(form);
  b->dataLength = form_data_length(form);
  b->count = 0;
  std::snprintf(b->inxName, sizeof b->inxName, "%s.inx", name);
  std::snprintf(b->datName, sizeof b->datName, "%s.dat", name);
  if (dos_replace_begin(b->datName, &b->dat) != 0) return failOpen(b->datName);
  if (dos_replace_begin(b->inxName, &b->inx) != 0) {
    dos_replace_abort(&b->dat);
    return failOpen(b->inxName);
  }
  // Set before the headers are written so that array_rebuild_abort acts if that fails.
  b->begun = true;
  // Room for the headers; their counts come at the commit.
  if (putHeader(b->inx.handle, b->keyLength, 0) != 0 || putHeader(b->dat.handle, b->dataLength, 0) != 0) {
    array_rebuild_abort(b);
    return addrWriteFailed;
  }
  return 0;
}

namespace {

int flushBehind(int handle, ArrayBuffer* behind) {
  int n = behind->length;
  behind->length = 0;
  return n == 0 || dos_write(handle, behind->bytes, n) == n ? 0 : addrWriteFailed;
}

// Output goes on from the handle's current place, first just behind the header, so parts must come
// in record order. With room for 100 bytes and 90 waiting, a part of 20 writes out the 90 and then
// waits itself; one larger than the buffer goes straight to the file.
int writeBehind(int handle, ArrayBuffer* behind, const uint8_t* bytes, int n) {
  if (behind->length + n > arrayBufferSize) {
    int rc = flushBehind(handle, behind);
    if (rc != 0) return rc;
    if (n > arrayBufferSize) return dos_write(handle, bytes, n) == n ? 0 : addrWriteFailed;
  }
  std::memcpy(behind->bytes + behind->length, bytes, n);
  behind->length += n;
  return 0;
}

}  // namespace

// After an error the two files can be out of step by one part, so the rebuild has to be aborted,
// not continued.
int array_rebuild_append(ArrayRebuild* b, const FormPage* form) {
  if (b->count >= arrayMaxRecords) return addrWriteFailed;
  int rc;
  gather(form, 1, b->keyLength);
  if ((rc = writeBehind(b->inx.handle, &b->inxBehind, part.data(), b->keyLength)) != 0) return rc;
  gather(form, 0, b->dataLength);
  if ((rc = writeBehind(b->dat.handle, &b->datBehind, part.data(), b->dataLength)) != 0) return rc;
  ++b->count;
  return 0;
}

int array_rebuild_commit(ArrayRebuild* b) {
  if (!b->begun) return addrWriteFailed;
  int rc = 0;
  // Flushing comes first, because putHeader seeks back to the start and later output would land on
  // the records.
  if (flushBehind(b->inx.handle, &b->inxBehind) != 0 || flushBehind(b->dat.handle, &b->datBehind) != 0 ||
      putHeader(b->inx.handle, b->keyLength, b->count) != 0 ||
      putHeader(b->dat.handle, b->dataLength, b->dataLength ? b->count : 0) != 0)
    rc = addrWriteFailed;
  // The new N.inx is locked before it takes the name: no one gets in between.
  int keep = rc == 0 ? dos_duplicate(b->inx.handle) : -1;
  if (rc == 0 && (keep < 0 || dos_lock_handle(keep, true) != 0)) rc = addrWriteFailed;
  // N.inx takes its name last: array_open locks by that file, so an opener finding the new one
  // meets the lock held through keep.
  if (rc == 0 && dos_replace_commit(&b->dat) != 0) {
    rc = addrWriteFailed;
    dos_replace_abort(&b->inx);
  } else if (rc == 0 && dos_replace_commit(&b->inx) != 0) {
    rc = addrWriteFailed;
  } else if (rc != 0) {
    dos_replace_abort(&b->dat);
    dos_replace_abort(&b->inx);
  }
  if (keep >= 0) dos_close(keep);
  b->begun = false;
  return rc;
}

void array_rebuild_abort(ArrayRebuild* b) {
  // Makes the call do nothing after a commit or a failed begin.
  if (!b->begun) return;
  dos_replace_abort(&b->dat);
  dos_replace_abort(&b->inx);
  b->begun = false;
}
