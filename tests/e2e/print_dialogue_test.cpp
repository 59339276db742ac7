// TR-PRINT in a real terminal: started with its block on descriptor 3 as the
// shell starts it, printing into a file, a missing document, a printer that is off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "shell/config_block.h"
#include "tests/print/short_page_block.h"
#include "tests/support/tmux.h"

namespace {

const std::string program = TARVEL_BIN_DIR "/TR-PRINT.EXE";

// Fixture files live apart from the sandbox, which the session makes itself.
struct Fixture {
  std::string dir;
  Fixture() {
    char templ[] = "/tmp/tarvel-print-e2e-XXXXXX";
    dir = mkdtemp(templ);
    ConfigBlock b = shortPageBlock(4);
    write("block.bin", std::string(reinterpret_cast<const char*>(&b), CONFIG_SIZE));
    write("LETTER.TXT", "ABC\r\nDEF\r\n");
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  }
  // TR-PRINT on a document copied into the sandbox, the block on descriptor 3.
  std::vector<std::string> command(const std::string& document) {
    return {"/bin/sh", "-c",
            "cp '" + dir + "/LETTER.TXT' . && exec '" + program + "' " + document + " - 0 3 3<'" + dir + "/block.bin'"};
  }
};

TEST(PrintDialogue, PrintsIntoAFileChosenInTheDialogue) {
  REQUIRE_TMUX();
  Fixture f;
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, f.command("LETTER.TXT")), 0);
  ASSERT_TRUE(tmux_wait_for(s, "Программа печати документов")) << tmux_screen(s);
  tmux_keys(s, "F1 Down Down");
  tmux_type(s, "out.prn");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "OUT.PRN")) << tmux_screen(s);
  tmux_keys(s, "F7");
  ASSERT_TRUE(tmux_wait_for(s, "F7Печать")) << tmux_screen(s);
  std::string out;
  for (int i = 0; i < 50 && out.empty(); ++i) {
    out = tmux_file(s, "OUT.PRN");
    if (out.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(out.substr(0, 10), "ABC\r\nDEF\r\n");
  EXPECT_EQ(out.find_first_not_of("\r\n", 10), std::string::npos);
  tmux_keys(s, "F10");
  EXPECT_EQ(tmux_wait_exit(s), 0);
}

// Without a block (page length 0) every line is a page of its own on the
// screen: the first wait shows the first line, and the run ends after the last.
TEST(PrintDialogue, WithoutABlockPrintsOnTheScreenAndEnds) {
  REQUIRE_TMUX();
  Fixture f;
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c", "cp '" + f.dir + "/LETTER.TXT' . && exec '" + program + "' LETTER.TXT -"}), 0);
  ASSERT_TRUE(tmux_wait_for(s, "Программа печати документов")) << tmux_screen(s);
  tmux_keys(s, "F1 Down Enter F7");
  ASSERT_TRUE(tmux_wait_for(s, "F2Продолжение")) << tmux_screen(s);
  EXPECT_TRUE(tmux_wait_for(s, "ABC")) << tmux_screen(s);
  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "DEF")) << tmux_screen(s);
  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "F7Печать")) << tmux_screen(s);
  tmux_keys(s, "F10");
  EXPECT_EQ(tmux_wait_exit(s), 0);
}

TEST(PrintDialogue, MissingDocumentShowsMessageZero) {
  REQUIRE_TMUX();
  Fixture f;
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, f.command("NONE.TXT")), 0);
  ASSERT_TRUE(tmux_wait_for(s, "Программа печати документов")) << tmux_screen(s);
  tmux_keys(s, "F7");
  ASSERT_TRUE(tmux_wait_for(s, "Нельзя открыть файл!")) << tmux_screen(s);
  tmux_keys(s, "F10");
  EXPECT_EQ(tmux_wait_exit(s), 0);
}

TEST(PrintDialogue, PrinterNotReadyPromptsAndEscapeEndsTheRun) {
  REQUIRE_TMUX();
  Fixture f;
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, f.command("LETTER.TXT"), {"TARVEL_LPT1=" + f.dir + "/no-such-dir/lpt1"}), 0);
  ASSERT_TRUE(tmux_wait_for(s, "Программа печати документов")) << tmux_screen(s);
  tmux_keys(s, "F7");
  ASSERT_TRUE(tmux_wait_for(s, "Включите печатающее устройство")) << tmux_screen(s);
  tmux_keys(s, "Escape");
  ASSERT_TRUE(tmux_wait_for(s, "F7Печать")) << tmux_screen(s);
  EXPECT_EQ(tmux_screen(s).find("Включите печатающее устройство"), std::string::npos) << tmux_screen(s);
  tmux_keys(s, "F10");
  EXPECT_EQ(tmux_wait_exit(s), 0);
}

}  // namespace
