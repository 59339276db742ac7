// Address arrays for the print tests, written byte by byte in the array
// format (form items, two 4-byte headers, fixed-length record parts), never
// through the address program's own writer.
#pragma once
#include <string>
#include <vector>

#include "tests/support/harness.h"

struct TestField {
  std::string name;  // UTF-8, stored as CP866
  int kind;          // 0 text, 1 number
  int key;           // 1 key part
  int length;
};

inline std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// A field item: type 1, line, column 0, length 39, then the descriptor.
inline std::string fieldItem(const TestField& f, int line) {
  std::string d = cp866(f.name);
  d.resize(15, '\0');
  int screen = f.length < 40 ? f.length : 40;
  d += le16(f.kind) + le16(f.key) + le16(f.length) + le16(screen) + le16(line + 1) + std::string(14, '\0');
  return std::string{1, static_cast<char>(line), 0} + le16(39) + d;
}

inline std::string formBytes(const std::vector<TestField>& fields) {
  std::string s = std::string{0, 79, 0} + le16(5) + "Label";  // a text item on the last line
  for (size_t i = 0; i < fields.size(); ++i) s += fieldItem(fields[i], static_cast<int>(i));
  return s;
}

inline int partLength(const std::vector<TestField>& fields, int key) {
  int n = 0;
  for (const TestField& f : fields)
    if (f.key == key) n += f.length;
  return n;
}

// The key (key = 1) or data part of records: each value (UTF-8) ended by 0
// unless it fills its field.
inline std::string partBytes(const std::vector<TestField>& fields, const std::vector<std::vector<std::string>>& records,
                             int key) {
  std::string s;
  for (const auto& r : records)
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].key != key) continue;
      std::string v = i < r.size() ? cp866(r[i]) : std::string();
      v.resize(fields[i].length, '\0');
      s += v;
    }
  return s;
}

// Writes base.frm, base.inx and base.dat (names in lower case as the address
// program makes them) under a host path without extension.
inline void writeArray(const std::string& base, const std::vector<TestField>& fields,
                       const std::vector<std::vector<std::string>>& records) {
  int n = static_cast<int>(records.size());
  int data = partLength(fields, 0);
  write_file(base + ".frm", formBytes(fields));
  write_file(base + ".inx", le16(partLength(fields, 1)) + le16(n) + partBytes(fields, records, 1));
  write_file(base + ".dat", le16(data) + le16(data ? n : 0) + partBytes(fields, records, 0));
}
