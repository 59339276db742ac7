// A child of the hand-over tests: takes its part of the block the way the
// program named by the first argument does and writes the block it then holds
// to the file named by the second.
//   tool_config_child editor|print|addr|arch|setup OUT [offset segment]
// Exit 0 with an address, 2 without; "setup" then writes its block back with
// textDir set to "C:\WRITTEN" and exits 3 when that fails. After its start the
// child reports in OUT.fds whether the descriptor is still open.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/config_block.h"

int main(int argc, char** argv) {
  if (argc < 3) return 64;
  const char* off = argc > 3 ? argv[3] : nullptr;
  const char* seg = argc > 4 ? argv[4] : nullptr;
  std::string kind = argv[1];
  ConfigBlock block;
  SetupLink link{-1, 0};
  int r;
  if (kind == "editor") r = config_start_editor(off, seg, &block);
  else if (kind == "print") r = config_start_print(off, seg, &block);
  else if (kind == "addr") r = config_start_addr(off, seg, &block);
  else if (kind == "arch") r = config_start_arch(off, seg, &block);
  else if (kind == "setup") r = config_start_setup(off, seg, &block, &link);
  else return 64;
  // Before any file of its own is opened, which could reuse the number.
  bool still_open = seg != nullptr && fcntl(std::atoi(seg), F_GETFD) >= 0;

  int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || write(out, &block, sizeof block) != static_cast<ssize_t>(sizeof block)) return 65;
  close(out);

  std::string fds = std::string(argv[2]) + ".fds";
  int f = open(fds.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (f >= 0) {
    const char* text = still_open ? "open" : "closed";
    if (write(f, text, std::strlen(text)) < 0) return 65;
    close(f);
  }

  if (r != 0) return 2;
  if (kind == "setup") {
    config_set_dir(&block.textDir, 'C', "\\WRITTEN");
    if (config_write_back(&link, &block) != 0) return 3;
  }
  return 0;
}
