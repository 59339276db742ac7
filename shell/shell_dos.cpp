#include <sys/types.h>

#include <cstdio>
#include <cstring>

#include "lib/chars.h"
#include "lib/dos.h"
#include "lib/dos_durable.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/process.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "shell/shell.h"

enum : int { TYPED_LEN = 63, PATH_BUFFER = 200 };

static const int source_rule = PATH_WILDCARDS | PATH_EXTENSION | PATH_DRIVE | PATH_DIRS | PATH_ASCII;
static const int target_rule = PATH_EXTENSION | PATH_DRIVE | PATH_DIRS | PATH_ASCII;

static void title(const char* text) { vid_text(7, 12, text, static_cast<uint8_t>(attr_bright)); }

static void label(int row, const char* text) {
  vid_text(row, 12 - vis_len(text), text, static_cast<uint8_t>(attr_normal));
}

static bool is_bare_drive(const char* name) {
  return name[0] && name[1] == ':' && !name[2] && to_upper(name[0]) >= 'A' && to_upper(name[0]) <= 'Z' &&
         drive_ok(name[0]);
}

// Asks for a name by its rule; false when it was left empty (the function ends),
// unless an empty name stands for the current directory.
static bool ask_name(const char* text, int row, char* name, int rule, bool destination = false) {
  label(row, text);
  name[0] = 0;
  for (;;) {
    line_edit(name, TYPED_LEN, row, 12, true);
    if (!name[0]) return destination;
    if (path_ok(name, rule) || (destination && is_bare_drive(name))) return true;
    bell();
  }
}

int full_path(const char* name, char* out, int size) {
  int letter;
  const char* rest = name;
  if (name[0] && name[1] == ':') {
    letter = to_upper(name[0]);
    rest = name + 2;
  } else {
    letter = 'A' + dos_get_drive();
  }
  if (letter < 'A' || letter > 'Z') return -1;
  int n;
  if (rest[0] == '\\') {
    n = std::snprintf(out, size, "%c:%s", letter, rest);
  } else {
    char cwd[64];
    if (dos_get_cwd(letter - 'A' + 1, cwd) < 0) return -1;
    n = std::snprintf(out, size, "%c:\\%s%s%s", letter, cwd, cwd[0] ? "\\" : "", rest);
  }
  return n < size ? 0 : -1;
}

// ---- The sources of a copy or a delete ----

namespace {
struct SourceWalk {
  DosFind find;
  char path[PATH_BUFFER];
  int name_at;  // where the file name part of path begins
  bool many;    // a mask or a whole directory: find next goes on
};

void set_name_part(SourceWalk* w) {
  std::snprintf(w->path + w->name_at, PATH_BUFFER - w->name_at, "%s", w->find.name);
}

int expand_source(const char* name, SourceWalk* w) {
  if (full_path(name, w->path, PATH_BUFFER) < 0) return -1;
  w->name_at = static_cast<int>(std::strrchr(w->path, '\\') - w->path) + 1;
  if (std::strpbrk(w->path + w->name_at, "*?")) {
    if (dos_find_first(w->path, DOS_ATTR_ARCHIVE, &w->find) < 0) return -1;
    w->many = true;
    set_name_part(w);
    return 0;
  }
  if (dos_find_first(w->path, DOS_ATTR_ARCHIVE | DOS_ATTR_DIRECTORY, &w->find) < 0) return -1;
  w->many = false;
  if (!(w->find.attr & DOS_ATTR_DIRECTORY)) return 0;
  // A directory's name stands for every file in it.
  int len = static_cast<int>(std::strlen(w->path));
  if (len + 5 > PATH_BUFFER) return -1;
  std::strcpy(w->path + len, "\\*.*");
  w->name_at = len + 1;
  if (dos_find_first(w->path, DOS_ATTR_ARCHIVE, &w->find) < 0) return -1;
  w->many = true;
  set_name_part(w);
  return 0;
}

int next_source(SourceWalk* w) {
  if (!w->many || dos_find_next(&w->find) < 0) return -1;
  set_name_part(w);
  return 0;
}

int expand_destination(const char* name, char* out, bool* is_dir) {
  if (full_path(name, out, PATH_BUFFER - 14) < 0) return -1;
  int len = static_cast<int>(std::strlen(out));
  *is_dir = out[len - 1] == '\\';
  if (*is_dir) return 0;
  int attr = dos_get_attr(out);
  if (attr >= 0 && (attr & DOS_ATTR_DIRECTORY)) {
    std::strcpy(out + len, "\\");
    *is_dir = true;
  }
  return 0;
}

void show_current(const char* path) {
  for (int c = 10; c <= 77; ++c) vid_put_cell(make_cell(' ', static_cast<uint8_t>(attr_normal)), video_offset(8, c));
  char shown[69];  // a long path is cut at the line's end
  size_t n = strnlen(path, sizeof shown - 1);
  std::memcpy(shown, path, n);
  shown[n] = 0;
  vid_text(8, 10, shown, static_cast<uint8_t>(attr_bright));
}

char copy_buffer[30000];

// One file onto another. The target is looked at before it is truncated: the
// same file under another spelling (case, "..", two drives, a hard link) is refused.
int copy_one(const char* source, const char* target) {
  if (std::strcmp(source, target) == 0) return -1;
  int in = dos_open(source, DOS_READ);
  if (in < 0) return -1;
  dev_t source_dev, target_dev;
  ino_t source_ino, target_ino;
  if (dos_handle_identity(in, &source_dev, &source_ino) < 0) {
    dos_close(in);
    return -1;
  }
  int probe = dos_open(target, DOS_READ);
  if (probe >= 0) {
    bool same = dos_handle_identity(probe, &target_dev, &target_ino) < 0 ||
                (target_dev == source_dev && target_ino == source_ino);
    dos_close(probe);
    if (same) {
      dos_close(in);
      return -1;
    }
  }
  // The copy goes to a work file beside the target, which is replaced only
  // once the copy is whole: a failed copy leaves the old target as it was.
  DosReplace replace;
  if (dos_replace_begin(target, &replace) < 0) {
    dos_close(in);
    return -1;
  }
  int result = 0;
  for (;;) {
    int n = dos_read(in, copy_buffer, sizeof copy_buffer);
    if (n < 0) result = -1;
    if (n <= 0) break;
    if (dos_write(replace.handle, copy_buffer, n) != n) {
      result = -1;
      break;
    }
  }
  dos_close(in);
  if (result == 0) return dos_replace_commit(&replace) < 0 ? -1 : 0;
  dos_replace_abort(&replace);
  return -1;
}
}  // namespace

void copy_files(const char* source, const char* destination) {
  char target[PATH_BUFFER];
  bool to_dir;
  SourceWalk walk;
  if (expand_source(source, &walk) < 0) {
    shell_message("Нет файла"_t, 5);
    return;
  }
  int dir_len = 0;
  if (expand_destination(destination, target, &to_dir) == 0) dir_len = static_cast<int>(std::strlen(target));
  else to_dir = false, target[0] = 0;
  do {
    show_current(walk.path);
    if (to_dir) std::snprintf(target + dir_len, PATH_BUFFER - dir_len, "%s", walk.path + walk.name_at);
    if (!target[0] || copy_one(walk.path, target) < 0) {
      shell_message("Ошибка при копировании. Нажмите любую клавишу."_t, 5);
      wait_key();
      return;
    }
  } while (next_source(&walk) == 0);
}

void delete_files(const char* name) {
  SourceWalk walk;
  if (expand_source(name, &walk) < 0) {
    shell_message("Нет файла"_t, 5);
    return;
  }
  do {
    show_current(walk.path);
    dos_delete(walk.path);  // a file that cannot go is passed over
  } while (next_source(&walk) == 0);
}

// ---- The functions ----

static void copy_function() {
  char source[TYPED_LEN + 1], destination[TYPED_LEN + 1];
  title("Копирование"_t);
  if (!ask_name("От:"_t, 9, source, source_rule)) return;
  ask_name("К:"_t, 10, destination, target_rule, true);
  copy_files(source, destination);
}

static void rename_function() {
  char from[TYPED_LEN + 1], to[TYPED_LEN + 1];
  title("Переименование"_t);
  if (!ask_name("Старое имя:"_t, 9, from, target_rule)) return;
  if (!ask_name("Новое имя:"_t, 10, to, target_rule)) return;
  if (dos_rename(from, to) < 0) shell_message("Неуспешное переименование"_t, 5);
}

static void delete_function() {
  char name[TYPED_LEN + 1];
  title("Удаление"_t);
  if (!ask_name("Файл:"_t, 9, name, source_rule)) return;
  delete_files(name);
}

// After the command processor the screen is the shell's again: cleared, the header drawn.
static void back_from_processor() {
  cur_shape(0);
  draw_header();
}

// True when a command ran (the screen is then redrawn, not just the work rows cleared).
static bool command_function() {
  static char command[80];
  title("Стартирование ДОС"_t);
  vid_text(9, 12, "Введите команду:"_t, static_cast<uint8_t>(attr_normal));
  command[0] = 0;
  line_edit(command, 79, 10, 0, false);
  if (!command[0]) return false;
  cur_set(24, 0);
  cur_shape(1);
  proc_command(command);
  // The command's output stays in view until a key: nothing is drawn before it.
  kbd_wait();
  back_from_processor();
  return true;
}

static void processor_function() {
  cur_set(24, 0);
  cur_shape(1);
  proc_command("");
  back_from_processor();
}

// A DOS function may have renamed or deleted a directory of the form: one that
// is gone gives way to its drive's root, and the user is told.
static void recheck_form_dirs() {
  ConfigBlock& b = *shell.block;
  if (enter_dir(b.arrayDir) < 0) {
    config_set_dir(&b.arrayDir, static_cast<char>(b.arrayDir.drive), "\\");
    shell.array_name[0] = 0;
    shell_message("Директории адресных массивов нет: взят корень диска"_t, 5);
  }
  if (enter_dir(b.textDir) < 0) {
    config_set_dir(&b.textDir, static_cast<char>(b.textDir.drive), "\\");
    shell.input_name[0] = shell.output_name[0] = 0;
    shell_message("Директории текстов нет: взят корень диска"_t, 5);
  }
  // One current directory per drive: the texts' stays current.
  enter_dir(b.textDir);
}

void dos_functions() {
  clear_rows(5, 13);
  draw_dos_menu();
  uint16_t saved = insert_mode;
  insert_mode = 0;
  shell.enter_terminates_only = true;
  for (;;) {
    uint16_t key = wait_key();
    if (key == KEY_F10) break;
    clear_rows(22, 24);
    insert_mode = 1;
    bool work_rows = true;
    switch (key) {
      case KEY_F1: copy_function(); break;
      case KEY_F2: rename_function(); break;
      case KEY_F3: delete_function(); break;
      case KEY_F7: work_rows = !command_function(); break;
      case KEY_F8: processor_function(), work_rows = false; break;
      default: break;
    }
    if (work_rows) clear_rows(7, 10);
    recheck_form_dirs();
    insert_mode = 0;
    draw_dos_menu();
  }
  draw_form();
  update_mask();
  draw_menu();
  insert_mode = saved;
  shell.enter_terminates_only = false;
}
