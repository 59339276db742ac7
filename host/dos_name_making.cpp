/*
 * Builds 8.3 DOS names out of host file names. dos_name_for drops the directory and leading dots,
 * splits the rest at the last dot and sends both halves through latinPart, which decodes UTF-8 and
 * puts Latin capitals, digits or '_' in place of what DOS does not take. dos_name_variant starts
 * from such a finished name and adds a number. Neither looks at a disk: finding a clash and
 * choosing n is up to the caller.
 */
#include "host/dos_name_making.h"

#include "lib/display_table.h"

namespace {

// Russian letters in Latin letters, А to я (Ё and ё after them).
constexpr const char* latinOf[33] = {"A", "B", "V", "G", "D", "E", "ZH", "Z", "I", "Y", "K",
                                     "L", "M", "N", "O", "P", "R", "S", "T", "U", "F", "KH",
                                     "TS", "CH", "SH", "SHCH", "", "Y", "", "E", "YU", "YA", "E"};

bool dosCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  for (const char* p = "!#$%&'()-@^_`{}~"; *p; ++p)
    if (*p == c) return true;
  return false;
}

// The Latin form of one part (name or extension), at most `limit` characters.
std::string latinPart(const std::string& part, size_t limit) {
  std::string out;
  for (size_t i = 0; i < part.size();) {
    char32_t c = '_';
    int len = utf8_decode(part.data() + i, part.size() - i, c);
    if (len <= 0) {
      // A byte that does not decode counts as one '_' and is stepped over, so the loop always
      // advances.
      c = '_';
      len = 1;
    }
    i += static_cast<size_t>(len);
    std::string piece;
    if (c >= 'a' && c <= 'z') piece = static_cast<char>(c - 'a' + 'A');
    else if (c < 0x80 && dosCharacter(static_cast<char>(c))) piece = static_cast<char>(c);
    else if (c >= U'А' && c <= U'Я') piece = latinOf[c - U'А'];
    else if (c >= U'а' && c <= U'я') piece = latinOf[c - U'а'];
    else if (c == U'Ё' || c == U'ё') piece = latinOf[32];
    else piece = "_";
    // Leading '_' are dropped and runs become one: " a  b" gives "A_B". An empty piece, as for ь,
    // adds nothing.
    for (char p : piece)
      if (p != '_' || (!out.empty() && out.back() != '_')) out.push_back(p);
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  // The cut can bare a '_' inside the name, hence the second trim: "LETTERS_A" cut to 8 is
  // "LETTERS_", then "LETTERS".
  if (out.size() > limit) out.resize(limit);
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

}  // namespace

std::string dos_name_for(const std::string& hostName) {
  std::string name = hostName;
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  size_t first = name.find_first_not_of('.');
  name = first == std::string::npos ? "" : name.substr(first);
  size_t dot = name.find_last_of('.');
  std::string base = latinPart(name.substr(0, dot), 8);
  std::string ext = dot == std::string::npos ? "" : latinPart(name.substr(dot + 1), 3);
  // An extension survives an empty base: "Ъ.txt" becomes "TEXT.TXT".
  if (base.empty()) base = "TEXT";
  return ext.empty() ? base : base + "." + ext;
}

std::string dos_name_variant(const std::string& dosName, int n) {
  size_t dot = dosName.find('.');
  std::string base = dosName.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : dosName.substr(dot);
  // '~' is no character of the package's file names: a name with it could not be typed.
  std::string tail = "_";
  tail += std::to_string(n);
  // "PISMO_DI.TXT" with n = 12 has the tail "_12", so the base shrinks to five characters:
  // "PISMO_12.TXT".
  if (base.size() + tail.size() > 8) base.resize(8 - tail.size());
  return base + tail + ext;
}
