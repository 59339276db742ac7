/*
 * Checks DOS paths in two independent ways. path_ok judges a finished string by the rules its
 * flags select, while input_path builds a path key by key and refuses a character as soon as it
 * would break the 8 and 3 limits. input_path works out its state from the buffer again for every
 * key, so a backspace needs no bookkeeping of its own.
 */
#include <cstring>

#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/platform.h"
#include "lib/screen.h"

// ---- path_ok ----

static const char forbidden[] = "*?\\\"+,/:;<=>[]|~\x7f";

static bool name_byte_ok(unsigned char c, int flags, bool wildcards_here) {
  if (c <= 0x20) return false;
  if ((flags & PATH_ASCII) && c >= 0x7F) return false;
  // Must come before the forbidden list, which contains both wildcards.
  if (wildcards_here && (c == '*' || c == '?')) return true;
  // Refusing the dot here also refuses a second dot in an extension, since name_ok splits at the
  // first one.
  return c != '.' && std::strchr(forbidden, c) == nullptr;
}

// One name of 1–8 characters, then with `extension` a '.' and up to 3 characters.
static bool name_ok(const char* s, const char* end, int flags, bool extension, bool wildcards) {
  const char* p = s;
  while (p < end && *p != '.') {
    if (!name_byte_ok(static_cast<unsigned char>(*p), flags, wildcards)) return false;
    ++p;
  }
  int n = static_cast<int>(p - s);
  if (n < 1 || n > 8) return false;
  if (p == end) return true;
  if (!extension) return false;
  ++p;
  // An empty extension passes: "A." leaves nothing after the dot.
  if (end - p > 3) return false;
  for (; p < end; ++p)
    if (!name_byte_ok(static_cast<unsigned char>(*p), flags, wildcards)) return false;
  return true;
}

int path_ok(const char* name, int flags) {
  if (!name || !*name) return 0;
  const char* p = name;
  // Without PATH_DRIVE the prefix stays in the name, where the forbidden ':' makes it fail.
  if ((flags & PATH_DRIVE) && p[0] && p[1] == ':') {
    unsigned char d = static_cast<unsigned char>(p[0]);
    if (to_upper(d) < 'A' || to_upper(d) > 'Z' || !drive_ok(d)) return 0;
    p += 2;
  }
  const char* last = std::strrchr(p, '\\');
  if (last) {
    if (!(flags & PATH_DIRS)) return 0;
    const char* part = p;
    bool first = true;
    // In "\DOS\..\A.TXT" the parts are the empty root, "DOS" and "..", leaving "A.TXT" for the
    // final check. While part <= last there is a backslash ahead, so strchr cannot return null.
    while (part <= last) {
      const char* slash = std::strchr(part, '\\');
      bool dots = (slash - part == 1 && part[0] == '.') || (slash - part == 2 && part[0] == '.' && part[1] == '.');
      // An empty first part is the root; "." and ".." walk the tree.
      if (!(first && slash == part) && !dots && !name_ok(part, slash, flags, true, false)) return 0;
      first = false;
      part = slash + 1;
    }
    p = last + 1;
  }
  // The last name is required: "DOS\" leaves an empty string, which name_ok refuses, as it does a
  // final "." or "..".
  return name_ok(p, p + std::strlen(p), flags, (flags & PATH_EXTENSION) != 0, (flags & PATH_WILDCARDS) != 0) ? 1 : 0;
}

// ---- input_path ----

namespace {
// Where typing stands in a path being built: the current component, its count
// and kind, how many components there are and whether any name character came.
struct PathState {
  int components;
  int count;
  bool extension;
  int name_chars;
};

// For "C:\DOS\A.T" this gives 4 components, count 1, extension true and name_chars 5.
PathState path_state(const char* buffer, int len) {
  PathState s{1, 0, false, 0};
  int i = 0;
  // The drive letter is not a name character, so "C:" alone counts as no name.
  if (len >= 2 && buffer[1] == ':') i = 2;
  for (; i < len; ++i) {
    char c = buffer[i];
    if (c == '\\' || c == '.') {
      ++s.components;
      s.count = 0;
      s.extension = c == '.';
    } else {
      ++s.count;
      ++s.name_chars;
    }
  }
  return s;
}

void run_exit_routine() {
  if (forms_exit_routine) {
    forms_exit_routine();
    return;
  }
  insert_mode = 0;
  scr_reset();
  cur_set(0, 0);
  cur_shape(1);
  platform_exit(0);
}
}  // namespace

int input_path(char* buffer, Window* w, int row, int col, int attr) {
  static constexpr int longest = 64;
  for (int j = 0; j < longest; ++j) win_show_cell(' ', w, row, col + j, attr);
  int len = 0;
  buffer[0] = 0;
  // The loop also ends without Enter once the 64th character is taken.
  while (len < longest) {
    cur_set(w->y + row, w->x + col + len);
    uint16_t key = kbd_get();
    // The buffer thus holds capitals, which the drive test on buffer[0] relies on.
    uint8_t c = to_upper(key & 0xFF);
    PathState s = path_state(buffer, len);
    if (c == 0x0D) break;
    if (c == 0x1B) {
      buffer[0] = 0;
      return -1;
    }
    if (c == 0x03) {
      run_exit_routine();
      buffer[0] = 0;
      return -1;
    }
    if (c == 0x08) {
      if (len == 0) {
        win_show_cell(' ', w, row, col, attr);
        beep();
      } else {
        buffer[--len] = 0;
        win_show_cell(' ', w, row, col + len, attr);
      }
      continue;
    }
    // A colon is taken only as the second character; elsewhere ok_name_char refuses it. If the
    // drive fails the test, its letter is erased too.
    if (c == ':' && len == 1) {
      uint8_t d = static_cast<uint8_t>(buffer[0]);
      if (d >= 'A' && d <= 'Z' && drive_ok(d)) {
        buffer[len++] = ':';
        buffer[len] = 0;
        win_show_cell(':', w, row, col + 1, attr);
      } else {
        beep();
        win_show_cell(' ', w, row, col, attr);
        len = 0;
        buffer[0] = 0;
      }
      continue;
    }
    bool take;
    // A second dot needs a backslash before it: "A.B." is refused, "A.B\C." is not. Starting from
    // 1, the limit of 10 components allows nine separators.
    if (c == '.') take = !s.extension && s.components < 10;
    else if (c == '\\') take = s.components < 10;
    else take = ok_name_char(c, len) && s.count < (s.extension ? 3 : 8);
    if (!take) {
      beep();
      continue;
    }
    buffer[len++] = static_cast<char>(c);
    buffer[len] = 0;
    win_show_cell(c, w, row, col + len - 1, attr);
  }
  buffer[len] = 0;
  if (path_state(buffer, len).name_chars == 0) {
    buffer[0] = 0;
    return 0;
  }
  return len;
}
