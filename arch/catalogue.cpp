/*
 * Keeps fixed-size entries in a file behind a header that counts them, and lets callers scan,
 * append, delete and clear them. The Catalogue struct carries the shared state: the count in
 * memory, a read-ahead buffer and entries not yet written. A catalogue has to be opened first;
 * cat_next then reads through the buffer, and cat_write_header brings held entries, header and
 * deletion tracking into line. A durable catalogue does this on each append, while a work
 * catalogue holds entries back until a batch is full or an operation needs them in the file.
 */
#include "arch/catalogue.h"

#include <strings.h>

#include <cstring>

#include "lib/dos.h"
#include "lib/dos_durable.h"
#include "lib/text.h"

namespace {

const char* identification() { return "ППП ТАРВЕЛ"_t; }
constexpr int identificationSize = 16;

// Index 0 lies right after the header at 18, index 2 at 18 + 2 * 268 = 554.
long entryOffset(long index0) { return catHeaderSize + index0 * static_cast<long>(catEntrySize); }

int writeAt(int handle, long offset, const void* bytes, int n) {
  long at = dos_seek(handle, offset, DOS_SEEK_SET);
  if (at < 0) return DOS_EWRITE;
  int w = dos_write(handle, bytes, n);
  if (w < 0) return w;
  return w == n ? 0 : DOS_EWRITE;
}

int syncIfDurable(Catalogue* c) { return c->durable ? dos_sync(c->handle) : 0; }

int writePending(Catalogue* c) {
  if (c->pending == 0) return 0;
  // The held entries are the last ones counted: with count 70 and pending 6 they start at index
  // 64.
  long first = c->count - c->pending;
  int r = writeAt(c->handle, entryOffset(first), c->pendingBytes, c->pending * catEntrySize);
  c->pending = 0;
  return r;
}

// An empty user's catalogue goes on every way out; one whose header counts
// entries stays.
void trackEmpty(Catalogue* c) {
  if (!c->durable || !c->fullName[0]) return;
  c->written = c->count;
  if (c->count == 0 && c->work < 0 && dos_work_adopt(c->fullName, &c->work) != 0) c->work = -1;
  if (c->count > 0 && c->work >= 0) {
    dos_work_keep(c->work);
    c->work = -1;
  }
}

bool sameFullName(const char* a, const char* b) {
  char fa[dosHostPathSize], fb[dosHostPathSize];
  return dos_full_name(a, fa, sizeof fa) == 0 && dos_full_name(b, fb, sizeof fb) == 0 && strcasecmp(fa, fb) == 0;
}

// Compares device and inode, so another path to w1 or w2 is caught where sameFullName sees
// different text. A name that is not there gives false.
bool sameFile(int handle, const char* name) {
  dev_t d1, d2;
  ino_t i1, i2;
  return dos_handle_identity(handle, &d1, &i1) == 0 && dos_identity(name, &d2, &i2) == 0 && d1 == d2 && i1 == i2;
}

void resetPositions(Catalogue* c) {
  c->next = 0;
  c->buffered = 0;
  c->pending = 0;
}

}  // namespace

bool cat_identified(const char* header, int n) {
  return n >= catHeaderSize && std::strncmp(header + 2, identification(), 15) == 0;
}

void cat_blank(CatEntry* e) { std::memset(e, ' ', sizeof *e); }

void cat_header_bytes(long count, char out[catHeaderSize]) {
  // Low byte first: 300 is stored as 0x2C, 0x01.
  out[0] = static_cast<char>(count & 0xFF);
  out[1] = static_cast<char>((count >> 8) & 0xFF);
  std::memset(out + 2, ' ', identificationSize);
  std::memcpy(out + 2, identification(), std::strlen(identification()) + 1);
}

int cat_read_header(Catalogue* c) {
  char header[catHeaderSize];
  if (dos_seek(c->handle, 0, DOS_SEEK_SET) < 0) return DOS_EREAD;
  int n = dos_read(c->handle, header, catHeaderSize);
  if (n < 0) return n;
  if (!cat_identified(header, n)) return catNotCatalogue;
  long count = static_cast<uint8_t>(header[0]) | (static_cast<uint8_t>(header[1]) << 8);
  long size = dos_seek(c->handle, 0, DOS_SEEK_END);
  if (size < 0) return DOS_EREAD;
  // A cut copy or a hostile count: only the entries that are there.
  long whole = (size - catHeaderSize) / catEntrySize;
  // A file of 600 bytes holds (600 - 18) / 268 = 2 whole entries, so a header count of 5 becomes
  // 2.
  c->count = count < whole ? count : whole;
  resetPositions(c);
  return 0;
}

int cat_write_header(Catalogue* c) {
  int r;
  // Entries go before the header, so a failure here leaves the old header, which does not count
  // them.
  if ((r = writePending(c)) != 0) return r;
  char header[catHeaderSize];
  cat_header_bytes(c->count, header);
  if ((r = writeAt(c->handle, 0, header, catHeaderSize)) != 0) return r;
  if ((r = syncIfDurable(c)) != 0) return r;
  trackEmpty(c);
  return 0;
}

void cat_rewind(Catalogue* c) {
  c->next = 0;
  c->buffered = 0;
}

int cat_next(Catalogue* c, CatEntry* e) {
  if (c->next >= c->count) return 0;
  // The buffer covers bufferFirst up to, but not including, bufferFirst + buffered; setting
  // buffered to 0 forces a new read.
  if (c->next < c->bufferFirst || c->next >= c->bufferFirst + c->buffered) {
    // Entries still pending live in memory only: write them before reading.
    if (writePending(c) != 0) return 0;
    // With 100 entries the first read takes 64 and the second 36.
    long want = c->count - c->next;
    if (want > catBufferEntries) want = catBufferEntries;
    c->buffered = 0;
    if (dos_seek(c->handle, entryOffset(c->next), DOS_SEEK_SET) < 0) return 0;
    int n = dos_read(c->handle, c->buffer, static_cast<int>(want) * catEntrySize);
    if (n < catEntrySize) return 0;
    c->bufferFirst = c->next;
    c->buffered = n / catEntrySize;
  }
  std::memcpy(e, c->buffer + (c->next - c->bufferFirst) * catEntrySize, catEntrySize);
  ++c->next;
  return 1;
}

int cat_read(Catalogue* c, long index, CatEntry* e) {
  if (index < 1 || index > c->count) return 0;
  // This moves the scan as well: a following cat_next gives entry index + 1.
  c->next = index - 1;
  return cat_next(c, e);
}

int cat_append(Catalogue* c, const CatEntry* e) {
  if (c->count >= catCountLimit) return catFull;
  c->buffered = 0;
  int r;
  if (!c->durable) {
    if (c->pending == catBufferEntries && (r = writePending(c)) != 0) return r;
    std::memcpy(c->pendingBytes + c->pending * catEntrySize, e, catEntrySize);
    ++c->pending;
    ++c->count;
    return 0;
  }
  // The entry is on the disk before the header counts it.
  if ((r = writeAt(c->handle, entryOffset(c->count), e, catEntrySize)) != 0) return r;
  if ((r = dos_sync(c->handle)) != 0) return r;
  ++c->count;
  return cat_write_header(c);
}

int cat_flush(Catalogue* c) { return cat_write_header(c); }

// The order of entries is not kept. With count 5 and index 2, the fifth entry is copied from
// offset 1090 to 286, then the header says 4. In a durable catalogue the copy is synced first, so
// an interruption in between leaves the last entry twice rather than losing it.
int cat_delete(Catalogue* c, long index) {
  if (index < 1 || index > c->count) return DOS_EFUNC;
  int r;
  // The last entry may still be held in memory, and it is read back from the file below.
  if ((r = writePending(c)) != 0) return r;
  c->buffered = 0;
  if (index < c->count) {
    char last[catEntrySize];
    if (dos_seek(c->handle, entryOffset(c->count - 1), DOS_SEEK_SET) < 0) return DOS_EREAD;
    int n = dos_read(c->handle, last, catEntrySize);
    if (n < 0) return n;
    if (n != catEntrySize) return DOS_EREAD;
    if ((r = writeAt(c->handle, entryOffset(index - 1), last, catEntrySize)) != 0) return r;
    if ((r = syncIfDurable(c)) != 0) return r;
  }
  --c->count;
  return cat_write_header(c);
}

int cat_clear(Catalogue* c) {
  // Held entries are dropped before the count becomes 0; otherwise cat_write_header would place
  // them at a negative index.
  resetPositions(c);
  c->count = 0;
  return cat_write_header(c);
}

int cat_open(const char* name, Catalogue* c) {
  *c = Catalogue{};
  c->durable = true;
  // Preparing the work catalogues would delete it.
  if (sameFullName(name, "w1") || sameFullName(name, "w2")) return catCannotOpen;
  int h = dos_open(name, DOS_READWRITE);
  bool created = false;
  // A file is created only when the name has no attributes either, so something that exists but
  // did not open is left alone.
  if (h == DOS_ENOFILE && dos_get_attr(name) < 0) {
    h = dos_create_new(name);
    if (h < 0) return catCannotOpen;
    created = true;
  }
  if (h < 0) return catCannotOpen;
  c->handle = h;
  int r = 0;
  if (sameFile(h, "w1") || sameFile(h, "w2") || dos_lock_handle(h, true) != 0 ||
      dos_full_name(name, c->fullName, sizeof c->fullName) != 0) {
    r = catCannotOpen;
  } else if (created) {
    c->count = 0;
    if (cat_write_header(c) != 0) r = catCannotOpen;
  } else {
    r = cat_read_header(c);
    if (r != catNotCatalogue && r != 0) r = catCannotOpen;
    if (r == 0) trackEmpty(c);
  }
  if (r != 0) {
    dos_close(h);
    if (created) dos_delete(name);
    if (c->work >= 0) dos_work_keep(c->work);
    *c = Catalogue{};
    return r;
  }
  return 0;
}

int cat_open_work(const char* name, Catalogue* c) {
  *c = Catalogue{};
  int h = dos_open(name, DOS_READWRITE);
  if (h >= 0) {
    // Only a leftover of a crashed run is replaced; a running one holds its lock.
    Catalogue old;
    old.handle = h;
    bool leftover = dos_lock_handle(h, true) == 0 && cat_read_header(&old) == 0;
    dos_close(h);
    if (!leftover) return catCannotOpen;
  } else if (h != DOS_ENOFILE || dos_get_attr(name) >= 0) {
    return catCannotOpen;
  }
  int work;
  h = dos_work_create(name, false, &work);
  if (h < 0) return catCannotOpen;
  c->handle = h;
  c->work = work;
  if (dos_lock_handle(h, true) != 0 || cat_write_header(c) != 0) {
    cat_close(c, false);
    return catCannotOpen;
  }
  return 0;
}

int cat_close(Catalogue* c, bool writeHeader) {
  if (c->handle < 0) return 0;
  int r = writeHeader ? cat_write_header(c) : 0;
  int closed = dos_close(c->handle);
  if (r == 0 && writeHeader) r = closed;
  c->handle = -1;
  if (c->work >= 0) {
    // Goes by the last complete header, not by count: an entry counted only in memory does not
    // keep the file.
    if (c->durable && c->written > 0) dos_work_keep(c->work);
    else dos_work_delete(c->work);
  }
  c->work = -1;
  return r;
}
