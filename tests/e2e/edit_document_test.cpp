// TR-EDIT in a real terminal: a document opened with a block by descriptor,
// a few commands, saved with F2 "С"; and a short letter typed into a new
// document with word wrap, corrected and saved.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "shell/config_block.h"
#include "tests/support/harness.h"
#include "tests/support/tmux.h"

namespace {
const std::string editor = TARVEL_BIN_DIR "/TR-EDIT.EXE";
}  // namespace

TEST(EditEndToEnd, DocumentWithBlockByDescriptor) {
  REQUIRE_TMUX();
  TmuxSession s;
  // Start the session on a shell that waits for the files, so the sandbox exists first.
  ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c",
                           "while [ ! -f go ]; do sleep 0.05; done; exec 3<block.bin; exec " + editor +
                               " A.TXT A.TXT 0 208 3"}),
            0);
  ConfigBlock block = shipped_config();
  block.extKeyTable[0x3C] = 0;     // F2 gives up ending the editing,
  block.extKeyTable[0x44] = 0x24;  // F10 takes it over
  // The block goes over as the raw bytes of the struct: the shell opens block.bin as descriptor 3,
  // and the editor's last argument, 3, names that descriptor.
  write_file(s.dir + "/block.bin", std::string(reinterpret_cast<const char*>(&block), sizeof block));
  write_file(s.dir + "/A.TXT", ".01240\r\n.182401011200\r\nfirst line\r\nsecond\r\n\x1a");
  // Written last, since the shell polls for it every 0.05 s and then opens block.bin at once; an
  // earlier go could start the editor before its files exist.
  write_file(s.dir + "/go", "");
  ASSERT_TRUE(tmux_wait_for(s, "Колонка")) << tmux_screen(s);
  ASSERT_TRUE(tmux_wait_for(s, "first line")) << tmux_screen(s);
  tmux_keys(s, "Down End");
  tmux_type(s, " два");
  tmux_keys(s, "Up Home Delete");
  ASSERT_TRUE(tmux_wait_for(s, "irst line")) << tmux_screen(s);
  tmux_keys(s, "F2");  // nothing now
  tmux_keys(s, "F10");
  ASSERT_TRUE(tmux_wait_for(s, "Сохранить или Уничтожить ? < С / У >")) << tmux_screen(s);
  tmux_type(s, "С");
  EXPECT_EQ(tmux_wait_exit(s), 0);
  std::string file = tmux_file(s, "A.TXT");
  EXPECT_EQ(file.substr(0, 8), ".01240\r\n");
  // The first line takes 8 bytes with its CR LF, so the dates start at offset 8. Only .18 and the
  // ten creation digits, 13 bytes, are compared, because the time of opening that follows differs
  // from run to run.
  EXPECT_EQ(file.substr(8, 13), ".182401011200") << "the creation time is kept";
  EXPECT_EQ(text_lines(file), (std::vector<std::string>{"irst line", "second \xA4\xA2\xA0"}));
  EXPECT_EQ(file.back(), '\x1a');
}

TEST(EditEndToEnd, ShortLetterWithWordWrap) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(tmux_start(s, {editor, "-", "LETTER.TXT", "1"}), 0);
  ASSERT_TRUE(tmux_wait_for(s, "Вставка")) << tmux_screen(s);
  tmux_type(s, "Уважаемый коллега,");
  tmux_keys(s, "Enter");
  // 86 characters typed without an Enter: more than one line of 68 holds, so word wrap must break
  // the sentence once.
  tmux_type(s, "сообщаем, что совещание переносится на следующую неделю, на среду в десять часов утра.");
  tmux_type(s, "xx");
  // Both x go before Enter ends the paragraph; one left over would be the last character of
  // lines[2] instead of the full stop.
  tmux_keys(s, "BSpace BSpace Enter");
  tmux_type(s, "С уважением");
  ASSERT_TRUE(tmux_wait_for(s, "С уважением")) << tmux_screen(s);
  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "Сохранить")) << tmux_screen(s);
  tmux_type(s, "с");
  EXPECT_EQ(tmux_wait_exit(s), 0);
  std::string file = tmux_file(s, "LETTER.TXT");
  ASSERT_EQ(file.substr(0, 8), ".01240\r\n");
  auto lines = text_lines(file);
  // Greeting, the sentence in two lines, closing. ASSERT stops here on another count, as lines[3]
  // would be out of range with fewer.
  ASSERT_EQ(lines.size(), 4u) << file;
  EXPECT_EQ(lines[0], "\x93\xA2\xA0\xA6\xA0\xA5\xAC\xEB\xA9 \xAA\xAE\xAB\xAB\xA5\xA3\xA0,");  // Уважаемый коллега,
  EXPECT_EQ(lines[1].size(), 68u) << "justified to the right border";
  EXPECT_EQ(lines[2].back(), '.') << "the correction removed the typo";
  EXPECT_EQ(lines[3], "\x91 \xE3\xA2\xA0\xA6\xA5\xAD\xA8\xA5\xAC");  // С уважением
  EXPECT_EQ(file.back(), '\x1a');
}

TEST(EditEndToEnd, TerminatedEditorLeavesNoWorkFilesAndASaneTerminal) {
  REQUIRE_TMUX();
  TmuxSession s;
  // The inner shell writes its own process id and then execs the editor, which keeps that id, so
  // the signal hits the editor alone. The outer shell lives on to record the terminal settings
  // again, and its sleep keeps the screen readable.
  ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c",
                           "while [ ! -f go ]; do sleep 0.05; done; stty -a > before.txt; "
                           "sh -c 'echo $$ > pid.txt; exec \"$0\" BIG.TXT BIG.TXT 0' " + editor +
                               "; stty -a > after.txt; echo finished; sleep 30"}),
            0);
  // Large enough that moving to its end spills text into the swap files.
  std::string big;
  // The 4000 lines come to 130890 bytes: 29 a line besides the number, and 14890 digits.
  for (int i = 0; i < 4000; ++i) big += "line " + std::to_string(i) + " of a text that spills\r\n";
  write_file(s.dir + "/BIG.TXT", big + "\x1a");
  write_file(s.dir + "/go", "");
  ASSERT_TRUE(tmux_wait_for(s, "line 0 of")) << tmux_screen(s);
  tmux_keys(s, "C-End");
  ASSERT_TRUE(tmux_wait_for(s, "line 3999 of")) << tmux_screen(s);
  EXPECT_NE(tmux_file(s, "down.$$$"), "") << "the text above the window is swapped out";
  std::string pid = tmux_wait_file(s, "pid.txt");
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(kill(std::stoi(pid), SIGTERM), 0);
  // "finished" is printed after the second stty, so after.txt is complete by then.
  ASSERT_TRUE(tmux_wait_for(s, "finished")) << tmux_screen(s);
  EXPECT_EQ(tmux_wait_file(s, "after.txt"), tmux_file(s, "before.txt"));
  for (const char* work : {"down.$$$", "up.$$$", "out.$$$", "lock.$$$"})
    EXPECT_EQ(tmux_file(s, work), "") << work << " was left behind";
  EXPECT_EQ(tmux_file(s, "BIG.TXT"), big + "\x1a") << "the text itself is untouched";
}
