/*
 * Edits the menu's form, one field per call, and applies what was typed to the shared block and
 * the shell's names. The text editors work on a copy in a loop: a refused value rings the bell and
 * is offered again, an accepted one is stored and the key that ended the field goes back to the
 * caller. A new directory or drive empties the names chosen under the old one. Input names are
 * opened relative to the current directory, so the texts' directory has to stay current.
 */
#include <cstdio>
#include <cstring>

#include "edit/document_header.h"
#include "lib/chars.h"
#include "lib/dos.h"
#include "lib/forms.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "shell/shell.h"

int dir_name(const ConfigDir& d, char* out, int size) { return config_dir_name(d, out, size); }

// −1 covers a broken entry as well as a directory that cannot be entered; recheck_form_dirs
// notices a vanished directory this way.
int enter_dir(const ConfigDir& d) {
  char name[CONFIG_PATH_SIZE + 4];
  if (dir_name(d, name, sizeof name) < 0) return -1;
  return dos_chdir(name) < 0 ? -1 : 0;
}

// "\" and the current directory of a drive (1 = A), when it fits the form's field.
static int drive_dir(int drive, char* out) {
  char cwd[64];
  if (dos_get_cwd(drive, cwd) < 0) return -1;
  // The '\' takes one place of the field: a cwd of 50 characters just fits the 51, one of 51 is
  // refused.
  if (std::strlen(cwd) + 1 > DIR_FIELD_LEN) return -1;
  out[0] = '\\';
  std::strcpy(out + 1, cwd);
  return 0;
}

// Makes the typed path current on the directory's drive and stores it as the
// drive now names it (absolute, no trailing '\'), so the block stays well formed.
static int apply_dir(ConfigDir* d, const char* typed) {
  if (!typed[0] || d->drive < 'A' || d->drive > 'Z') return -1;
  char name[DIR_FIELD_LEN + 4];
  std::snprintf(name, sizeof name, "%c:%s", d->drive, typed);
  if (dos_chdir(name) < 0) return -1;
  char path[CONFIG_PATH_SIZE];
  if (drive_dir(d->drive - 'A' + 1, path) < 0) {
    // *d still holds the old path, so this takes the drive back out of the directory entered
    // above. The block is written only when both steps worked.
    enter_dir(*d);
    return -1;
  }
  config_set_dir(d, static_cast<char>(d->drive), path);
  return 0;
}

static void empty_names() {
  shell.input_name[0] = shell.output_name[0] = 0;
  show_names();
  update_mask();
}

static void path_text(const ConfigDir& d, char* out) { config_text(d.path, CONFIG_PATH_SIZE, out, DIR_FIELD_LEN + 1); }

static uint16_t edit_text_dir(int c) {
  char old[DIR_FIELD_LEN + 1], text[DIR_FIELD_LEN + 1];
  path_text(shell.block->textDir, old);
  std::strcpy(text, old);
  for (;;) {
    uint16_t key = line_edit(text, DIR_FIELD_LEN, 7, c, true);
    // The comparison is with the text on entry, so passing through an untouched field neither
    // changes directory nor empties the names.
    if (key == KEY_F10 || std::strcmp(text, old) == 0) return key;
    if (apply_dir(&shell.block->textDir, text) == 0) {
      show_text_dir();
      empty_names();
      return key;
    }
    bell();
  }
}

static uint16_t edit_array_dir(int c) {
  char old[DIR_FIELD_LEN + 1], text[DIR_FIELD_LEN + 1];
  path_text(shell.block->arrayDir, old);
  std::strcpy(text, old);
  for (;;) {
    uint16_t key = line_edit(text, DIR_FIELD_LEN, 12, c, true);
    if (key == KEY_F10 || std::strcmp(text, old) == 0) return key;
    if (apply_dir(&shell.block->arrayDir, text) == 0) {
      // One current directory per drive: the texts' stays current.
      if (shell.block->arrayDir.drive == shell.block->textDir.drive) enter_dir(shell.block->textDir);
      show_array_dir();
      shell.array_name[0] = 0;
      show_array_name();
      update_mask();
      return key;
    }
    bell();
  }
}

// A named text decides "Документ:" by its first bytes.
static int open_input(const char* name) {
  // The rule leaves out PATH_DRIVE and PATH_DIRS: the name is meant for the current directory, the
  // texts' one.
  if (!path_ok(name, PATH_EXTENSION | PATH_ASCII)) return -1;
  int h = dos_open(name, DOS_READ);
  if (h < 0) return -1;
  // A file too short to tell leaves the flag as it was.
  int kind = documentTest(h);
  if (kind >= 0) shell.block->documentFlag = static_cast<uint8_t>(kind);
  dos_close(h);
  return 0;
}

static uint16_t edit_input_name(int c) {
  char text[NAME_LEN + 1];
  std::strcpy(text, shell.input_name);
  for (;;) {
    uint16_t key = line_edit(text, NAME_LEN, 8, c, true);
    // F10 and F7 drop a changed name: with A.TXT stored and B.TXT typed, A.TXT stays and
    // show_names draws the form's names again.
    if (key == KEY_F10 || key == KEY_F7 || std::strcmp(text, shell.input_name) == 0) {
      show_names();
      return key;
    }
    // An empty name is not opened but accepted, and clears both names below.
    if (text[0] && open_input(text) < 0) {
      bell();
      continue;
    }
    std::strcpy(shell.input_name, text);
    // Each newly accepted input name also becomes the output name, replacing one typed there
    // earlier.
    std::strcpy(shell.output_name, text);
    show_names();
    update_mask();
    return key;
  }
}

static uint16_t edit_output_name(int c) {
  char text[NAME_LEN + 1];
  std::strcpy(text, shell.output_name);
  for (;;) {
    uint16_t key = line_edit(text, NAME_LEN, 9, c, true);
    if (key == KEY_F10 || std::strcmp(text, shell.output_name) == 0) {
      show_names();
      return key;
    }
    if (!path_ok(text, PATH_EXTENSION | PATH_ASCII)) {
      bell();
      continue;
    }
    std::strcpy(shell.output_name, text);
    update_mask();
    return key;
  }
}

static uint16_t edit_array_name(int c) {
  char text[ARRAY_LEN + 1];
  std::strcpy(text, shell.array_name);
  for (;;) {
    uint16_t key = line_edit(text, ARRAY_LEN, 13, c, true);
    if (key == KEY_F10 || std::strcmp(text, shell.array_name) == 0) {
      show_array_name();
      return key;
    }
    // TR-ADDR makes its file names from the bare name, and TR-PRINT reads a
    // leading '-' as "no array".
    if (text[0] && (!path_ok(text, PATH_ASCII) || text[0] == '-')) {
      bell();
      continue;
    }
    std::strcpy(shell.array_name, text);
    update_mask();
    return key;
  }
}

// Separates the two results of drive_field: a letter, or an ending key, which is 0x0D or lies
// above 0xFF.
static bool is_drive_letter(uint16_t k) { return k >= 'A' && k <= 'Z'; }

static uint16_t edit_text_drive() {
  for (;;) {
    uint16_t k = drive_field(6, 36);
    if (!is_drive_letter(k)) return k;
    ConfigDir& d = shell.block->textDir;
    if (k == d.drive) return SK_ENTER;
    char path[CONFIG_PATH_SIZE];
    int before = dos_get_drive();
    // The drive is selected first because drive 0 asks for the current drive's directory. On
    // success it stays selected, so input names open there.
    if (dos_set_drive(k - 'A') < 0 || drive_dir(0, path) < 0) {
      dos_set_drive(before);
      // drive_field has already drawn the refused letter, so the old one must be shown again.
      show_text_dir();
      bell();
      continue;
    }
    config_set_dir(&d, static_cast<char>(k), path);
    show_text_dir();
    empty_names();
    return SK_ENTER;
  }
}

static uint16_t edit_array_drive() {
  for (;;) {
    uint16_t k = drive_field(11, 36);
    if (!is_drive_letter(k)) return k;
    ConfigDir& d = shell.block->arrayDir;
    if (k == d.drive) return SK_ENTER;
    char path[CONFIG_PATH_SIZE];
    // Asked by number (C is 3) without selecting the drive: the selected one stays the texts'.
    if (drive_dir(k - 'A' + 1, path) < 0) {
      show_array_dir();
      bell();
      continue;
    }
    config_set_dir(&d, static_cast<char>(k), path);
    show_array_dir();
    shell.array_name[0] = 0;
    show_array_name();
    update_mask();
    return SK_ENTER;
  }
}

uint16_t edit_form_field(int f) {
  int c = form_column();
  switch (f) {
    case 0: return yes_no_field(6, c);
    case 1: return edit_text_drive();
    case 2: return edit_text_dir(c);
    case 3: return edit_input_name(c);
    case 4: return edit_output_name(c);
    case 5: return edit_array_drive();
    case 6: return edit_array_dir(c);
    default: return edit_array_name(c);
  }
}
