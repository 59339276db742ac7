// Serial letters: the address array named on the command line, the records
// the user selects by conditions on its key fields, and the placeholders
// &NAME& of a text line replaced by a record's values.
#pragma once
#include <cstdint>
#include <vector>

enum : int { joinFirst = 0, joinAnd = 1, joinOr = 2 };

// Relation bits of a numeric condition.
enum : int {
  relEqual = 1,
  relNotEqual = 2,
  relLess = 4,
  relGreater = 8,
  relLessEqual = 16,
  relGreaterEqual = 32,
};

enum : int { conditionValueMax = 79 };

struct MergeCondition {
  int relations;                      // numeric fields
  int joiner;                         // to the next condition: joinAnd, joinOr
  int32_t number;                     // numeric fields
  char pattern[conditionValueMax + 1];  // text fields
};

// One field of the array's form, in form order.
struct MergeField {
  char name[15];
  bool numeric;
  bool key;
  int length;
  int offset;   // in the record buffer: key fields from 0, data fields after the key part
  int joiner;   // joinFirst, joinAnd, joinOr
  std::vector<MergeCondition> conditions;
};

// The open array: its fields and the current record.
extern std::vector<MergeField> mergeFields;
extern std::vector<uint8_t> mergeRecord;

// Opens the array N (form N.FRM, index and data file) and keeps the index and
// data file open: 0, or −1 (the cause's message shown).
int openMergeArray(const char* name);
bool addressArrayOpen();
void closeAddressArray();

// The selection dialogue before a run: the conditions of every key field;
// record reading starts again at the first record.
void selectRecords();
// Called before every key of the selection dialogue is read; tests look there.
extern void (*selectionKeyAwaited)();
// The next record that satisfies the conditions, read into mergeRecord:
// 1, 0 when no records are left, −1 when one cannot be read.
int nextSelectedRecord();
// Record reading from the first record again.
void restartRecords();
// After a run: reading back at the first record, the conditions gone.
void endSelection();

// Whether the current record passes the conditions.
bool recordSelected();
// A field's value: the bytes of its area up to its length or its first 0.
int fieldValue(const MergeField& f, const uint8_t** bytes);

// The placeholders of a line replaced by the current record's values; the line
// is cut at 255 bytes. Always 0.
int substituteFields(char* line, int* len, int capacity);

// Whether the whole of value matches the pattern (* ? [..] \), exactly as
// typed. Time bounded by the pattern's length times the value's.
bool patternMatches(const char* pattern, int patternLength, const uint8_t* value, int valueLength);
// A stored number read as decimal (blanks and a sign allowed), kept within 32 bits.
int32_t storedNumber(const uint8_t* value, int length);
