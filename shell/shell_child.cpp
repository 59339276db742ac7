// The shell's children: which program each menu key starts, with which part
// of the block and where; the start itself is the configuration library's.
#include <cstdio>
#include <cstring>

#include "lib/dos.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "shell/config_child.h"
#include "shell/shell.h"

namespace {

struct ShellChild {
  uint16_t key;
  const char* program;
  ConfigPart part;
  bool in_array_dir;  // runs in arrayDir (on its drive) instead of textDir
};

constexpr ShellChild shellChildren[] = {
    {KEY_F1, "TR-EDIT", CONFIG_PART_EDITOR, false}, {KEY_F2, "TR-EDIT", CONFIG_PART_EDITOR, false},
    {KEY_F3, "TR-EDIT", CONFIG_PART_EDITOR, false}, {KEY_F4, "TR-PRINT", CONFIG_PART_ALL, false},
    {KEY_F5, "TR-ADDR", CONFIG_PART_ADDR, true},    {KEY_F6, "TR-ARCH", CONFIG_PART_ALL, false},
    {KEY_F9, "TR-SETUP", CONFIG_PART_ALL, false},
};

const ShellChild* child_of(uint16_t key) {
  for (const ShellChild& c : shellChildren)
    if (c.key == key) return &c;
  return nullptr;
}

// What the form must hold before the key may start its child.
bool child_allowed(uint16_t key) {
  bool out = shell.output_name[0] != 0, document = shell.block->documentFlag == 1;
  switch (key) {
    case KEY_F1: return out;
    case KEY_F2:
    case KEY_F3: return out && document;
    case KEY_F4: return shell.input_name[0] != 0;
    case KEY_F5: return shell.array_name[0] != 0;
    default: return true;
  }
}

// A name as a child must read it: one that begins with '-' would be read as
// "none" (or an option), so it goes with the current directory in front.
const char* as_file_name(const char* name, char* out, int size) {
  if (name[0] != '-') return name;
  std::snprintf(out, size, ".\\%s", name);
  return out;
}

}  // namespace

int start_child(const char* name, const char* args, ConfigPart part) {
  cur_set(19, 2);
  if (config_run_child(shell.block, name, args, part) != 127) return 0;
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
    {
      char input[NAME_LEN + 4], output[NAME_LEN + 4];
      const char* in = shell.input_name[0] ? as_file_name(shell.input_name, input, sizeof input) : "-";
      std::snprintf(out, size, "%s %s %c", in, as_file_name(shell.output_name, output, sizeof output), digit);
      break;
    }
    case KEY_F4: {
      char array[CONFIG_PATH_SIZE + 16] = "-";
      if (shell.array_name[0] && config_file_in_dir(b.arrayDir, shell.array_name, array, sizeof array) < 0)
        std::strcpy(array, "-");
      char input[NAME_LEN + 4];
      std::snprintf(out, size, "%s %s", as_file_name(shell.input_name, input, sizeof input), array);
      break;
    }
    case KEY_F5: std::snprintf(out, size, "%s", shell.array_name); break;
    default: out[0] = 0;
  }
}

int run_menu_child(uint16_t key) {
  const ShellChild* child = child_of(key);
  if (!child || !child_allowed(key)) {
    bell();
    return 1;
  }
  char tail[CONFIG_PATH_SIZE + 64];
  child_tail(key, tail, sizeof tail);
  const ConfigBlock& b = *shell.block;
  if (child->in_array_dir) {
    dos_set_drive(b.arrayDir.drive - 'A');
    enter_dir(b.arrayDir);
  }
  int result = start_child(child->program, tail, child->part);
  if (child->in_array_dir) {
    dos_set_drive(shell.block->textDir.drive - 'A');
    enter_dir(shell.block->textDir);
  }
  if (result == 0) draw_all();
  return result;
}
