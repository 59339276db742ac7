// Reading an entry's fields as outside input: texts within their sizes, the
// file name only when every part is one DOS accepts, the date only when real.
#include <cstring>

#include "arch/archive.h"
#include "lib/forms.h"

namespace {

// The length of a NUL-terminated text inside its field, −1 when it has no NUL.
int fieldLength(const char* field, int size) {
  const void* nul = std::memchr(field, 0, static_cast<size_t>(size));
  return nul ? static_cast<int>(static_cast<const char*>(nul) - field) : -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int entry_full_name(const CatEntry& e, char* out, int out_size) {
  int dirLen = fieldLength(e.dir, sizeof e.dir), nameLen = fieldLength(e.file_name, sizeof e.file_name),
      extLen = fieldLength(e.file_ext, sizeof e.file_ext);
  char letter = e.drive[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z' || e.drive[1] != ':' || e.drive[2] != 0) return -1;
  if (dirLen < 1 || e.dir[0] != '\\' || e.dir[dirLen - 1] != '\\') return -1;
  if (nameLen < 1 || nameLen > 8 || extLen < 0 || (extLen > 0 && e.file_ext[0] != '.')) return -1;
  if (2 + dirLen + nameLen + extLen >= out_size) return -1;
  out[0] = letter;
  out[1] = ':';
  std::memcpy(out + 2, e.dir, static_cast<size_t>(dirLen));
  std::memcpy(out + 2 + dirLen, e.file_name, static_cast<size_t>(nameLen));
  std::memcpy(out + 2 + dirLen + nameLen, e.file_ext, static_cast<size_t>(extLen));
  out[2 + dirLen + nameLen + extLen] = 0;
  // A blank or a separator in a part would reach a child's command tail.
  if (!path_ok(out, PATH_DRIVE | PATH_DIRS | PATH_EXTENSION)) return -1;
  return 0;
}

bool date_exists(int year, int month, int day) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

long entry_date(const CatEntry& e) {
  for (char c : e.date)
    if (!isDigit(c)) return -1;
  int yy = (e.date[0] - '0') * 10 + (e.date[1] - '0');
  int month = (e.date[2] - '0') * 10 + (e.date[3] - '0');
  int day = (e.date[4] - '0') * 10 + (e.date[5] - '0');
  int year = yy >= 80 ? 1900 + yy : 2000 + yy;
  if (!date_exists(year, month, day)) return -1;
  return year * 10000L + month * 100 + day;
}
