// The form of an address array N: the page of 80 lines × 79 cells with its
// texts and fields, as TR-ADDR draws it and N.frm stores it. One reader and
// one writer of N.frm for TR-ADDR and TR-PRINT, so both accept and refuse the
// same files. Usable alone: it needs only lib/.
#pragma once
#include <cstdint>
#include <vector>

enum : int {
  formLines = 80,
  formCols = 79,
  fieldNameSize = 15,        // NUL included: 1–14 characters
  fieldDescriptorSize = 39,  // in N.frm
  fieldMaxLength = 255,
  numberMaxLength = 9,
  recordMaxLength = 32767,   // a record length is a 16-bit word
  arrayMaxRecords = 32767,   // so is the count
  arrayNameSize = 80,        // "N.frm" and the like, NUL included
};

// A page cell's character for a field's cells (the character plane keeps the
// Part's look; which field owns a cell is in `owner`).
enum : uint8_t { fieldMark = 0x15 };

enum : int { fieldText = 0, fieldNumber = 1 };

// One field: its descriptor, its place, and the buffers of data work.
struct FormField {
  char name[fieldNameSize];
  int kind;       // fieldText, fieldNumber
  int key;        // 1: stored in N.inx; 0: in N.dat
  int length;     // stored bytes, 1–255
  int screenLen;  // input area on the form, 1–length
  int number;     // running number, unique while the form is in memory
  int line, col;  // start cell on the page
  char value[fieldMaxLength + 1];  // a value: NUL-ended unless it fills the field
  char mask[fieldMaxLength + 1];   // search mask, "*" when loaded for data work
};

// The cells a field covers: name, colon, input area.
inline int field_cells(const FormField& f);

struct FormPage {
  uint8_t text[formLines][formCols];  // characters; blank 0x20, field cells fieldMark
  int32_t owner[formLines][formCols]; // 0 for text, else the number of the field there
  std::vector<FormField> fields;      // in field order (the order of N.frm)
  int nextNumber;                     // the number the next field gets
};

// An empty page (all blanks, no fields), numbering from firstNumber.
void form_clear(FormPage* page, int firstNumber);
// The field of a number, or nullptr.
FormField* form_field(FormPage* page, int number);
const FormField* form_field(const FormPage* page, int number);
// The field covering a cell, or nullptr.
FormField* form_field_at(FormPage* page, int line, int col);
// Puts a field on the page at its line and column (cells marked, number given,
// appended to the list); the caller has checked that the cells are free.
FormField* form_place_field(FormPage* page, const FormField& field);
// Takes a field off the page: its cells blank, removed from the list.
void form_remove_field(FormPage* page, int number);
// The sums of the lengths of the key fields and of the data fields.
int form_key_length(const FormPage* page);
int form_data_length(const FormPage* page);

// ---- N.frm --------------------------------------------------------------------

// Reads `name` (an array name: "%s.frm" is opened) into page, numbering the
// fields from firstNumber (1 for the designer and data work, 0 for the
// transfer); each field's value empty and its mask "*". 0, addrOpenFailed
// (addr_failed_file names the file) or addrNotForm, the page then empty.
int form_load(const char* name, FormPage* page, int firstNumber);
// The same over bytes in memory (no file): 0 or addrNotForm.
int form_parse(const uint8_t* bytes, long size, FormPage* page, int firstNumber);
// The bytes of N.frm for a page: items in reading order, each run of
// non-blank characters a text item, numbers as places in field order.
std::vector<uint8_t> form_bytes(const FormPage* page);

enum : int { formNew = 0, formChange = 1 };

// Writes N.frm from the page and empties N.inx and N.dat (headers only),
// replacing the three files together: on any failure they stay as they were.
// confirmLoss asks whether existing records may be destroyed (nullptr: yes).
// 0, or addrNoField, addrNoKeyField, addrRecordTooLong, addrFormExists (a new
// form over an existing one), addrOpenFailed (a changed form with no N.frm, a
// file that cannot be replaced or locked), addrWriteFailed, addrCancelled.
int form_save(const char* name, const FormPage* page, int mode, bool (*confirmLoss)());

// Whether N.frm exists.
bool form_exists(const char* name);

// ---- results and their messages -----------------------------------------------

enum : int {
  addrOpenFailed = -1,     // "Ошибка при открытии файла: " and addr_failed_file
  addrNotForm = -2,        // "Входной файл не содержит описания формы"
  addrDamaged = -3,        // "Данные испорчены!"
  addrReadFailed = -4,     // "Ошибка при чтении с диска!"
  addrWriteFailed = -5,    // "Ошибка при записи на диск!"
  addrNoField = -6,        // "В формe нет ни одного поля!"
  addrNoKeyField = -7,     // "Нет хотя бы одного ключевого поля!"
  addrFormExists = -8,     // "Такая форма уже есть!"
  addrRecordTooLong = -9,  // a record part over 32 767 bytes
  addrCancelled = -10,     // the user said no: no message
};

// The file the last addrOpenFailed was about ("ADR.inx").
extern char addr_failed_file[arrayNameSize];
// The message of a result (CP866, marker bytes), "" for 0 and addrCancelled.
void addr_message(int result, char* out, int out_size);

inline int field_cells(const FormField& f) {
  int n = 0;
  while (n < fieldNameSize && f.name[n]) ++n;
  return n + 1 + f.screenLen;
}
