// TR-PRINT's work files in a real terminal: SIGTERM while a copy holds the
// contents, index and two-column files takes all three with it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/config_block.h"
#include "tests/print/short_page_block.h"
#include "tests/support/tmux.h"

namespace {

const std::string program = TARVEL_BIN_DIR "/TR-PRINT.EXE";

TEST(PrintWorkFiles, SigtermWhileTheyAreOpenDeletesThem) {
  REQUIRE_TMUX();
  char templ[] = "/tmp/tarvel-print-work-XXXXXX";
  std::string fixtures = mkdtemp(templ);
  ConfigBlock b = shortPageBlock(4);
  b.printParams.printManner = 30;  // two columns: the first page waits in PAGE.$$$
  std::ofstream(fixtures + "/block.bin", std::ios::binary) << std::string(reinterpret_cast<const char*>(&b), CONFIG_SIZE);
  std::ofstream(fixtures + "/DOC.TXT", std::ios::binary) << ".42Term\r\na1\r\na2\r\na3\r\na4\r\nb1\r\nb2\r\n\x1A";
  TmuxSession s;
  // The printer is off, so the run stops at its prompt with the files open.
  ASSERT_EQ(tmux_start(s,
                       {"/bin/sh", "-c",
                        "cp '" + fixtures + "/DOC.TXT' . && sh -c 'echo $$ > pid.txt; exec \"$0\" DOC.TXT - 0 3 3<\"$1\"' '" +
                            program + "' '" + fixtures + "/block.bin'; echo finished; sleep 30"},
                       {"TARVEL_LPT1=" + fixtures + "/no-such-dir/lpt1"}),
            0);
  ASSERT_TRUE(tmux_wait_for(s, "Программа печати документов")) << tmux_screen(s);
  tmux_keys(s, "F4 F5 F7");
  ASSERT_TRUE(tmux_wait_for(s, "Включите печатающее устройство")) << tmux_screen(s);
  for (const char* work : {"CONTENS.$$$", "INDEX.$$$", "PAGE.$$$"})
    EXPECT_TRUE(std::filesystem::exists(s.dir + "/" + work)) << work << " is not there while the copy prints";
  std::string pid = tmux_wait_file(s, "pid.txt");
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(kill(std::stoi(pid), SIGTERM), 0);
  ASSERT_TRUE(tmux_wait_for(s, "finished")) << tmux_screen(s);
  for (const char* work : {"CONTENS.$$$", "INDEX.$$$", "PAGE.$$$"})
    EXPECT_FALSE(std::filesystem::exists(s.dir + "/" + work)) << work << " was left behind";
  std::filesystem::remove_all(fixtures);
}

}  // namespace
