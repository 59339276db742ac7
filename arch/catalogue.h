// The catalogue file: an 18-byte header (the count and the identification)
// and 268-byte entries back to back; the user's catalogue and the two work
// catalogues "w1" and "w2" share the format.
//
// A catalogue is outside input: its count is bounded by what the file holds,
// its fields are read within their sizes. The user's catalogue is written
// durably (each entry synced before the header that counts it); the work
// catalogues are written in large pieces and their header once per flush.
#pragma once
#include <cstdint>

enum : int {
  catHeaderSize = 18,
  catEntrySize = 268,
  catCountLimit = 65535,  // the most the 16-bit count holds
  catPageSize = 18,       // entries on one page of a list
  catBufferEntries = 64,  // entries read or written in one piece
  catNameSize = 128,
};

// Results beside the DOS errors.
enum : int {
  catNotCatalogue = -200,  // "Этот файл не каталог !"
  catCannotOpen = -201,    // "Ошибка при открытии файла-каталога !"
  catFull = -202,          // "Каталог заполнен !"
};

struct CatEntry {
  char label[12];
  char drive[3];
  char dir[65];
  char file_name[9];
  char file_ext[5];
  char doc_name[40];
  char author[20];
  char keys[100];  // ten keys of ten characters
  char department[3];
  char position[5];
  char date[6];  // YYMMDD
};
static_assert(sizeof(CatEntry) == catEntrySize && alignof(CatEntry) == 1);

struct Catalogue {
  int handle = -1;
  long count = 0;        // entries counted, in memory
  long written = 0;      // the count of the last complete header write
  bool durable = false;  // the user's catalogue
  int work = -1;         // registered for deletion on the way out (an empty or work catalogue)
  long next = 0;         // the entry cat_next reads (from 0)
  long bufferFirst = 0;  // entries read ahead: their first index and number
  int buffered = 0;
  int pending = 0;       // appended entries not yet written (work catalogues)
  char fullName[catNameSize] = "";  // the catalogue's full DOS name, whatever the current directory
  char buffer[catBufferEntries * catEntrySize];
  char pendingBytes[catBufferEntries * catEntrySize];
};

// Whether 18 header bytes (n read) identify a catalogue.
bool cat_identified(const char* header, int n);
// An entry of blanks only.
void cat_blank(CatEntry* e);
// The header bytes for a count.
void cat_header_bytes(long count, char out[catHeaderSize]);

// Reads the header: 0 and the count (at most the whole entries the file
// holds), catNotCatalogue, or a read error.
int cat_read_header(Catalogue* c);
// Writes the header with the current count (synced when durable).
int cat_write_header(Catalogue* c);
void cat_rewind(Catalogue* c);
// The next counted entry: 1, or 0 at the end (a short read ends the scan too).
int cat_next(Catalogue* c, CatEntry* e);
// Entry `index` (from 1): 1, or 0 when it is not there.
int cat_read(Catalogue* c, long index, CatEntry* e);
// Appends an entry: 0, catFull (nothing written) or a write error.
int cat_append(Catalogue* c, const CatEntry* e);
// Writes what a work catalogue holds back and its header.
int cat_flush(Catalogue* c);
// The last counted entry takes the place of entry `index` (from 1); the file
// keeps its length.
int cat_delete(Catalogue* c, long index);
// Count 0, header rewritten.
int cat_clear(Catalogue* c);

// Opens the user's catalogue, creating it only when no such name exists:
// 0, catNotCatalogue or catCannotOpen (the file untouched). Refused too: a
// catalogue another program holds, or one that is "w1" or "w2".
int cat_open(const char* name, Catalogue* c);
// Makes the work catalogue `name` anew: a leftover catalogue of that name is
// replaced, anything else stays and gives catCannotOpen.
int cat_open_work(const char* name, Catalogue* c);
// Leaves a catalogue: the header written (when asked), the file closed, an
// empty user's catalogue and every work catalogue deleted. The header's result.
int cat_close(Catalogue* c, bool writeHeader);
