// The set-up program run in process on a shell's block: the block in a file
// on a descriptor as the shell hands it over, and a copy of a TARMENU-like
// program file in the sandbox's C:\TARVEL to store into.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/dos.h"
#include "lib/forms.h"
#include "lib/screen.h"
#include "setup/setup.h"
#include "shell/config_block.h"
#include "tests/support/harness.h"
#include "tests/support/program_run.h"

inline std::string block_bytes(const ConfigBlock& b) { return std::string(reinterpret_cast<const char*>(&b), sizeof b); }

class SetupTest : public ::testing::Test {
 public:
  std::string root;
  ConfigBlock block;  // what the shell holds
  int fd = -1;
  int flags = O_RDWR;

  void SetUp() override {
    alarm(60);
    harness_reset();
    unsetenv("TARVEL_DISPLAY");
    root = sandbox_drives();
    mkdir((root + "/TARVEL").c_str(), 0755);
    write_file(program_file(), read_file(std::string(TARVEL_BIN_DIR) + "/tarmenu_like/TARMENU.EXE"));
    config_shipped(&block);
    config_set_dir(&block.programDir, 'C', "\\TARVEL");
    config_set_dir(&block.textDir, 'C', "\\LETTERS");
  }
  void TearDown() override {
    if (fd >= 0) close(fd);
    dos_fail_writes_on_drive(-1);
    unsetenv("TARVEL_DISPLAY");
    alarm(0);
  }
  std::string program_file() { return root + "/TARVEL/TARMENU.EXE"; }
  std::string shell_file() { return root + "/shell.blk"; }

  // Runs TR-SETUP on the shell's block with the keys.
  ProgramRun run(const std::string& script) {
    write_file(shell_file(), block_bytes(block));
    if (fd >= 0) close(fd);
    fd = open(shell_file().c_str(), flags);
    return run_program(setupMain, {"0", std::to_string(fd)}, script, "TR-SETUP.EXE");
  }
  // The block the shell holds afterwards.
  ConfigBlock shell_block() {
    std::string b = read_file(shell_file());
    ConfigBlock out{};
    if (b.size() == sizeof out) std::memcpy(&out, b.data(), sizeof out);
    return out;
  }
  // The block stored in the program file, found at its marker.
  std::string stored_block() {
    std::string f = read_file(program_file());
    size_t at = f.find(std::string("InTr") + "LaCe");
    return at == std::string::npos ? "" : f.substr(at, CONFIG_SIZE);
  }
};

// The set-up program's state as its start leaves it, for running one section
// directly: the block copy and the roles from the shell's block.
inline void prepare_sections(const ConfigBlock& b) {
  setup = Setup{};
  setup.block = b;
  scr_init();
  const uint8_t* set = (colour_display & 1) ? b.colourSet : b.monoSet;
  for (int role = 0; role < CONFIG_COLOUR_SET_SIZE; ++role) set_role_value(role, set[role]);
}
