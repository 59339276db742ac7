// The records of an address array N: N.inx holds the key parts, N.dat the
// data parts, each after a 4-byte header (record length, count). The count
// is N.inx's; N.dat's is written equal to it. Both files are opened read-write
// (never in append mode, never created here), written at explicit offsets, and
// moved together; the headers reach the disk whenever a count changes.
// Usable alone with address_form.h: TR-PRINT reads arrays through it.
//
//   FormPage form;  AddressArray a;
//   if (form_load("ADR", &form, 1) == 0 && array_open(&a, "ADR", &form, arrayRead) == 0) {
//     while (!rec_at_end(&a) && rec_read(&a, &form) == 0) { ... form.fields[i].value ... }
//     array_close(&a);
//   }
#pragma once
#include "addr/address_form.h"
#include "lib/dos_durable.h"

enum : int { arrayRead = 0, arrayWrite = 1, arrayBufferSize = 32768 };

// Bytes of a file read ahead (or written behind), so stepping through the
// records costs a system call per piece, not per record.
struct ArrayBuffer {
  long start;  // file offset of bytes[0]
  int length;  // bytes held; 0 when empty
  uint8_t bytes[arrayBufferSize];
};

struct AddressArray {
  int inx, dat;           // handles, −1 when closed
  int mode;               // arrayRead (shared lock) or arrayWrite (exclusive)
  int keyLength, dataLength;
  int count;              // records in the array
  int position;           // the record the next read or write is at, 0–count
  int datCount;           // N.dat's count as found (repaired at the next header write)
  char inxName[arrayNameSize], datName[arrayNameSize];
  ArrayBuffer inxAhead, datAhead;  // read ahead; every write through the store empties them
};

// Opens N.inx and N.dat of an array whose form is loaded: locked (shared for
// reading, exclusive for writing; a lock held elsewhere is the open failure
// with the file's name), headers read and checked against the form (record
// lengths equal to the sums of its key and data fields, the count in
// 0–32 767, both files long enough). 0 at the first record; addrOpenFailed,
// addrDamaged or addrReadFailed, with nothing left open.
int array_open(AddressArray* a, const char* name, const FormPage* form, int mode);
// Writes the headers (when opened for writing), syncs and closes. 0 or
// addrWriteFailed; closed in any case.
int array_close(AddressArray* a);

// The two headers: read (and checked as array_open does) or written at offset 0.
int hdr_read(AddressArray* a, const FormPage* form);
int hdr_write(AddressArray* a);

// Reads record `position` into the fields' value buffers (each NUL-ended)
// and moves on. addrReadFailed when a read comes short.
int rec_read(AddressArray* a, FormPage* form);
// Writes the value buffers as record `position` (bytes after a value's NUL as
// zeros) and moves on. addrWriteFailed.
int rec_write(AddressArray* a, const FormPage* form);
// Writes the value buffers as a new last record; the count grows and the
// headers are written. Refused at 32 767 records. addrWriteFailed, the array
// unchanged.
int rec_append(AddressArray* a, const FormPage* form);
// Removes record `index`: the last counted record is moved into its place
// (nothing moves when it is the last) and the count goes down, headers
// written. The form's value buffers serve as scratch. addrReadFailed or
// addrWriteFailed, the count then unchanged.
int rec_remove(AddressArray* a, FormPage* form, int index);
// Places both files at a record, 0–count.
void rec_seek(AddressArray* a, int index);
bool rec_at_first(const AddressArray* a);
bool rec_at_end(const AddressArray* a);

// Opens `file` (a file of an array) and locks it, non-blocking, shared or
// exclusive, and only once the name still names the locked file (one replaced
// meanwhile would protect nothing). The handle, or addrOpenFailed with
// addr_failed_file set: missing, or locked by another program.
int array_open_locked(const char* file, int dosMode, bool exclusive);

// ---- Rebuilding an array's records --------------------------------------------

// New N.inx and N.dat written beside the old ones (their modes kept) and put
// in their place together only at the commit, so until then the array stays
// as it was. Records of the form's layout, appended in order.
struct ArrayRebuild {
  DosReplace inx, dat;
  ArrayBuffer inxBehind, datBehind;  // written behind, in pieces
  bool begun;
  int keyLength, dataLength;
  int count;
  char inxName[arrayNameSize], datName[arrayNameSize];
};
int array_rebuild_begin(ArrayRebuild* b, const char* name, const FormPage* form);
// Appends the value buffers as the next record. addrWriteFailed (also past
// 32 767 records).
int array_rebuild_append(ArrayRebuild* b, const FormPage* form);
// Headers with the count, sync, the data file renamed first, N.inx last.
// 0 or addrWriteFailed; the old files stay when it fails before the renames.
int array_rebuild_commit(ArrayRebuild* b);
void array_rebuild_abort(ArrayRebuild* b);
