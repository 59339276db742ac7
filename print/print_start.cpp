// TR-PRINT document array|- [offset segment]: the block copied, the settings
// and the screen set up, the address array opened; the end of the program.
#include <cstdio>
#include <cstring>

#include "lib/keyboard.h"
#include "lib/platform.h"
#include "lib/process.h"
#include "lib/screen.h"
#include "print/dialogue.h"
#include "print/print_config.h"
#include "print/print_run.h"
#include "print/run_control.h"
#include "shell/config_block.h"

namespace {

enum : int { exitAddressArray = 255 };

// A block with black-on-black entries (none handed over) would hide the whole
// dialogue: such entries take the screen's default roles.
void mendAttributes() {
  attr_defaults();
  const uint16_t roles[6] = {attr_normal, attr_bright, attr_hint, attr_alert, attr_frame, attr_bright};
  for (int i = 0; i < 6; ++i) {
    if (printConfig.colourSet[i] == 0) printConfig.colourSet[i] = static_cast<uint8_t>(roles[i]);
    if (printConfig.monoSet[i] == 0) printConfig.monoSet[i] = static_cast<uint8_t>(roles[i]);
  }
}

}  // namespace

int printStart(int argc, char** argv) {
  std::memset(&printConfig, 0, sizeof printConfig);
  if (argc >= 5) config_start_print(argv[3], argv[4], &printConfig);
  if (!kbd_script_active() && platform_start() != 0) return 1;

  colour_display = (equipment_word() & 0x30) == 0x30 ? 0 : 1;
  mendAttributes();
  printEngineStart();
  dialogue.addressMode = false;
  dialogue.arrayName[0] = 0;
  dialogue.secondColumn = 0;
  dialogue.startCursorKind = screen.cursor_kind;
  if (argc >= 2) std::snprintf(printJob.documentName, sizeof printJob.documentName, "%s", argv[1]);
  if (argc >= 3 && argv[2][0] != '-') {
    dialogue.addressMode = true;
    std::snprintf(dialogue.arrayName, sizeof dialogue.arrayName, "%s", argv[2]);
  }

  drawDialogueScreen();
  if (dialogue.addressMode && (!openAddressArray || openAddressArray() != 0)) {
    if (!printMessageShown()) printMessage(MESSAGE_ADDRESS_ARRAY);
    dialogueKey();
    printFinish();
    return exitAddressArray;
  }
  return 0;
}

void printFinish() {
  vid_scroll_up(0, 0, screen_rows - 1, screen_cols - 1, 0, 0x07);
  cur_set(0, 0);
  cur_shape(dialogue.startCursorKind);
  screen_flush();
}

int printMain(int argc, char** argv) {
  int code = printStart(argc, argv);
  if (code != 0) return code;
  return dialogueLoop();
}
