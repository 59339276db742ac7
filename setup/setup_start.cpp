/*
 * Starts the set-up program, runs its menu and ends it. setupMain takes the settings block from
 * the shell, sets the colours from it and then loops on the menu, where sections edit the copy in
 * setup and add their results to setup.changes. That sum decides whether installing writes back to
 * the shell and whether leaving asks first. Once the screen is up, the endings here go through
 * setup_exit, which resets it.
 */
#include <cstdio>
#include <cstdlib>

#include "lib/chars.h"
#include "lib/dos.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "setup/setup.h"

Setup setup;

// Indexed by menu entry minus 1, so the order must match menuEntries.
SetupSection setupSections[8] = {colours,          printable_characters, editor_commands, printer_section,
                                 document_parameters, print_parameters, disk_placement, other_settings};

namespace {
constexpr int fileBufferSize = 32000;
constexpr int menuFirstRow = 6;

const char* const menuEntries[10] = {
    "F\x02" "1\x01. цветов"_t,
    "F\x02" "2\x01. печатаемых символов"_t,
    "F\x02" "3\x01. команд редактора"_t,
    "F\x02" "4\x01. принтера"_t,
    "F\x02" "5\x01. параметров документа"_t,
    "F\x02" "6\x01. параметров печати"_t,
    "F\x02" "7\x01. размещения на диске"_t,
    "F\x02" "8\x01. других"_t,
    "F\x02" "9\x01. Установка и выход"_t,
    "\x02КЛЮЧ Выход без установки"_t,
};
const char* menuHeading = " Установка "_t;
const char* menuPrompt = "Выберите F\x02" "1\x01, F\x02" "2\x01, F\x02" "3\x01, F\x02" "4\x01, F\x02" "5\x01, F\x02"
                         "6\x01, F\x02" "7\x01, F\x02" "8\x01, F\x02" "9\x01 или \x02КЛЮЧ: "_t;

// The widest entry sets the column. drawMenu and runSection both call this, so that the highlight
// falls on the drawn text.
int menuColumn() {
  int widest = 0;
  for (const char* e : menuEntries)
    if (vis_len(e) > widest) widest = vis_len(e);
  return (78 - widest) / 2;
}

void drawMenu() {
  win_blank(&scr, 0, 0, 24, 79, attr_normal);
  scr_frame(1, 0);
  const char* title = "Программа установки"_t;
  win_put_text(title, &scr, 3, (78 - vis_len(title)) / 2, attr_normal);
  int col = menuColumn();
  int widest = 0;
  for (const char* e : menuEntries)
    if (vis_len(e) > widest) widest = vis_len(e);
  win_put_text(menuHeading, &scr, menuFirstRow, col + (widest - vis_len(menuHeading)) / 2, attr_hint);
  for (int i = 0; i < 10; ++i) win_put_text(menuEntries[i], &scr, menuFirstRow + 1 + i, col, attr_normal);
  int promptRow = menuFirstRow + 10 + 2;
  int promptCol = (78 - vis_len(menuPrompt)) / 2;
  win_put_text(menuPrompt, &scr, promptRow, promptCol, attr_normal);
  win_show(&scr);
  cur_set(promptRow, promptCol + vis_len(menuPrompt));
}

// The entry a key chooses by its scan code: 1–9, 10 for Esc, 0 for none.
int menuChoice(uint16_t key) {
  // Going by the scan code makes the choice independent of the character the key produces; scan
  // 0x04 on the digit row gives 4 - 2 + 1 = 3.
  uint8_t scan = static_cast<uint8_t>(key >> 8);
  if (scan >= scan_f1 && scan < scan_f1 + 9) return scan - scan_f1 + 1;
  if (scan >= 0x02 && scan <= 0x0A) return scan - 0x02 + 1;  // the digit row's 1–9
  // The keypad's digits on its cursor keys.
  static const uint8_t pad[][2] = {{0x47, 7}, {0x48, 8}, {0x49, 9}, {0x4B, 4}, {0x4D, 6},
                                   {0x4F, 1}, {0x50, 2}, {0x51, 3}};
  for (const auto& p : pad)
    if (scan == p[0]) return p[1];
  if (scan == 0x01) return 10;
  return 0;
}

void runSection(int entry) {
  const char* text = menuEntries[entry - 1];
  int col = menuColumn();
  // After the key name "Fn".
  win_set_attr(&scr, menuFirstRow + entry, col + 2, col + vis_len(text) - 1, attr_alert);
  setup.changes += setupSections[entry - 1]();
}

// Returns only on failure, and the menu goes on. setup.changes is not reset, so installing can be
// tried again and leaving still asks. With no changes the write to the shell is skipped, but the
// block is still stored in the program file.
void install() {
  // The shell takes the new settings first; a failed store leaves the file as it was.
  if (setup.changes != 0 && config_write_back(&setup.link, &setup.block) != 0) {
    msg_box("Ошибка записи!"_t);
    return;
  }
  int r = store_block_in_program_file(&setup.block);
  if (r == STORE_OK) setup_exit(0);
  char message[200];
  store_message(r, &setup.block, message, sizeof message);
  msg_box(message);
}

bool leaveWithoutInstalling() {
  if (setup.changes == 0) return true;
  return ask_yes_no("\x01Изменения не будут сохранены! Выход [ \x02Д\x01" "a/\x02Н\x01" "eт ] ?: "_t) == 1;
}

void formsExit() { setup_exit(0); }
}  // namespace

uint8_t role_value(int role) {
  switch (role) {
    case 0: return static_cast<uint8_t>(attr_normal);
    case 1: return static_cast<uint8_t>(attr_bright);
    case 2: return static_cast<uint8_t>(attr_hint);
    case 3: return static_cast<uint8_t>(attr_alert);
    case 4: return static_cast<uint8_t>(attr_frame);
    case 5: return static_cast<uint8_t>(attr_box);
  }
  // Any role outside 0–5 is the border, which is kept in setup. set_role_value only stores it;
  // showing it takes vid_set_border.
  return setup.border;
}

void set_role_value(int role, uint8_t value) {
  switch (role) {
    case 0: attr_normal = value; break;
    case 1: attr_bright = value; break;
    case 2: attr_hint = value; break;
    case 3: attr_alert = value; break;
    case 4: attr_frame = value; break;
    case 5: attr_box = value; break;
    default: setup.border = value;
  }
}

// Heading and title are centred as one line. With принтера the width is 11 + 8 = 19, so the
// heading starts at column 29 and the title at 40.
void section_screen(const char* title) {
  win_blank(&scr, 0, 0, 24, 79, attr_normal);
  scr_frame(1, 0);
  int width = vis_len(menuHeading) + vis_len(title);
  int col = (78 - width) / 2;
  win_put_text(menuHeading, &scr, 3, col, attr_hint);
  win_put_text(title, &scr, 3, col + vis_len(menuHeading), attr_normal);
  win_show(&scr);
}

int setupMain(int argc, char** argv) {
  // In-process tests have set up their drives and keyboard already.
  if (!kbd_script_active()) dos_init();
  // This also clears fileBuffer, so setup_exit can free it even when the allocation below fails.
  setup = Setup{};
  // The two values are the last two arguments, whatever comes before them; with fewer than two,
  // both are null.
  const char* offset = argc >= 3 ? argv[argc - 2] : nullptr;
  const char* segment = argc >= 3 ? argv[argc - 1] : nullptr;
  // Only the shell's own block may ever be stored: without it nothing starts.
  if (config_start_setup(offset, segment, &setup.block, &setup.link) != 0 || !config_has_marker(setup.block)) {
    std::fputs("Программа установки стартуется только из TARMENU\n", stderr);
    platform_exit(1);
  }
  if (!kbd_script_active() && platform_start() < 0) platform_exit(1);
  cur_shape(0);
  scr_init();
  // Set before the first message box, so that an exit from within the forms code also resets the
  // screen.
  forms_exit_routine = formsExit;
  // The attributes must be in place before the first drawing; bit 0 of colour_display picks the
  // set.
  const uint8_t* set = (colour_display & 1) ? setup.block.colourSet : setup.block.monoSet;
  for (int role = 0; role < CONFIG_COLOUR_SET_SIZE; ++role) set_role_value(role, set[role]);
  if (colour_display & 1) vid_set_border(setup.border);

  setup.fileBuffer = static_cast<uint8_t*>(std::malloc(fileBufferSize));
  if (setup.fileBuffer == nullptr) {
    msg_box("Не хватает оперативной памяти!"_t);
    setup_exit(1);
  }

  for (;;) {
    drawMenu();
    int entry;
    while ((entry = menuChoice(kbd_get())) == 0 || (entry <= 8 && setupSections[entry - 1] == nullptr)) beep();
    if (entry <= 8) runSection(entry);
    else if (entry == 9) install();
    else if (leaveWithoutInstalling()) setup_exit(0);
  }
}

void setup_exit(int code) {
  insert_mode = 0;
  cur_shape(1);
  scr_reset();
  cur_set(0, 0);
  std::free(setup.fileBuffer);
  setup.fileBuffer = nullptr;
  platform_exit(code);
}
