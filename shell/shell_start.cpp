#include <cstdio>
#include <cstring>

#include "lib/chars.h"
#include "lib/dos.h"
#include "lib/keyboard.h"
#include "lib/platform.h"
#include "lib/process.h"
#include "lib/screen.h"
#include "shell/shell.h"

Shell shell;

// A directory as the form's fields and the children's command tails can hold
// it: a DOS name has no blank (a tail would split there) and none of the bytes
// a name refuses.
static bool dir_fits_fields(const char* path) {
  if (std::strlen(path) > DIR_FIELD_LEN) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p)
    if (*p <= 0x20 || *p == 0x7F || std::strchr("*?\"+,/:;<=>[]|~", *p)) return false;
  return true;
}

// A directory the block names must exist and become current on its drive;
// otherwise the start drive and directory stand in for it.
static void check_dir(ConfigDir* d) {
  if (d->drive >= 'A' && d->drive <= 'Z' && drive_ok(d->drive) && enter_dir(*d) == 0) return;
  char letter = static_cast<char>('A' + shell.start_drive);
  // A start directory the form cannot hold gives way to its drive's root.
  const char* path = dir_fits_fields(shell.start_dir) ? shell.start_dir : "\\";
  config_set_dir(d, letter, path);
  enter_dir(*d);
}

void shell_start(const ConfigBlock* block) {
  ConfigBlock* live = config_publish(block);
  shell = Shell{};
  if (live) {
    shell.block = live;
  } else {
    shell.own = *block;
    shell.block = &shell.own;
  }
  ConfigBlock& b = *shell.block;

  colour_display = (equipment_word() & 0x30) == 0x30 ? 0 : 1;
  if (colour_display & 1) vid_set_border(b.colourSet[COLOUR_BORDER]);
  vid_scroll_up(0, 0, screen_rows - 1, screen_cols - 1, 0, 0x07);
  const uint8_t* set = (colour_display & 1) ? b.colourSet : b.monoSet;
  attr_normal = set[0], attr_bright = set[5], attr_hint = set[2], attr_alert = set[3], attr_frame = set[4],
  attr_box = set[5];

  shell.start_drive = dos_get_drive();
  char cwd[64] = "";
  dos_get_cwd(0, cwd);
  std::snprintf(shell.start_dir, sizeof shell.start_dir, "\\%s", cwd);

  check_dir(&b.arrayDir);
  check_dir(&b.textDir);
  dos_set_drive(b.textDir.drive - 'A');
  enter_dir(b.textDir);

  insert_mode = 1;
  shell.menu_mask = 0x3E0;
  shell.field = 3;
  cur_shape(0);
  draw_all();
}

int tarmenuMain(int, char**) {
  // In-process tests have set up their drives and keyboard already.
  if (!kbd_script_active()) dos_init();
  shell = Shell{};
  ConfigBlock block = config_image();
  if (locate_program_dir(&block) < 0) shell_exit(1);
  if (!kbd_script_active() && platform_start() < 0) shell_exit(1);
  shell_start(&block);
  shell_run();
  shell_exit(0);
}

void shell_exit(int code) {
  if (shell.block) shell_finish();
  platform_exit(code);
}

void shell_finish() {
  insert_mode = 0;
  scr_reset();
  cur_set(0, 0);
  cur_shape(1);
  dos_set_drive(shell.start_drive);
  char name[CONFIG_PATH_SIZE + 4];
  std::snprintf(name, sizeof name, "%c:%s", 'A' + shell.start_drive, shell.start_dir);
  dos_chdir(name);
}

static int next_field(int f) {
  if (f == 7) return shell.input_name[0] ? 1 : 0;
  return f + 1;
}

static int previous_field(int f) {
  if (f == 0 || (f == 1 && shell.input_name[0])) return 7;
  return f - 1;
}

void shell_run() {
  for (;;) {
    uint16_t key = edit_form_field(shell.field);
    switch (key) {
      case KEY_F10: return;
      case SK_ENTER:
      case KEY_RIGHT:
      case KEY_DOWN: shell.field = next_field(shell.field); break;
      case KEY_UP:
      case KEY_LEFT: shell.field = previous_field(shell.field); break;
      case KEY_F1:
      case KEY_F2:
      case KEY_F3:
      case KEY_F4:
      case KEY_F5:
      case KEY_F6:
      case KEY_F9: run_menu_child(key); break;
      case KEY_F7: list_directory(); break;
      case KEY_F8: dos_functions(); break;
      default: bell();
    }
  }
}
