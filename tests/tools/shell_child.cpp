// A stand-in for the shell's children. It writes to the file named by
// SHELL_CHILD_RECORD what it was given: "arg=" lines, "cwd=" and "block=" with
// the bytes read through the address of its last two arguments in hex (811
// bytes when started as TR-EDIT, 14 as TR-ADDR, else 1044). SHELL_CHILD_MODE:
//   exit127    ends with 127, as a program that cannot start
//   setup      writes the block back with textDir/arrayDir from
//              SHELL_CHILD_TEXT_DIR / SHELL_CHILD_ARRAY_DIR ("E:\NEW")
//   interrupt  sends SIGINT to its parent and itself, as Ctrl+C at the terminal
//              does to the foreground processes
//   sleep      waits up to 20 seconds (for Ctrl+C at a real terminal)
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/handover.h"
#include "shell/config_block.h"

static void set_dir(ConfigDir* d, const char* value) {
  if (!value || std::strlen(value) < 3) return;
  config_set_dir(d, value[0], value + 2);
}

int main(int argc, char** argv) {
  std::string record;
  for (int i = 1; i < argc; ++i) record += "arg=" + std::string(argv[i]) + "\n";
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) record += "cwd=" + std::string(cwd) + "\n";

  const char* base = std::strrchr(argv[0], '/');
  base = base ? base + 1 : argv[0];
  int size = std::strncmp(base, "TR-EDIT", 7) == 0 ? 811 : std::strncmp(base, "TR-ADDR", 7) == 0 ? 14 : 1044;
  const char* mode = std::getenv("SHELL_CHILD_MODE");
  mode = mode ? mode : "";
  int code = 0;
  if (argc >= 3) {
    unsigned char bytes[1044];
    long offset = 0;
    int fd = handover_read_keep(argv[argc - 2], argv[argc - 1], bytes, size, &offset);
    if (fd >= 0) {
      char hex[3];
      record += "block=";
      for (int i = 0; i < size; ++i) std::snprintf(hex, sizeof hex, "%02X", bytes[i]), record += hex;
      record += "\n";
      if (std::strcmp(mode, "setup") == 0 && size == 1044) {
        ConfigBlock b;
        std::memcpy(&b, bytes, sizeof b);
        set_dir(&b.textDir, std::getenv("SHELL_CHILD_TEXT_DIR"));
        set_dir(&b.arrayDir, std::getenv("SHELL_CHILD_ARRAY_DIR"));
        if (handover_write_back(fd, offset, &b, sizeof b) < 0) code = 3;
      }
    }
  }
  if (std::strcmp(mode, "exit127") == 0) code = 127;
  if (const char* path = std::getenv("SHELL_CHILD_RECORD")) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      if (write(fd, record.data(), record.size()) < 0) code = 99;
      close(fd);
    }
  }
  if (std::strcmp(mode, "interrupt") == 0) {
    kill(getppid(), SIGINT);
    raise(SIGINT);
    sleep(5);  // ended by the signal long before this
  }
  if (std::strcmp(mode, "sleep") == 0) sleep(20);
  return code;
}
