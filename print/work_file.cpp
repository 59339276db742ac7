/*
 * Creates, reads, writes and deletes a private work file through the DOS layer. The handle field
 * tells the other functions whether there is a file to act on, so a successful create must come
 * before reads and writes, and a delete ends them.
 */
#include "print/work_file.h"

#include "lib/dos.h"
#include "lib/dos_durable.h"

int workFileCreate(PrintWorkFile* f, const char* name) {
  f->handle = -1;
  // A file of that name held by a running copy elsewhere is not ours to replace.
  int old = dos_open(name, DOS_READ);
  if (old >= 0) {
    int locked = dos_lock_handle(old, true);
    dos_close(old);
    if (locked == DOS_ELOCKED) return DOS_ELOCKED;
  }
  int work;
  int h = dos_work_create(name, true, &work);
  if (h < 0) return h;
  // When the lock fails, the new file is closed and deleted again and f->handle is still −1, so
  // the caller has nothing to clean up.
  if (int r = dos_lock_handle(h, true); r != 0) {
    dos_close(h);
    dos_work_delete(work);
    return r;
  }
  f->handle = h;
  f->work = work;
  return 0;
}

void workFileDelete(PrintWorkFile* f) {
  if (f->handle < 0) return;
  dos_close(f->handle);
  dos_work_delete(f->work);
  f->handle = -1;
}

bool workFileOpen(const PrintWorkFile& f) { return f.handle >= 0; }

int workFileRead(const PrintWorkFile& f, long offset, void* buffer, int count) {
  if (f.handle < 0 || dos_seek(f.handle, offset, DOS_SEEK_SET) != offset) return DOS_EREAD;
  return dos_read(f.handle, buffer, count) == count ? 0 : DOS_EREAD;
}

int workFileWrite(const PrintWorkFile& f, long offset, const void* buffer, int count) {
  if (f.handle < 0 || dos_seek(f.handle, offset, DOS_SEEK_SET) != offset) return DOS_EWRITE;
  return dos_write(f.handle, buffer, count) == count ? 0 : DOS_EWRITE;
}
