// The installer's step for a new TARMENU.EXE: the configuration block of the
// installed program file is carried into the newly built one, so an update
// keeps the settings the set-up program stored.
//   tarmenu_carry_block INSTALLED NEW_DIR
// NEW_DIR holds the new TARMENU.EXE; its block is replaced by the installed
// file's 1044 bytes through the block store (a patched copy renamed over it).
// Exit 0 when carried, 1 when the installed file has no block (the new file
// then stays as built), 2 on a failure (the new file as it was).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/dos.h"
#include "shell/config_block.h"

namespace {

// The installed block: the 1044 bytes at the program's own marker.
int read_installed_block(const char* path, ConfigBlock* block) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return -1;
  static unsigned char bytes[CONFIG_FIND_LIMIT + CONFIG_SIZE];
  size_t got = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  return config_block_in_bytes(bytes, static_cast<long>(got), block);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tarmenu_carry_block INSTALLED-TARMENU.EXE NEW-DIR\n", stderr);
    return 2;
  }
  ConfigBlock block;
  if (read_installed_block(argv[1], &block) != 0) {
    std::fprintf(stderr, "%s: no configuration block found; the new TARMENU.EXE keeps the shipped one\n", argv[1]);
    return 1;
  }
  // The new file's directory as a drive of its own, for the DOS layer.
  std::string drives = std::string("N=") + argv[2];
  setenv("TARVEL_DRIVES", drives.c_str(), 1);
  dos_init();
  int rc = store_block_in_file("N:\\TARMENU.EXE", &block);
  if (rc != STORE_OK) {
    std::fprintf(stderr, "%s/TARMENU.EXE: the configuration block could not be carried over (%d)\n", argv[2], rc);
    return 2;
  }
  return 0;
}
