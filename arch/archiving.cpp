// F1: a document's place and header lines become a catalogue entry.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "arch/archive.h"
#include "edit/document_header.h"
#include "lib/dos.h"
#include "lib/dos_durable.h"
#include "lib/forms.h"
#include "lib/screen.h"
#include "lib/text.h"

namespace {

constexpr int dirLimit = 64;  // "\", the path and "\" inside the 65-byte field

// Where a document lies, split as the entry holds it.
struct Place {
  // The parts have the sizes of their CatEntry fields, so putText's copy with its NUL fits.
  char label[12];
  char drive[3];
  char dir[65];
  char name[9];
  char ext[5];
};

// The absolute form of a typed path ("." parts dropped, a relative one joined
// to its drive's current directory), split; −1 when a part does not fit.
int splitPath(const char* path, Place* p) {
  char full[dosHostPathSize];
  if (dos_full_name(path, full, sizeof full) != 0 || full[1] != ':' || full[2] != '\\') return -1;
  const char* last = std::strrchr(full, '\\');
  // Counts the path with both backslashes but without drive and colon: for C:\DOCS\A.TXT last is
  // at index 7, so dirLen is 6 and dir becomes \DOCS\. A file in the root gives 1, the single
  // backslash.
  int dirLen = static_cast<int>(last - full) - 1;
  if (dirLen > dirLimit) return -1;
  const char* file = last + 1;
  // The extension keeps its dot: REPORT.TXT gives nameLen 6 and extLen 4. A name without a dot
  // gives extLen 0; a dot with nothing after it gives 1 and is refused.
  const char* dot = std::strchr(file, '.');
  int nameLen = dot ? static_cast<int>(dot - file) : static_cast<int>(std::strlen(file));
  int extLen = dot ? static_cast<int>(std::strlen(dot)) : 0;
  if (nameLen < 1 || nameLen > 8 || extLen > 4 || extLen == 1) return -1;
  p->drive[0] = full[0];
  p->drive[1] = ':';
  p->drive[2] = 0;
  std::memcpy(p->dir, full + 2, static_cast<size_t>(dirLen));
  p->dir[dirLen] = 0;
  std::memcpy(p->name, file, static_cast<size_t>(nameLen));
  p->name[nameLen] = 0;
  std::memcpy(p->ext, file + nameLen, static_cast<size_t>(extLen));
  p->ext[extLen] = 0;
  return 0;
}

// Searches the drive's root for the volume label. A dot at index 8, where DOS splits an 8.3 name,
// is dropped: ARCHIVE1.001 becomes ARCHIVE1001. Without a label the text stays empty.
void readLabel(Place* p) {
  char mask[16];
  std::snprintf(mask, sizeof mask, "%c:\\????????.???", p->drive[0]);
  DosFind f;
  p->label[0] = 0;
  if (dos_find_first(mask, DOS_ATTR_VOLUME, &f) != 0) return;
  int n = 0;
  for (int i = 0; f.name[i] && n < 11; ++i)
    if (!(i == 8 && f.name[i] == '.')) p->label[n++] = f.name[i];
  p->label[n] = 0;
}

bool sameText(const char* field, int size, const char* text) {
  int n = static_cast<int>(std::strlen(text));
  // Checking n against size first keeps field[n] inside a field that may lack its NUL. The NUL
  // must follow at once, so AB does not match ABC.
  return n < size && strncasecmp(field, text, static_cast<size_t>(n)) == 0 && field[n] == 0;
}

// All five parts must agree, the volume label too, so the same path on a diskette with another
// label counts as a new document.
bool catalogued(const Place& p) {
  CatEntry e;
  cat_rewind(&arch.catalogue);
  while (cat_next(&arch.catalogue, &e)) {
    if (sameText(e.label, sizeof e.label, p.label) && sameText(e.drive, sizeof e.drive, p.drive) &&
        sameText(e.dir, sizeof e.dir, p.dir) && sameText(e.file_name, sizeof e.file_name, p.name) &&
        sameText(e.file_ext, sizeof e.file_ext, p.ext))
      return true;
  }
  return false;
}

// A NUL-terminated text inside its field (the bytes after it stay blanks).
void putText(char* field, const char* text) { std::memcpy(field, text, std::strlen(text) + 1); }

// A header text cut to its field and padded with blanks.
void putPadded(char* field, int size, const char* text) {
  // No NUL is written: the blanks from cat_blank are the padding, so a 25-character author keeps
  // its first 20 and a 5-character one is followed by 15 blanks.
  int n = static_cast<int>(strnlen(text, static_cast<size_t>(size)));
  std::memcpy(field, text, static_cast<size_t>(n));
}

void fillEntry(CatEntry* e, const Place& p, const DocumentHeader& h) {
  cat_blank(e);
  putText(e->label, p.label);
  putText(e->drive, p.drive);
  putText(e->dir, p.dir);
  putText(e->file_name, p.name);
  putText(e->file_ext, p.ext);
  putPadded(e->doc_name, sizeof e->doc_name, headerField(h, headerNameLine));
  putPadded(e->author, sizeof e->author, headerField(h, headerAuthorLine));
  for (int k = 0; k < headerKeyCount; ++k) putPadded(e->keys + 10 * k, 10, headerField(h, headerFirstKeyLine + k));
  putPadded(e->department, sizeof e->department, headerField(h, headerDepartmentLine));
  putPadded(e->position, sizeof e->position, headerField(h, headerPositionLine));
  putPadded(e->date, sizeof e->date, headerField(h, headerDateLine));
}

// One try at a typed path: 1 when archiving is over, 0 to ask again.
int archivePath(const char* path) {
  int h = dos_open(path, DOS_READ);
  if (h < 0) {
    msg_box("Файл не существует !"_t);
    return 0;
  }
  Place p;
  if (splitPath(path, &p) != 0) {
    dos_close(h);
    beep();
    return 0;
  }
  readLabel(&p);
  if (catalogued(p)) {
    dos_close(h);
    msg_box("В архиве уже есть такой файл !"_t);
    return 0;
  }
  DocumentHeader header;
  int r = documentTest(h) == 1 ? readDocumentHeader(h, header) : 0;
  dos_close(h);
  if (r != 1) {
    msg_box("Этот файл не документ !"_t);
    return 0;
  }
  // Unlike the refusals above, this one ends archiving, with no entry made.
  if (!(header.present & (1u << headerNameLine))) {
    msg_box("Не задано имя документа!"_t);
    return 1;
  }
  busy_box("Архивирование..."_t);
  CatEntry e;
  fillEntry(&e, p, header);
  // arch_disk_full does not return, so the lines below run only once the entry is written and
  // counted.
  if (cat_append(&arch.catalogue, &e) != 0) arch_disk_full();
  pop_hide();
  arch.main.page = 1;
  arch.main.row = 3;
  return 1;
}

}  // namespace

void archive_document() {
  // Checked here because archivePath takes any cat_append failure, catFull included, for a full
  // disk and ends the program.
  if (arch.catalogue.count >= catCountLimit) {
    msg_box("Каталог заполнен !"_t);
    return;
  }
  scr_blank(&scr, 22, 0, 24, 79, attr_normal);
  win_show_text("Введите имя файла, содержащего документ."_t, &scr, 23, 0, attr_normal);
  for (;;) {
    char path[65];
    int n = input_path(path, &scr, 24, 0, attr_hint);
    // Escape and an empty input both end the loop; the list is then redrawn over the prompt rows.
    if (n <= 0 || archivePath(path)) break;
  }
  list_show(&arch.main, helpMain);
}
