#include <cstdio>
#include <cstring>

#include "lib/dos.h"
#include "lib/process.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "shell/shell.h"

int start_child(const char* name, const char* args, ConfigPart part) {
  char exe[16], file[CONFIG_PATH_SIZE + 20];
  std::snprintf(exe, sizeof exe, "%s.EXE", name);
  int code = 127;
  if (config_file_in_dir(shell.block->programDir, exe, file, sizeof file) == 0) {
    char tail[256];
    std::snprintf(tail, sizeof tail, "%s", args);
    // Without a published block the child runs on its own defaults.
    config_append_address(part, tail, sizeof tail);
    cur_set(19, 2);
    code = proc_run(file, tail);
  }
  if (code != 127) return 0;
  static char text[64];  // stays readable as the last message
  std::snprintf(text, sizeof text, "%s%s", "   Нельзя стартировать "_t, name);
  shell_message(text, 2);
  bell();
  return 1;
}

void child_tail(uint16_t key, char* out, int size) {
  const ConfigBlock& b = *shell.block;
  char digit = static_cast<char>('0' + (b.documentFlag == 1 ? 1 : 0));
  switch (key) {
    case KEY_F1:
    case KEY_F2:
    case KEY_F3:
      if (key == KEY_F2) digit = static_cast<char>(digit + 4);
      if (key == KEY_F3) digit = static_cast<char>(digit + 2);
      std::snprintf(out, size, "%s %s %c", shell.input_name[0] ? shell.input_name : "-", shell.output_name, digit);
      break;
    case KEY_F4: {
      char array[CONFIG_PATH_SIZE + 16] = "-";
      if (shell.array_name[0] && config_file_in_dir(b.arrayDir, shell.array_name, array, sizeof array) < 0)
        std::strcpy(array, "-");
      std::snprintf(out, size, "%s %s", shell.input_name, array);
      break;
    }
    case KEY_F5: std::snprintf(out, size, "%s", shell.array_name); break;
    default: out[0] = 0;
  }
}

int run_menu_child(uint16_t key) {
  const ConfigBlock& b = *shell.block;
  bool out = shell.output_name[0] != 0, document = b.documentFlag == 1;
  bool allowed = key == KEY_F1   ? out
                 : key == KEY_F2 || key == KEY_F3 ? out && document
                 : key == KEY_F4 ? shell.input_name[0] != 0
                 : key == KEY_F5 ? shell.array_name[0] != 0
                                 : true;
  if (!allowed) {
    bell();
    return 1;
  }
  char tail[CONFIG_PATH_SIZE + 64];
  child_tail(key, tail, sizeof tail);
  int result;
  switch (key) {
    case KEY_F4: result = start_child("TR-PRINT", tail, CONFIG_PART_ALL); break;
    case KEY_F5:
      dos_set_drive(b.arrayDir.drive - 'A');
      enter_dir(b.arrayDir);
      result = start_child("TR-ADDR", tail, CONFIG_PART_ADDR);
      dos_set_drive(shell.block->textDir.drive - 'A');
      enter_dir(shell.block->textDir);
      break;
    case KEY_F6: result = start_child("TR-ARCH", tail, CONFIG_PART_ALL); break;
    case KEY_F9: result = start_child("TR-SETUP", tail, CONFIG_PART_ALL); break;
    default: result = start_child("TR-EDIT", tail, CONFIG_PART_EDITOR); break;
  }
  if (result == 0) draw_all();
  return result;
}
