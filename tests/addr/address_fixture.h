// Small pages and arrays for the address-array tests.
#pragma once
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "addr/addr.h"
#include "addr/address_form.h"
#include "addr/address_records.h"
#include "tests/support/harness.h"

// A field by its name (UTF-8), kind, key flag, length and screen length.
inline FormField make_field(const std::string& name, int kind, int key, int length, int screenLen, int line, int col) {
  FormField f;
  std::memset(&f, 0, sizeof f);
  std::string n = cp866(name);
  std::memcpy(f.name, n.data(), n.size());
  f.kind = kind;
  f.key = key;
  f.length = length;
  f.screenLen = screenLen;
  f.line = line;
  f.col = col;
  f.mask[0] = '*';
  return f;
}

inline void put_text(FormPage* page, int line, int col, const std::string& utf8Text) {
  std::string t = cp866(utf8Text);
  std::memcpy(&page->text[line][col], t.data(), t.size());
}

inline std::string bytes_of(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A string from byte values.
inline std::string raw(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

inline std::string word_le(int v) { return raw({v & 0xFF, (v >> 8) & 0xFF}); }

// The 44 bytes of a field item as the writer gives them.
inline std::string field_item(int line, int col, const std::string& name, int kind, int key, int length,
                              int screenLen, int place) {
  std::string n = cp866(name);
  n.resize(15, '\0');
  return raw({1, line, col}) + word_le(39) + n + word_le(kind) + word_le(key) + word_le(length) +
         word_le(screenLen) + word_le(place) + std::string(14, '\0');
}

inline std::string text_item(int line, int col, const std::string& utf8Text) {
  std::string t = cp866(utf8Text);
  return raw({0, line, col}) + word_le(static_cast<int>(t.size())) + t;
}

// The names in a host directory, sorted.
inline std::vector<std::string> dir_names(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") out.push_back(n);
  }
  closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

inline void set_value(FormPage* page, int i, const std::string& utf8Value) {
  std::string v = cp866(utf8Value);
  std::memset(page->fields[i].value, 0, sizeof page->fields[i].value);
  std::memcpy(page->fields[i].value, v.data(), v.size());
}

// A fresh sandbox with TR-ADDR started on the array ADR, as TARMENU's F5 starts
// it: the sandbox's directory in *dir, addrStart's result returned.
inline int start_on_adr(std::string* dir) {
  harness_reset();
  *dir = sandbox_drives();
  char name[] = "ADR";
  char program[] = "TR-ADDR.EXE";
  char* argv[] = {program, name, nullptr};
  return addrStart(2, argv);
}
