#include <cstring>

#include "edit/command_table.h"
#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "setup/setup.h"

namespace {
constexpr int nameCol = 2;
// The keypad's "*": the editor gives it a code without a function whatever its entry.
constexpr uint16_t padStarKey = 0x3700;

struct Walk {
  uint8_t charKeys[256], extKeys[256];  // the assignment being built
  uint16_t interrupt, confirm;
  uint16_t assigned[256];               // keys given to commands in this walk
  int assignedCount;
  int bracketCol, newKeyCol;
};

// The name a command or group heading shows in the walk.
const char* walkName(const CommandRow& r) { return commandWalkName(r.code); }

int longestName() {
  int longest = 0;
  for (int g = 0; g < commandGroupCount; ++g)
    for (int p = 0; const CommandRow* r = groupCommand(g, p); ++p)
      if (koi7_visible_length(walkName(*r)) > longest) longest = koi7_visible_length(walkName(*r));
  return longest;
}

// The key a command has in the block as it was before the walk, or 0: at each
// code the character table first, then the extended one.
uint16_t currentKey(int command) {
  const ConfigBlock& b = setup.block;
  for (int code = 0; code < 256; ++code) {
    // No key reaches character 0 or scan code 0.
    if (code != 0 && b.charKeyTable[code] == command) return static_cast<uint16_t>(code);
    if (code != 0 && b.extKeyTable[code] == command) return static_cast<uint16_t>(code << 8);
  }
  return 0;
}

bool alreadyAssigned(const Walk& w, uint16_t key) {
  for (int i = 0; i < w.assignedCount; ++i)
    if (w.assigned[i] == key) return true;
  return false;
}

void pauseBetweenGroups() {
  const char* text = "Нажмите  любую клавишу!"_t;
  int col = 78 - vis_len(text);
  win_show_text(text, &scr, 3, col, attr_alert);
  cur_set(3, col + vis_len(text));
  kbd_get();
  scr_blank(&scr, 3, col, 3, 77, attr_normal);
}

// 1 when the command got its key, 0 for the interrupt key.
int takeKey(Walk& w, const CommandRow& r, int row) {
  uint16_t current = currentKey(r.code);
  int col = show_koi7(walkName(r), row, nameCol, attr_normal);
  while (col < w.bracketCol) win_show_cell('-', &scr, row, col++, attr_normal);
  win_show_text(" [ ", &scr, row, col, attr_normal);
  col += 3;
  if (current != 0) col = show_key_name(current, row, col);
  win_show_text(" ]: ", &scr, row, col, attr_normal);
  col += 4;
  for (;;) {
    cur_set(row, col);
    uint16_t key = read_table_key();
    if (key == w.interrupt) return 0;
    if (key == w.confirm) {
      if (current == 0) {
        msg_box("Нельзя использовать значение по умолчанию!"_t);
        continue;
      }
      key = current;
    }
    // Keys the editor would never carry out for this command.
    if (key == padStarKey || (r.code == cmdHyphen && key < 0x100)) {
      beep();
      continue;
    }
    if (alreadyAssigned(w, key)) {
      msg_box("Данная клавиша уже использована!"_t);
      continue;
    }
    if (key < 0x100 && w.charKeys[key] == KEY_PRINTABLE) {
      msg_box("Данный символ является печатуемым!"_t);
      continue;
    }
    w.assigned[w.assignedCount++] = key;
    if (key < 0x100) w.charKeys[key] = r.code;
    else w.extKeys[key >> 8] = r.code;
    show_key_name(key, row, w.newKeyCol);
    return 1;
  }
}

uint16_t askKey(const char* prompt, int col) {
  win_show_text(prompt, &scr, 5, col, attr_normal);
  cur_set(5, col + vis_len(prompt));
  uint16_t key = read_table_key();
  return key;
}
}  // namespace

int editor_commands() {
  static Walk w;
  w = Walk{};
  std::memcpy(w.charKeys, setup.block.charKeyTable, 256);
  std::memcpy(w.extKeys, setup.block.extKeyTable, 256);
  // One column for the whole list, so every row lines up; the longest key
  // name (11 cells) still leaves " ]: " before the new key.
  int longest = longestName();
  w.bracketCol = nameCol + longest + 2;
  w.newKeyCol = w.bracketCol + 3 + 11 + 4 + 1;

  section_screen("команд редактора"_t);
  const char* interruptPrompt = "Клавиша прерывания: "_t;
  w.interrupt = askKey(interruptPrompt, 2);
  show_key_name(w.interrupt, 5, 2 + vis_len(interruptPrompt));
  const char* confirmPrompt = "Клавиша подтверждения: "_t;
  for (;;) {
    w.confirm = askKey(confirmPrompt, 68 - vis_len(confirmPrompt));
    if (w.confirm != w.interrupt) break;
    msg_box("Клавиша подтверждения должна отличаться от клавиши прерывания!"_t);
  }
  show_key_name(w.confirm, 5, 68);

  for (int g = 0; g < commandGroupCount; ++g) {
    if (g > 0) pauseBetweenGroups();
    scr_blank(&scr, 7, 1, 23, 78, attr_normal);
    const char* heading = commandWalkGroupName(g);
    show_koi7(heading, 7, (70 - koi7_visible_length(heading)) / 2, attr_hint);
    int row = 8;
    for (int p = 0; const CommandRow* r = groupCommand(g, p); ++p, ++row)
      if (!takeKey(w, *r, row)) return 0;
  }

  if (ask_yes_no("\x01Сохранить новые команды [ \x02Д\x01" "a/\x02Н\x01" "eт ] ?: "_t) != 1) return 0;
  std::memcpy(setup.block.charKeyTable, w.charKeys, 256);
  std::memcpy(setup.block.extKeyTable, w.extKeys, 256);
  return 1;
}
