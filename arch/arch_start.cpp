// TR-ARCH's start, main list loop and way out.
#include <cstring>

#include "arch/archive.h"
#include "lib/chars.h"
#include "lib/dos.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/process.h"
#include "lib/screen.h"
#include "lib/text.h"

Archive arch;

namespace {

const char* workNames[2] = {"w1", "w2"};

void closingOnCtrlC() { arch_exit(false); }

void attributesFromBlock() {
  // Bits 4 and 5 of the BIOS equipment word are both set for a monochrome adapter: 0x30 gives 0,
  // while 0x20 (80-column colour) gives 1.
  colour_display = (equipment_word() & 0x30) == 0x30 ? 0 : 1;
  config_forms_roles((colour_display & 1) ? arch.block.colourSet : arch.block.monoSet);
}

void startScreen() {
  win_blank(&scr, 0, 0, 24, 79, attr_normal);
  scr_frame(2, 1);
  const char* title = "Программа поддержки архивов"_t;
  win_put_text(title, &scr, 3, (80 - vis_len(title)) / 2, attr_bright);
  win_put_text("Введите имя каталога: "_t, &scr, 11, 7, attr_bright);
  win_put_text("КЛЮЧдля выхода!"_t, &scr, 23, 2, attr_bright);
  win_show(&scr);
}

// Asks for the catalogue until one opens; Escape ends the program.
void openCatalogue() {
  for (;;) {
    char name[65];
    int n = input_path(name, &scr, 13, 7, attr_hint);
    if (n < 0) arch_exit(false);
    // An empty input asks again; only a negative result leaves the program.
    if (n == 0) continue;
    int r = cat_open(name, &arch.catalogue);
    if (r == 0) {
      std::strcpy(arch.name, name);
      return;
    }
    msg_box(r == catNotCatalogue ? "Этот файл не каталог !"_t : "Ошибка при открытии файла-каталога !"_t);
  }
}

[[noreturn]] void mainLoop() {
  for (;;) {
    uint16_t key = kbd_wait();
    if (key == KEY_ESC) arch_exit(false);
    // Without entries only F1 and Escape do anything; every other key gets a beep.
    if (arch.catalogue.count == 0 && key != KEY_F1) {
      beep();
      continue;
    }
    switch (key) {
      case KEY_F1: archive_document(); break;
      case KEY_F2: delete_entry(); break;
      case KEY_F3: search_mode(); break;
      case KEY_F9:
      case KEY_F10: run_entry(&arch.main, key); break;
      default:
        if (!list_move(&arch.main, helpMain, key)) beep();
    }
  }
}

}  // namespace

// The user's catalogue gets its header only when the end is not fatal; the work catalogues are
// closed without one because cat_close deletes them. cat_close sets the handle to −1, so a second
// entry closes nothing twice. A failed last header write is reported before the screen is reset
// and gives exit code 1, as a fatal end does.
void arch_exit(bool fatal) {
  bool full = false;
  if (arch.catalogue.handle >= 0 && cat_close(&arch.catalogue, !fatal) != 0) full = true;
  for (Catalogue& w : arch.work) cat_close(&w, false);
  if (full) msg_box("Диск полный !"_t);
  forms_exit_routine = nullptr;
  insert_mode = 0;
  scr_reset();
  cur_set(0, 0);
  cur_shape(1);
  platform_exit(fatal || full ? 1 : 0);
}

void arch_disk_full() {
  msg_box("Диск полный !"_t);
  arch_exit(true);
}

int archMain(int argc, char** argv) {
  // In-process tests have set up their drives and keyboard already.
  if (!kbd_script_active()) dos_init();
  // arch is global, so a second run in the same process must not see the handles of the first.
  arch.catalogue = Catalogue{};
  for (Catalogue& w : arch.work) w = Catalogue{};
  arch.name[0] = 0;
  arch.main = ListView{&arch.catalogue, 1, 3, 0};
  config_start_arch(argc >= 3 ? argv[1] : nullptr, argc >= 3 ? argv[2] : nullptr, &arch.block);
  if (!kbd_script_active() && platform_start() < 0) return 1;
  forms_exit_routine = closingOnCtrlC;
  cur_shape(0);
  scr_init();
  attributesFromBlock();
  startScreen();
  openCatalogue();
  // cat_open has already refused a catalogue that is w1 or w2, so a leftover replaced here is not
  // the user's file.
  for (int i = 0; i < 2; ++i) {
    if (cat_open_work(workNames[i], &arch.work[i]) != 0) {
      msg_box("Ошибка при открытии файла !"_t);
      arch_exit(false);
    }
  }
  list_show(&arch.main, helpMain);
  mainLoop();
}
