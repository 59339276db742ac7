// TARMENU: finds its own directory, then runs its menu until F10.
#include "lib/dos.h"
#include "lib/platform.h"
#include "shell/config_block.h"
#include "shell/shell.h"

int main() {
  dos_init();
  ConfigBlock block = config_image();
  if (locate_program_dir(&block) < 0) return 1;
  if (platform_start() < 0) return 1;
  shell_start(&block);
  shell_run();
  shell_finish();
  platform_exit(0);
}
