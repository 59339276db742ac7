// The address array of serial letters, read through TR-ADDR's store so both
// programs accept and refuse the same files; the record loop's evaluation and
// the placeholders.
#include "print/address_merge.h"

#include <cstdio>
#include <cstring>

#include "addr/address_form.h"
#include "addr/address_records.h"
#include "lib/dos.h"
#include "print/print_output.h"
#include "print/run_control.h"

std::vector<MergeField> mergeFields;
std::vector<uint8_t> mergeRecord;

namespace {

FormPage form;
AddressArray array{};
bool arrayOpen = false;

enum : int { engineLineMax = 255 };

// The store skips an unknown item type byte by byte, as TR-ADDR's reading
// does; for printing an item type other than text or field refuses the form.
bool itemTypesKnown(const char* file) {
  // The scan reads items of a type byte, four length bytes and data. An item may run across two
  // buffer loads, so skip and head carry its state from one to the next.
  int h = dos_open(file, DOS_READ);
  if (h < 0) return false;
  uint8_t buffer[4096];
  int have = 0, at = 0;
  long skip = 0;  // data bytes of the current item still to pass
  int head = -1;  // bytes of an item head read so far (−1: expecting a type)
  uint8_t lengthBytes[4];
  bool ok = true;
  for (;;) {
    if (at == have) {
      have = dos_read(h, buffer, sizeof buffer);
      at = 0;
      if (have <= 0) break;
    }
    if (skip > 0) {
      long n = have - at < skip ? have - at : skip;
      at += static_cast<int>(n);
      skip -= n;
      continue;
    }
    uint8_t b = buffer[at++];
    if (head < 0) {
      if (b > 1) {
        ok = false;
        break;
      }
      head = 0;
    } else {
      lengthBytes[head++] = b;
      if (head == 4) {
        // The last two length bytes give the size, low byte first: 10 and 1 make 10 + 256 = 266
        // bytes to pass.
        skip = lengthBytes[2] | (lengthBytes[3] << 8);
        head = -1;
      }
    }
  }
  dos_close(h);
  return ok && have >= 0;
}

}  // namespace

bool addressArrayOpen() { return arrayOpen; }

void closeAddressArray() {
  if (arrayOpen) array_close(&array);
  arrayOpen = false;
  mergeFields.clear();
  mergeRecord.clear();
}

// Closes an array already open first, so a failure leaves none open and mergeFields empty;
// arrayOpen is set only when fields and buffer are ready.
int openMergeArray(const char* name) {
  closeAddressArray();
  char file[arrayNameSize + 8];
  std::snprintf(file, sizeof file, "%s.FRM", name);
  if (!itemTypesKnown(file) || form_load(name, &form, 1) != 0) {
    printMessage(MESSAGE_ADDRESS_ARRAY);
    return -1;
  }
  if (array_open(&array, name, &form, arrayRead) != 0) {
    printMessage(MESSAGE_ADDRESS_ARRAY);
    return -1;
  }
  if (array.count < 1) {
    // arrayOpen is still false here, so closeAddressArray would not close this array later.
    array_close(&array);
    printMessage(MESSAGE_ADDRESS_ARRAY);
    return -1;
  }
  // Key and data fields fill two separate areas of the record, whatever their order in the form.
  // With keyLength 15 and fields key 10, data 20, key 5 the offsets are 0, 15 and 10.
  int keyAt = 0, dataAt = array.keyLength;
  for (const FormField& f : form.fields) {
    MergeField m{};
    std::memcpy(m.name, f.name, sizeof m.name);
    m.name[sizeof m.name - 1] = 0;
    m.numeric = f.kind == fieldNumber;
    m.key = f.key != 0;
    m.length = f.length;
    m.offset = m.key ? keyAt : dataAt;
    (m.key ? keyAt : dataAt) += f.length;
    m.joiner = joinFirst;
    mergeFields.push_back(m);
  }
  mergeRecord.assign(static_cast<size_t>(array.keyLength + array.dataLength), 0);
  rec_seek(&array, 0);
  arrayOpen = true;
  return 0;
}

// The pointer leads into mergeRecord: a value that fills its field has no ending 0, and the next
// record overwrites it.
int fieldValue(const MergeField& f, const uint8_t** bytes) {
  *bytes = mergeRecord.data() + f.offset;
  const void* zero = std::memchr(*bytes, 0, static_cast<size_t>(f.length));
  return zero ? static_cast<int>(static_cast<const uint8_t*>(zero) - *bytes) : f.length;
}

namespace {

int combine(int joiner, bool so_far, bool c) {
  if (joiner == joinAnd) return so_far && c;
  if (joiner == joinOr) return so_far || c;
  return c;
}

bool conditionHolds(const MergeField& f, const MergeCondition& c) {
  const uint8_t* v;
  int n = fieldValue(f, &v);
  if (!f.numeric) return patternMatches(c.pattern, static_cast<int>(std::strlen(c.pattern)), v, n);
  int32_t value = storedNumber(v, n);
  // The outcome is widened to every relation it satisfies. Value 5 against 10 gives less, not
  // equal and less or equal, 4 + 2 + 16 = 22, so a condition asking for 16 holds and one asking
  // for 32 fails.
  int outcome = value < c.number ? relLess : value > c.number ? relGreater : relEqual;
  int holds = outcome;
  if (outcome != relEqual) holds |= relNotEqual;
  if (outcome != relGreater) holds |= relLessEqual;
  if (outcome != relLess) holds |= relGreaterEqual;
  return (holds & c.relations) != 0;
}

}  // namespace

// Joins the conditions within a field first, then the fields, strictly from left to right: "true
// or true and false" is false. A condition's joiner links it to the next one, so it is kept for
// the next round. A key field without conditions counts as true.
bool recordSelected() {
  bool result = true;
  bool first = true;
  for (const MergeField& f : mergeFields) {
    if (!f.key) continue;
    bool fieldResult = true;
    int joiner = joinFirst;
    for (const MergeCondition& c : f.conditions) {
      fieldResult = combine(joiner, fieldResult, conditionHolds(f, c));
      joiner = c.joiner;
    }
    result = first ? fieldResult : combine(f.joiner, result, fieldResult);
    first = false;
  }
  return result;
}

int nextSelectedRecord() {
  if (!arrayOpen) return 0;
  while (!rec_at_end(&array)) {
    if (rec_read(&array, &form) != 0) return -1;
    size_t i = 0;
    // mergeFields was built from form.fields in the same order, so one index serves both. The copy
    // comes before the test because recordSelected reads mergeRecord.
    for (const FormField& f : form.fields) {
      const MergeField& m = mergeFields[i++];
      std::memcpy(mergeRecord.data() + m.offset, f.value, static_cast<size_t>(f.length));
    }
    if (recordSelected()) return 1;
  }
  return 0;
}

void restartRecords() {
  if (arrayOpen) rec_seek(&array, 0);
}

void endSelection() {
  restartRecords();
  for (MergeField& f : mergeFields) {
    f.conditions.clear();
    f.joiner = joinFirst;
  }
}

int substituteFields(char* line, int* len, int capacity) {
  if (!arrayOpen) return 0;
  int limit = capacity < engineLineMax ? capacity : engineLineMax;
  int n = *len < limit ? *len : limit;
  auto* text = reinterpret_cast<uint8_t*>(line);
  int at = 0;
  for (;;) {
    const void* a = std::memchr(text + at, '&', static_cast<size_t>(n - at));
    if (!a) break;
    int open = static_cast<int>(static_cast<const uint8_t*>(a) - text);
    const void* b = std::memchr(text + open + 1, '&', static_cast<size_t>(n - open - 1));
    if (!b) break;
    int close = static_cast<int>(static_cast<const uint8_t*>(b) - text);
    int nameLength = close - open - 1;
    const MergeField* found = nullptr;
    for (const MergeField& f : mergeFields)
      if (static_cast<int>(std::strlen(f.name)) == nameLength && std::memcmp(f.name, text + open + 1, nameLength) == 0) {
        found = &f;
        break;
      }
    if (!found) {
      // An unknown name stays in the line, and its closing & opens no further placeholder.
      at = close + 1;
      continue;
    }
    const uint8_t* value;
    int valueLength = fieldValue(*found, &value);
    int end = close + 1;  // the first byte after what the value replaces
    int room = end - open;
    // A longer value first takes hard blanks and all but one blank of a run.
    while (room < valueLength && end < n) {
      // For &NAME& followed by three blanks and x, a value of 8 bytes raises room from 6 to 8 by
      // taking two blanks, so x keeps its column.
      uint8_t c = text[end];
      bool blankRun = c == ' ' && end + 1 < n && (text[end + 1] == ' ' || text[end + 1] == 255);
      if (c != 255 && !blankRun) break;
      ++end;
      ++room;
    }
    int rest = n - end;
    int newEnd = open + valueLength;
    if (newEnd > limit) newEnd = limit;
    int keptRest = limit - newEnd < rest ? limit - newEnd : rest;
    // The rest moves before the value is copied, since a longer value would overwrite it.
    std::memmove(text + newEnd, text + end, static_cast<size_t>(keptRest));
    std::memcpy(text + open, value, static_cast<size_t>(newEnd - open));
    n = newEnd + keptRest;
    // The search goes on behind the inserted value, so an & inside it starts no placeholder.
    at = newEnd;
  }
  *len = n;
  return 0;
}
