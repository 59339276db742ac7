// TR-EDIT's blocks and search in a real terminal: two lines copied further
// down, a replacement run with its questions answered, saved.
#include <gtest/gtest.h>

#include <string>

#include "shell/config_block.h"
#include "tests/support/harness.h"
#include "tests/support/tmux.h"

namespace {
const std::string editor = TARVEL_BIN_DIR "/TR-EDIT.EXE";
}  // namespace

TEST(EditBlockEndToEnd, CopyAndReplaceInAPlainText) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c",
                           "while [ ! -f go ]; do sleep 0.05; done; exec 3<block.bin; exec " + editor +
                               " A.TXT A.TXT 0 208 3"}),
            0);
  ConfigBlock block = shipped_config();
  write_file(s.dir + "/block.bin", std::string(reinterpret_cast<const char*>(&block), sizeof block));
  write_file(s.dir + "/A.TXT", cp866("кот один\r\nкот два\r\nконец\r\nкот три\r\n") + "\x1a");
  write_file(s.dir + "/go", "");
  ASSERT_TRUE(tmux_wait_for(s, "кот один")) << tmux_screen(s);
  // The first two lines marked and copied before "кот три".
  tmux_keys(s, "S-F1 Down Down S-F2 Down S-F3");
  ASSERT_TRUE(tmux_wait_for(s, "Строка    4")) << tmux_screen(s);
  // Back to the top; every "кот" asked about: the first kept, the others replaced.
  tmux_keys(s, "C-Home F9");
  ASSERT_TRUE(tmux_wait_for(s, "Строка")) << tmux_screen(s);
  tmux_type(s, "кот");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "Режимы")) << tmux_screen(s);
  tmux_type(s, "звф");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "Строка замены:")) << tmux_screen(s);
  tmux_type(s, "лис");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "Заменить ? < Д/Н : Д >:")) << tmux_screen(s);
  // Answers typed ahead wait for their questions.
  tmux_type(s, "НДДДД");
  ASSERT_TRUE(tmux_wait_for(s, "лис три")) << tmux_screen(s);
  ASSERT_TRUE(tmux_wait_for(s, "Колонка")) << tmux_screen(s);
  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "Сохранить")) << tmux_screen(s);
  tmux_type(s, "С");
  ASSERT_EQ(tmux_wait_exit(s), 0);
  EXPECT_EQ(tmux_file(s, "A.TXT"),
            cp866("кот один\r\nлис два\r\nконец\r\nлис один\r\nлис два\r\nлис три\r\n") + "\x1a");
}
