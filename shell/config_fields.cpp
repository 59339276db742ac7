// Reading and setting the text and directory fields of a block, always within
// their sizes: a block may come from a broken program file or a stray address.
#include <cstring>

#include "shell/config_block.h"

#include "lib/screen.h"

int config_text_len(const char* field, int size) {
  const void* nul = std::memchr(field, 0, size);
  return nul ? static_cast<int>(static_cast<const char*>(nul) - field) : -1;
}

int config_text(const char* field, int size, char* out, int out_size) {
  if (out_size <= 0) return 0;
  int n = config_text_len(field, size);
  // With no NUL the whole field counts as text, so a full 9-byte name gives 9 characters and needs
  // an out_size of 10.
  if (n < 0) n = size;
  if (n > out_size - 1) n = out_size - 1;
  std::memcpy(out, field, n);
  out[n] = '\0';
  return n;
}

void config_set_text(char* field, int size, const char* text) {
  std::memset(field, 0, size);
  // At most size − 1 bytes are copied over the cleared field, so its last byte stays NUL.
  int n = static_cast<int>(strnlen(text, size - 1));
  std::memcpy(field, text, n);
}

int config_dir_name(const ConfigDir& d, char* out, int out_size) {
  if (out_size > 0) out[0] = '\0';
  char drive = static_cast<char>(d.drive);
  // A lower-case letter is folded here because config_set_dir stores the drive byte unchecked.
  if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
  if (drive < 'A' || drive > 'Z') return -1;
  int n = config_text_len(d.path, CONFIG_PATH_SIZE);
  // The 3 covers the drive letter, the colon and the NUL: "\TARVEL" has n = 7 and needs 10 bytes.
  if (n <= 0 || d.path[0] != '\\' || n + 3 > out_size) return -1;
  out[0] = drive;
  out[1] = ':';
  std::memcpy(out + 2, d.path, n + 1);
  return 0;
}

void config_set_dir(ConfigDir* d, char drive, const char* path) {
  d->drive = static_cast<uint8_t>(drive);
  config_set_text(d->path, CONFIG_PATH_SIZE, path);
}

int config_file_in_dir(const ConfigDir& d, const char* file, char* out, int out_size) {
  char dir[CONFIG_PATH_SIZE + 2];
  if (config_dir_name(d, dir, sizeof dir) != 0) {
    if (out_size > 0) out[0] = '\0';
    return -1;
  }
  int n = static_cast<int>(std::strlen(dir));
  // A successful config_dir_name gives at least "D:\", so n − 1 is a valid index; a root already
  // ends in the separator.
  const char* sep = dir[n - 1] == '\\' ? "" : "\\";
  int total = n + static_cast<int>(std::strlen(sep) + std::strlen(file));
  // Checked before any copying: "D:\TARVEL" with "TARMENU.EXE" totals 9 + 1 + 11 = 21 and needs 22
  // bytes.
  if (total + 1 > out_size) {
    if (out_size > 0) out[0] = '\0';
    return -1;
  }
  std::strcpy(out, dir);
  std::strcat(out, sep);
  std::strcat(out, file);
  return 0;
}

// Reads entries up to index 5, so set must hold at least six bytes; the control-text and border
// entries are not used.
void config_forms_roles(const uint8_t* set) {
  attr_normal = set[COLOUR_NORMAL];
  attr_hint = set[COLOUR_MARKED];
  attr_alert = set[COLOUR_AUXILIARY];
  attr_frame = set[COLOUR_FRAME];
  attr_box = set[COLOUR_EXTRA_FRAME];
  attr_bright = set[COLOUR_EXTRA_FRAME];
}
