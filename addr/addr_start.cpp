// TR-ADDR array [offset segment]: the colours handed over, the screen set up,
// the main menu and its operations, the way out.
#include <cstdio>
#include <cstring>
#include <new>

#include "addr/addr.h"
#include "addr/address_form.h"
#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "shell/config_block.h"

// Checks the command line, prepares colours and screen, then loops: draw the menu, read one key,
// run its operation, until Escape ends the process. The array name set at the start is shared with
// the operations and shown on the menu. The screen has to be set up before anything is drawn, and
// the optional watchers run just before a key read or a message.
char arrayName[arrayNameMax + 1];

namespace {

// Memory runs out inside an operation: the message, then the end.
void noMemory() {
  // Cleared first: if the message box itself needs memory and gets none, new then throws instead
  // of calling this handler again without end.
  std::set_new_handler(nullptr);
  msg_box("Нехватка оперативной памяти!"_t);
  addrLeave();
}

void takeColours(const ConfigBlock& block) {
  config_forms_roles(colour_display ? block.colourSet : block.monoSet);
}

// The shell's own test for its "Имя:" field, and the room of the name buffers.
bool nameOk(const char* name) {
  // The length limit is what lets addrStart copy the name uncut into the nine bytes of arrayName.
  return std::strlen(name) <= arrayNameMax && path_ok(name, PATH_ASCII);
}

}  // namespace

void drawMainMenu() {
  win_blank(&scr, 0, 0, 24, 79, attr_normal);
  scr_frame(2, 1);
  win_put_text("\x02КЛЮЧ - для выхода!"_t, &scr, 23, 2, attr_bright);
  const char* title = "Програма поддержки адресных массивов"_t;
  // Centred: a title 36 cells wide starts at column (78 - 36) / 2 = 21.
  win_put_text(title, &scr, 3, (78 - vis_len(title)) / 2, attr_normal);
  char form[40];
  std::snprintf(form, sizeof form, "%s\x02%s", "Форма: "_t, arrayName);
  win_put_text(form, &scr, 7, 30, attr_normal);
  // The literals are split after the marker because a hex escape takes in every hex digit that
  // follows, so F1 would become part of the number.
  const char* lines[5] = {"\x02" "F1\x01 - Описание формы"_t, "\x02" "F2\x01 - Изменение формы"_t,
                          "\x02" "F3\x01 - Пересылка данных"_t, "\x02" "F4\x01 - Обслуживание данных"_t,
                          "\x02" "F5\x01 - Печать"_t};
  for (int i = 0; i < 5; ++i) win_put_text(lines[i], &scr, 10 + 2 * i, 25, attr_normal);
  const char* prompt = "Выберите \x02" "F1\x01, \x02" "F2\x01, \x02" "F3\x01, \x02" "F4\x01, \x02" "F5\x01 или \x02КЛЮЧ: "_t;
  win_put_text(prompt, &scr, 20, 25, attr_normal);
  win_show(&scr);
  cur_set(20, 25 + vis_len(prompt));
}

void (*addrKeyWatch)();

uint16_t addrKey() {
  if (addrKeyWatch) addrKeyWatch();
  return kbd_get();
}

uint16_t addrWait() {
  if (addrKeyWatch) addrKeyWatch();
  return kbd_wait();
}

void mainMenuKey(uint16_t key) {
  switch (key) {
    case KEY_F1: designer(formNew); break;
    case KEY_F2: designer(formChange); break;
    case KEY_F3: transfer(); break;
    case KEY_F4: maintain(); break;
    case KEY_F5: print_list(); break;
    // No break is needed, as addrLeave does not return.
    case KEY_ESC: addrLeave();
    default: beep(); break;
  }
}

void (*addrMessageWatch)(const char* text);

void addrMessage(const char* text) {
  if (addrMessageWatch) addrMessageWatch(text);
  msg_box(text);
}

void showResult(int result) {
  if (result == 0 || result == addrCancelled) return;
  char text[200];
  addr_message(result, text, sizeof text);
  addrMessage(text);
}

void addrLeave() {
  scr_reset();
  cur_shape(1);
  platform_exit(0);
}

int addrStart(int argc, char** argv) {
  if (argc < 2 || !nameOk(argv[1])) {
    std::fputs(argc < 2 ? "TR-ADDR: не задано имя адресного массива.\n"
                        : "TR-ADDR: имя адресного массива должно быть именем DOS до 8 знаков без расширения.\n",
               stderr);
    return 1;
  }
  std::snprintf(arrayName, sizeof arrayName, "%s", argv[1]);
  ConfigBlock block;
  // Offset and segment count only as a pair; with one of them missing both are passed as null.
  config_start_addr(argc >= 4 ? argv[2] : nullptr, argc >= 4 ? argv[3] : nullptr, &block);
  if (!kbd_script_active() && platform_start() != 0) return 1;
  // Set after the platform start, since noMemory draws a message box and resets the screen.
  std::set_new_handler(noMemory);

  cur_shape(0);
  scr_init();
  takeColours(block);
  return 0;
}

int addrMain(int argc, char** argv) {
  int code = addrStart(argc, argv);
  if (code != 0) return code;
  for (;;) {
    drawMainMenu();
    mainMenuKey(addrKey());
  }
}
