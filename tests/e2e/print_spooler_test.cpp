// TR-PRINT in a real terminal printing through a real spooler command: one job
// per run, the bytes unchanged, the program answering while the spooler works.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "shell/config_block.h"
#include "tests/print/short_page_block.h"
#include "tests/support/tmux.h"

namespace {

const std::string program = TARVEL_BIN_DIR "/TR-PRINT.EXE";

// A file that does not exist yet reads as an empty string, so the poll below can start before the
// spooler command has created its output.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(PrintSpooler, OneJobPerRunByteForByte) {
  REQUIRE_TMUX();
  char templ[] = "/tmp/tarvel-print-spool-XXXXXX";
  std::string dir = mkdtemp(templ);
  ConfigBlock b = shortPageBlock(4);
  std::ofstream(dir + "/block.bin", std::ios::binary) << std::string(reinterpret_cast<const char*>(&b), CONFIG_SIZE);
  std::ofstream(dir + "/LETTER.TXT", std::ios::binary) << "ABC\r\nDEF\r\n";
  std::string spool = dir + "/spool";
  TmuxSession s;
  // `exec` puts the program in the shell's place with descriptor 3 open on the block. The spooler
  // command appends, so the number of JOB lines in the file tells how many times it was started.
  ASSERT_EQ(tmux_start(s,
                       {"/bin/sh", "-c",
                        "cp '" + dir + "/LETTER.TXT' . && exec '" + program + "' LETTER.TXT - 0 3 3<'" + dir + "/block.bin'"},
                       {"TARVEL_LPT1=|{ echo JOB; cat; } >>'" + spool + "'"}),
            0);
  ASSERT_TRUE(tmux_wait_for(s, "Программа печати документов")) << tmux_screen(s);
  // 18 bytes: the marker line, the two text lines and two blank CR LF lines.
  const std::string job = "JOB\nABC\r\nDEF\r\n\r\n\r\n";
  for (int run = 1; run <= 2; ++run) {
    tmux_keys(s, "F7");
    std::string out;
    // Waits at most 100 × 50 ms for 18 bytes after the first run and 36 after the second.
    for (int i = 0; i < 100 && out.size() < job.size() * run; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      out = slurp(spool);
    }
    ASSERT_TRUE(tmux_wait_for(s, "F7Печать")) << tmux_screen(s);
  }
  // The poll looks only at the size; this comparison catches changed bytes or an extra job.
  EXPECT_EQ(slurp(spool), job + job);
  tmux_keys(s, "F10");
  EXPECT_EQ(tmux_wait_exit(s), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
