// F7: where the programs, the texts and the address arrays live.
#include <cstring>

#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "setup/section_forms.h"
#include "setup/setup.h"

namespace {
constexpr int fieldCount = 6, labelCol = 5, pathWidth = 60;
// The text buffers hold CONFIG_PATH_SIZE bytes, and one of them is needed for the closing zero.
constexpr int pathMax = CONFIG_PATH_SIZE - 1;

const char* const headings[3] = {
    "Место для размещения программ ТАРВЕЛ: "_t,
    "Место для размещения текстов: "_t,
    "Место для размещения адресных массивов: "_t,
};
const char* const driveLabel = "Устройство: "_t;
const char* const pathLabel = "Директория: "_t;

// Fields go in pairs, drive then directory, one pair to a group: field 3 is the directory of group
// 1 and stands on row 6 + 4 + 1 = 11, two below its heading on row 9.
int fieldRow(int field) { return 6 + 4 * (field / 2) + field % 2; }
int valueCol() { return labelCol + vis_len(driveLabel); }

// A field's text within its size, whatever the block holds.
void fieldText(const ConfigDir& d, int field, char* out) {
  if (field % 2 == 0) {
    int u = to_upper(d.drive);
    // A drive byte that is not a letter shows as an empty field.
    out[0] = u >= 'A' && u <= 'Z' ? static_cast<char>(u) : 0;
    out[1] = 0;
  } else {
    config_text(d.path, CONFIG_PATH_SIZE, out, CONFIG_PATH_SIZE);
  }
}

void showField(const ConfigDir& d, int field) {
  char text[CONFIG_PATH_SIZE];
  fieldText(d, field, text);
  int width = field % 2 == 0 ? 1 : pathWidth;
  int n = static_cast<int>(std::strlen(text));
  for (int j = 0; j < width; ++j)
    win_show_cell(j < n ? static_cast<uint8_t>(text[j]) : ' ', &scr, fieldRow(field), valueCol() + j, attr_normal);
}

// Every program puts the path straight after "X:", so it must be absolute.
bool directoryOk(const ConfigDir& d) {
  char path[CONFIG_PATH_SIZE];
  config_text(d.path, CONFIG_PATH_SIZE, path, sizeof path);
  // The root is accepted by itself, without asking path_ok. An empty path fails in the next test,
  // having no leading backslash.
  if (std::strcmp(path, "\\") == 0) return true;
  return path[0] == '\\' && path_ok(path, PATH_DIRS);
}
}  // namespace

int disk_placement() {
  // Edits go to these copies. The pointers in stored follow the same order, so the block changes
  // only after the final yes.
  ConfigDir dirs[3] = {setup.block.programDir, setup.block.textDir, setup.block.arrayDir};
  ConfigDir* stored[3] = {&setup.block.programDir, &setup.block.textDir, &setup.block.arrayDir};

  static const char* const help[3] = {helpMove, helpEdit, helpLeave};
  form_screen("размещения на диске"_t, help);
  for (int g = 0; g < 3; ++g) {
    win_show_text(headings[g], &scr, 5 + 4 * g, 2, attr_normal);
    win_show_text(driveLabel, &scr, fieldRow(2 * g), labelCol, attr_normal);
    win_show_text(pathLabel, &scr, fieldRow(2 * g + 1), labelCol, attr_normal);
    showField(dirs[g], 2 * g);
    showField(dirs[g], 2 * g + 1);
  }

  int field = 0;
  for (;;) {
    ConfigDir& d = dirs[field / 2];
    bool drive = field % 2 == 0;
    char shown[CONFIG_PATH_SIZE], text[CONFIG_PATH_SIZE];
    fieldText(d, field, shown);
    std::strcpy(text, shown);
    uint16_t key;
    for (;;) {
      key = edit_field(text, drive ? 1 : pathMax, drive ? 1 : pathWidth, &scr, fieldRow(field), valueCol(), attr_hint,
                       drive ? ok_letter : ok_path_char, formExitKeys);
      // An untouched field keeps the block's bytes even where it is shown differently: a stored
      // 'c' appears as 'C' but stays 'c' and does not count as a change.
      if (std::strcmp(text, shown) == 0) break;
      if (!drive) {
        config_set_text(d.path, CONFIG_PATH_SIZE, text);
        break;
      }
      // A drive byte of 0 means none is stored: an emptied field is no drive.
      if (text[0] != 0) {
        d.drive = to_upper(text[0]);
        break;
      }
      beep();
    }
    showField(d, field);
    if (key != KEY_ESC) {
      field = form_next_field(field, key, fieldCount);
      continue;
    }
    bool changed = false;
    // The copies are compared with the block instead of noting each edit, so a drive changed from
    // C to D and back to C leaves without a question.
    for (int g = 0; g < 3; ++g)
      if (std::memcmp(&dirs[g], stored[g], sizeof dirs[g]) != 0) changed = true;
    if (!changed) return 0;
    int bad = -1;
    // Once something has changed, directories that were not edited are checked too. The first bad
    // group gets the cursor on its directory: group 2 gives field 2 * 2 + 1 = 5.
    for (int g = 0; g < 3 && bad < 0; ++g)
      if (!directoryOk(dirs[g])) bad = g;
    if (bad >= 0) {
      msg_box("Директория задана  некорректно!"_t);
      field = 2 * bad + 1;
      continue;
    }
    if (ask_save_changes() != 1) return 0;
    for (int g = 0; g < 3; ++g) *stored[g] = dirs[g];
    return 1;
  }
}
