// Stands in for TARMENU.EXE: the same block in the same place. With "dump" it
// writes the block of its image to standard output; otherwise it waits until
// its standard input ends, so a test can store into it while it runs.
#include <unistd.h>

#include <cstring>

#include "shell/config_block.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "dump") == 0) {
    const ConfigBlock& b = config_image();
    return write(1, &b, sizeof b) == static_cast<ssize_t>(sizeof b) ? 0 : 1;
  }
  char c;
  while (read(0, &c, 1) > 0) {
  }
  return 0;
}
