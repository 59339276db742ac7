// The editor's text store in process: a sandbox drive C as the work directory,
// a fresh editor with the shipped configuration, a text opened from an input
// file as TR-EDIT's start opens it, and the work files removed afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "edit/editor.h"
#include "edit/text_window.h"
#include "tests/support/harness.h"

// The editor's exit routine ends the process with its code; inside a test
// that would pass silently, so it is made a failure.
inline bool storeInTest = false;
inline void guardAgainstExit() {
  static bool installed = false;
  if (!installed) {
    installed = true;
    std::atexit([] {
      if (storeInTest) {
        std::fputs("the editor ended the test process\n", stderr);
        std::_Exit(1);
      }
    });
  }
  storeInTest = true;
}

// The current line as stored bytes.
inline std::string currentLine() { return atTextEnd() ? std::string() : std::string(textWindow.lineStart); }

struct TextStoreTest : ::testing::Test {
  std::string dir;  // drive C, the work directory

  void SetUp() override { start(); }
  void TearDown() override {
    textCleanup();
    storeInTest = false;
  }

  // extraDrives as for sandbox_drives.
  void start(const std::string& extraDrives = "") {
    guardAgainstExit();
    harness_reset();
    dir = sandbox_drives(extraDrives);
    editor = Editor{};
    loadShippedConfig(editor.config);
    editor.attrNote = 0x4A;
    editor.attrStatus = 0x71;
    editor.attrText = 0x1F;
    editor.attrField = 0x29;
  }

  // Writes the bytes as the named input and opens it for reading.
  void openInput(const std::string& input, const std::string& bytes) {
    write_file(dir + "/" + input, bytes);
    editor.hasInput = true;
    std::strcpy(editor.inputName, input.c_str());
    ASSERT_EQ(textInputOpen(input.c_str()), 0);
  }
  // The window filled from that input, the output named.
  void open(const std::string& input, const std::string& output, const std::string& bytes) {
    std::strcpy(editor.outputName, output.c_str());
    ASSERT_NO_FATAL_FAILURE(openInput(input, bytes));
    textOpen();
  }
};
