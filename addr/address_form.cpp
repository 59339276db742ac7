// The form page in memory and N.frm's items: reading with every value checked
// (a form file is outside input whose values index the page), writing in
// reading order with the working words and the bytes after names as zeros.
#include "addr/address_form.h"

#include <cstdio>
#include <cstring>

#include "lib/dos.h"

namespace {

// Keeps a page as two planes, characters and owning field numbers, plus the list of fields, and
// changes them together. File and memory input feed one parser through a byte source; an item is
// checked for range, content and free cells before it touches the page, and a failure empties the
// page again. The writer scans the planes line by line, so the fields in the file follow their
// place on the page, and after the next load the list does too.
enum : int { itemText = 0, itemField = 1, itemHeadSize = 5 };

int nameLength(const char* name) {
  int n = 0;
  while (n < fieldNameSize && name[n]) ++n;
  return n;
}

// Unsigned, 0 to 65535, so a length word of FF FF is too large for the limits rather than
// negative.
int word(const uint8_t* p) { return p[0] | (p[1] << 8); }
void putWord(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Does no range check: the caller must have made sure that col + count is at most formCols. Both
// planes are tested because with numbering from 0 the first field's cells have owner 0, and only
// their fieldMark shows them taken.
bool cellsFree(const FormPage* page, int line, int col, int count) {
  for (int c = col; c < col + count; ++c)
    if (page->owner[line][c] != 0 || page->text[line][c] != ' ') return false;
  return true;
}

// A descriptor from N.frm, checked as the designer would have made it.
bool descriptorOk(const uint8_t* d, int line, int col, FormField* f) {
  std::memset(f, 0, sizeof *f);
  int n = 0;
  while (n < fieldNameSize && d[n]) ++n;
  // A name without a NUL in its 15 bytes is refused just as an empty one is.
  if (n == 0 || n == fieldNameSize) return false;
  for (int i = 0; i < n; ++i)
    if (d[i] <= 0x20) return false;
  std::memcpy(f->name, d, n);
  f->kind = word(d + 15);
  f->key = word(d + 17);
  f->length = word(d + 19);
  f->screenLen = word(d + 21);
  if (f->kind != fieldText && f->kind != fieldNumber) return false;
  if (f->key != 0 && f->key != 1) return false;
  if (f->length < 1 || f->length > fieldMaxLength) return false;
  if (f->kind == fieldNumber && f->length > numberMaxLength) return false;
  if (f->screenLen < 1 || f->screenLen > f->length) return false;
  f->line = line;
  f->col = col;
  // Name, colon and input area must end within the line: a 4-letter name with 20 input cells fits
  // at column 54 (54 + 4 + 1 + 20 = 79) but not at 55.
  return col + n + 1 + f->screenLen <= formCols;
}

}  // namespace

void form_clear(FormPage* page, int firstNumber) {
  std::memset(page->text, ' ', sizeof page->text);
  std::memset(page->owner, 0, sizeof page->owner);
  page->fields.clear();
  page->nextNumber = firstNumber;
}

FormField* form_field(FormPage* page, int number) {
  for (FormField& f : page->fields)
    if (f.number == number) return &f;
  return nullptr;
}

const FormField* form_field(const FormPage* page, int number) {
  return form_field(const_cast<FormPage*>(page), number);
}

FormField* form_field_at(FormPage* page, int line, int col) {
  if (line < 0 || line >= formLines || col < 0 || col >= formCols) return nullptr;
  int n = page->owner[line][col];
  return n ? form_field(page, n) : nullptr;
}

// The returned pointer, like others into the list, holds only until a field is added or removed,
// because the vector may move its elements; keep the number instead.
FormField* form_place_field(FormPage* page, const FormField& field) {
  page->fields.push_back(field);
  FormField& f = page->fields.back();
  f.number = page->nextNumber++;
  int cells = field_cells(f);
  for (int c = f.col; c < f.col + cells && c < formCols; ++c) {
    page->text[f.line][c] = fieldMark;
    page->owner[f.line][c] = f.number;
  }
  return &f;
}

void form_remove_field(FormPage* page, int number) {
  for (size_t i = 0; i < page->fields.size(); ++i) {
    FormField& f = page->fields[i];
    if (f.number != number) continue;
    // The cells are cleared while f still refers to this field; after the erase it would be the
    // next field or none.
    int cells = field_cells(f);
    for (int c = f.col; c < f.col + cells && c < formCols; ++c) {
      page->text[f.line][c] = ' ';
      page->owner[f.line][c] = 0;
    }
    page->fields.erase(page->fields.begin() + static_cast<long>(i));
    return;
  }
}

int form_key_length(const FormPage* page) {
  int sum = 0;
  for (const FormField& f : page->fields)
    if (f.key) sum += f.length;
  return sum;
}

int form_data_length(const FormPage* page) {
  int sum = 0;
  for (const FormField& f : page->fields)
    if (!f.key) sum += f.length;
  return sum;
}

namespace {

// Items come from memory or from a file read in pieces, so a file of any
// length costs bounded memory and one pass.
struct ItemSource {
  const uint8_t* mem;
  long memSize, memAt;
  int handle;  // −1 for memory
  uint8_t piece[8192];
  int have, at;
  bool failed;
};

// Gives -1 both at the end and on a read error; failed tells the two apart.
int nextByte(ItemSource* s) {
  if (s->handle < 0) return s->memAt < s->memSize ? s->mem[s->memAt++] : -1;
  if (s->at == s->have) {
    int got = dos_read(s->handle, s->piece, sizeof s->piece);
    if (got < 0) s->failed = true;
    if (got <= 0) return -1;
    s->have = got;
    s->at = 0;
  }
  return s->piece[s->at++];
}

bool takeBytes(ItemSource* s, uint8_t* out, int n) {
  for (int i = 0; i < n; ++i) {
    int b = nextByte(s);
    if (b < 0) return false;
    out[i] = static_cast<uint8_t>(b);
  }
  return true;
}

// The data may end between two items, but an end inside one gives addrNotForm.
int parseItems(ItemSource* s, FormPage* page, int firstNumber) {
  form_clear(page, firstNumber);
  int type;
  bool ok = true;
  while (ok && (type = nextByte(s)) >= 0) {
    if (type != itemText && type != itemField) continue;  // skipped byte by byte
    uint8_t head[itemHeadSize - 1];
    uint8_t data[formCols > fieldDescriptorSize ? formCols : fieldDescriptorSize];
    ok = takeBytes(s, head, sizeof head);
    if (!ok) break;
    int line = head[0], col = head[1], len = word(head + 2);
    if (line >= formLines || col >= formCols) ok = false;
    else if (type == itemText) {
      // The tests run left to right: the length is checked before takeBytes fills data and before
      // cellsFree looks at the line. Blanks inside a text are accepted and stay free for later
      // items.
      ok = len >= 1 && col + len <= formCols && takeBytes(s, data, len) && cellsFree(page, line, col, len);
      for (int i = 0; ok && i < len; ++i) ok = data[i] >= 0x20;
      if (ok) std::memcpy(&page->text[line][col], data, len);
    } else {
      FormField f;
      ok = len == fieldDescriptorSize && takeBytes(s, data, len) && descriptorOk(data, line, col, &f) &&
           cellsFree(page, line, col, field_cells(f));
      if (ok) {
        f.mask[0] = '*';
        form_place_field(page, f);
      }
    }
  }
  // Tested before ok, since a read error between items ends the loop with ok still true and would
  // pass a partial page as complete.
  if (s->failed) {
    form_clear(page, firstNumber);
    return addrReadFailed;
  }
  if (!ok) {
    form_clear(page, firstNumber);
    return addrNotForm;
  }
  return 0;
}

}  // namespace

int form_parse(const uint8_t* bytes, long size, FormPage* page, int firstNumber) {
  ItemSource s{};
  s.mem = bytes;
  s.memSize = size;
  s.handle = -1;
  return parseItems(&s, page, firstNumber);
}

int form_load(const char* name, FormPage* page, int firstNumber) {
  // Cleared before the open so that a missing file leaves an empty page too.
  form_clear(page, firstNumber);
  char file[arrayNameSize];
  std::snprintf(file, sizeof file, "%s.frm", name);
  int h = dos_open(file, DOS_READ);
  if (h < 0) {
    std::snprintf(addr_failed_file, sizeof addr_failed_file, "%s", file);
    return addrOpenFailed;
  }
  ItemSource* s = new ItemSource{};
  s->handle = h;
  int rc = parseItems(s, page, firstNumber);
  delete s;
  dos_close(h);
  return rc;
}

// A text with a blank inside comes out as separate items: AB CD at column 5 gives one item at 5
// and one at 8, each of length 2.
std::vector<uint8_t> form_bytes(const FormPage* page) {
  std::vector<uint8_t> out;
  int place = 1;
  for (int line = 0; line < formLines; ++line) {
    int col = 0;
    while (col < formCols) {
      int owner = page->owner[line][col];
      if (owner != 0) {
        const FormField* f = form_field(page, owner);
        int cells = f ? field_cells(*f) : 1;
        if (f && f->line == line && f->col == col) {
          out.push_back(itemField);
          out.push_back(static_cast<uint8_t>(line));
          out.push_back(static_cast<uint8_t>(col));
          putWord(out, fieldDescriptorSize);
          uint8_t name[fieldNameSize] = {};
          std::memcpy(name, f->name, nameLength(f->name));
          out.insert(out.end(), name, name + fieldNameSize);
          putWord(out, f->kind);
          putWord(out, f->key);
          putWord(out, f->length);
          putWord(out, f->screenLen);
          putWord(out, place++);
          // Fills the descriptor to its size: 15 bytes of name, 5 words of 2 bytes and these 14
          // make 39.
          out.insert(out.end(), 14, 0);
        }
        col += f && f->col == col ? cells : 1;
        continue;
      }
      if (page->text[line][col] == ' ') {
        ++col;
        continue;
      }
      int start = col;
      while (col < formCols && page->owner[line][col] == 0 && page->text[line][col] != ' ') ++col;
      out.push_back(itemText);
      out.push_back(static_cast<uint8_t>(line));
      out.push_back(static_cast<uint8_t>(start));
      putWord(out, col - start);
      out.insert(out.end(), &page->text[line][start], &page->text[line][col]);
    }
  }
  return out;
}

bool form_exists(const char* name) {
  char file[arrayNameSize];
  std::snprintf(file, sizeof file, "%s.frm", name);
  int attr = dos_get_attr(file);
  // A negative result counts as no form, and so does a directory of that name.
  return attr >= 0 && !(attr & DOS_ATTR_DIRECTORY);
}
