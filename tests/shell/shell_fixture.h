// The shell run in process: a sandbox with the installation's drives (D: the
// programs in \TARVEL, E: the texts), the shipped block, keys that arrive one
// after another so a message's keyboard flush never eats the next one.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lib/clock.h"
#include "lib/dos.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "shell/config_block.h"
#include "shell/shell.h"
#include "tests/support/harness.h"

class ShellTest : public ::testing::Test {
 public:
  std::string base;
  ConfigBlock block;
  uint32_t next_tick = 0;
  bool started = false;

  void SetUp() override {
    // A script that leaves the shell waiting would poll for ever: end such a test.
    alarm(60);
    harness_reset();
    base = sandbox_drives();
    for (const char* d : {"/D", "/D/TARVEL", "/E"}) mkdir((base + d).c_str(), 0755);
    drives("");
    config_shipped(&block);
    unsetenv("SHELL_CHILD_MODE");
    unsetenv("COMSPEC");
  }
  void TearDown() override {
    if (started) shell_finish();
    started = false;
    next_tick = 0;
    dos_fail_writes_on_drive(-1);
    alarm(0);
  }
  // The drive table: C the sandbox, D and E as installed, plus `extra`.
  void drives(const std::string& extra) {
    std::string drive_map = "C=" + base + ";D=" + base + "/D;E=" + base + "/E" + extra;
    setenv("TARVEL_DRIVES", drive_map.c_str(), 1);
    dos_init();
  }
  std::string host(const std::string& rel) { return base + "/" + rel; }

  // Keys by name as the harness reads them, each one arriving 100 ticks after the last.
  void later(const std::string& script) {
    if (next_tick < bios_ticks()) next_tick = bios_ticks();
    for (uint16_t k : key_codes(script)) kbd_script_push_at(next_tick += 100, k);
  }
  void start() {
    shell_start(&block);
    started = true;
  }
  // Starts the shell and runs the script, which must end the shell with F10.
  void run(const std::string& script) {
    if (!started) start();
    later(script);
    shell_run();
  }
};
