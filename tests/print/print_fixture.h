// Shared set-up of the print engine tests: a sandbox drive C holding the
// document and the printer description, the block as shipped with small pages.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/clock.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/printer_port.h"
#include "print/page_engine.h"
#include "print/print_config.h"
#include "print/print_output.h"
#include "print/print_run.h"
#include "print/description_load.h"
#include "shell/config_block.h"
#include "tests/support/harness.h"

// Document lines joined with CR LF, the file ending CR LF 0x1A as the editor writes it.
inline std::string doc(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s + "\x1A";
}

// Keys that arrive only once the program waits for them (a poll between lines
// never reaches their ticks): one every 1000 ticks from tick 100000 on.
inline void keysLater(std::initializer_list<uint16_t> codes) {
  uint32_t tick = 100000;
  for (uint16_t c : codes) kbd_script_push_at(tick += 1000, c);
}

// A description file from its bytes, written as a string of bytes.
inline std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

struct PrintFixture {
  std::string dir;
  // Shipped block; pages of 4 lines without fields; no description.
  void setUp() {
    harness_reset();
    dir = sandbox_drives();
    config_shipped(&printConfig);
    set_doc_param(printConfig, DOC_LINES_PER_PAGE, 4);
    set_doc_param(printConfig, DOC_TOP_MARGIN, 0);
    set_doc_param(printConfig, DOC_BOTTOM_MARGIN, 0);
    config_set_dir(&printConfig.programDir, 'C', "\\");
    printEngineStart();
    printJob.outputKind = OUTPUT_FILE;
    std::strcpy(printJob.outputFile, "OUT.PRN");
    std::strcpy(printJob.documentName, "DOC.TXT");
  }
  void description(const std::string& dop) {
    write_file(dir + "/TEST.DOP", dop);
    config_set_text(printConfig.printParams.printerFile, CONFIG_PRINTER_FILE_SIZE, "TEST");
  }
  // One print run of the document to file output: the file's bytes.
  std::string printFile(const std::string& document, int* result = nullptr) {
    write_file(dir + "/DOC.TXT", document);
    int r = printRun();
    if (result) *result = r;
    return read_file(dir + "/OUT.PRN");
  }
};

// A description with every kind of entry: line height 36, character width 12,
// Backspace and carriage return obeyed, LF new line, FF new page.
inline std::string fullDescription() {
  return bytes({
      36, 0, 12, 0, 0x03,
      1, 0x0A,                          // new line
      1, 0x0C,                          // new page
      2, 0x1B, '5',                     // normal text
      2, 0x1B, '4', 0, 0, 2, 0x1B, '5', // 1 italic
      2, 0x1B, 'E', 0, 0, 2, 0x1B, 'F', // 2 bold
      255, 0,                           // 3 emulated underline
      255, 2,                           // 4 emulated bold, two more passes
      2, 0x1B, 'W', 24, 0, 0,           // 5 wide, no end command
      0, 0, 0, 0,                       // 6–9
      2, 0x1B, 'P',                     // normal width
      1, 0x0E, 2, 1, 1, 0x14,           // width 1: relative, doubles
      2, 0x1B, 'M', 10, 0, 0,           // width 2: absolute 10
      0, 0, 0, 0, 0, 0, 0,              // widths 3–9
      3, 2, 3, 0x1B, '3', 0x0D,         // spacing in decimal digits
      2, 0x1B, '@',                     // start sequence
  });
}
