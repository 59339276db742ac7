// TR-EDIT's format commands in a real terminal: a new document through the
// header dialogue and the format menu, a heading, a paragraph reformatted and
// a new page, saved; then opened again with the format menu first.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "shell/config_block.h"
#include "tests/support/harness.h"
#include "tests/support/tmux.h"

namespace {
const std::string editor = TARVEL_BIN_DIR "/TR-EDIT.EXE";

// The editor started once the block file is there, with the block by descriptor.
int startWithBlock(TmuxSession& s, const std::string& args) {
  int r = tmux_start(s, {"/bin/sh", "-c",
                         "while [ ! -f go ]; do sleep 0.05; done; exec 3<block.bin; exec " + editor + " " + args +
                             " 208 3"});
  if (r != 0) return r;
  ConfigBlock block = shipped_config();
  write_file(s.dir + "/block.bin", std::string(reinterpret_cast<const char*>(&block), sizeof block));
  return 0;
}

// Ten digits of a time as the editor writes them: year, month, day, hour, minute.
std::string timeDigits(time_t t) {
  char digits[16];
  std::strftime(digits, sizeof digits, "%y%m%d%H%M", std::localtime(&t));
  return digits;
}
}  // namespace

TEST(EditFormatEndToEnd, ANewDocumentThroughItsDialogues) {
  REQUIRE_TMUX();
  TmuxSession s;
  ASSERT_EQ(startWithBlock(s, "- A.TXT 3"), 0);
  time_t before = std::time(nullptr);
  write_file(s.dir + "/go", "");
  // The header dialogue opens at once: a name, an author, classification key 3.
  ASSERT_TRUE(tmux_wait_for(s, "Имя документа:")) << tmux_screen(s);
  time_t after = std::time(nullptr);
  tmux_type(s, "Отчет");
  tmux_keys(s, "Down");
  tmux_type(s, "Иванов");
  tmux_keys(s, "Down Down Down Down Down");
  tmux_type(s, "К3");
  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "Колонка")) << tmux_screen(s);
  // The format menu through its command: the right border from 68 to 60.
  tmux_keys(s, "F5");
  ASSERT_TRUE(tmux_wait_for(s, "Правая граница")) << tmux_screen(s);
  tmux_keys(s, "Down Down Down Down");
  tmux_type(s, "60");
  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "Колонка")) << tmux_screen(s);
  // A heading of level 1, then its text.
  tmux_keys(s, "C-n");
  ASSERT_TRUE(tmux_wait_for(s, "Уровень раздела")) << tmux_screen(s);
  tmux_type(s, "1");
  tmux_keys(s, "Enter");
  ASSERT_TRUE(tmux_wait_for(s, "1. ")) << tmux_screen(s);
  tmux_type(s, "Итоги");
  tmux_keys(s, "Enter");
  // A paragraph of four short lines, the first beginning with a blank.
  for (const char* line : {" Работа за год", "выполнена в срок,", "без замечаний и", "с экономией."}) {
    tmux_type(s, line);
    tmux_keys(s, "Enter");
  }
  tmux_keys(s, "Enter");
  tmux_keys(s, "C-p");
  ASSERT_TRUE(tmux_wait_for(s, "Задать число строк")) << tmux_screen(s);
  tmux_keys(s, "Enter");
  tmux_type(s, "Конец");
  ASSERT_TRUE(tmux_wait_for(s, "Конец")) << tmux_screen(s);
  // Back to the paragraph's first line and reformatted.
  tmux_keys(s, "Up Up Up Up Up F6");
  ASSERT_TRUE(tmux_wait_for(s, "Строка    4")) << tmux_screen(s);
  tmux_keys(s, "F2");
  ASSERT_TRUE(tmux_wait_for(s, "Сохранить")) << tmux_screen(s);
  tmux_type(s, "С");
  ASSERT_EQ(tmux_wait_exit(s), 0);
  std::string file = tmux_file(s, "A.TXT");

  // The .18 line: the creation time and the time of opening, the same minute.
  ASSERT_GT(file.size(), 100u);
  size_t dates = file.find("\r\n.18");
  ASSERT_NE(dates, std::string::npos) << file;
  std::string opened = file.substr(dates + 5, 10);
  EXPECT_TRUE(opened == timeDigits(before) || opened == timeDigits(after)) << opened;
  EXPECT_EQ(file.substr(dates + 15, 10), opened);
  std::string expected = cp866(
      ".01240\r\n"
      ".04Отчет\r\n"
      ".05Иванов\r\n"
      ".08К3\r\n"
      ".18" + opened + opened + "\r\n"
      ".2171\r\n.230\r\n.241\r\n.2568/68\r\n.261/1\r\n.275/5\r\n.301/1\r\n.221/1\r\n.28-1-1-1,-  #  -\r\n"
      ".2560/68\r\n"
      ".343\r\n.351\r\n"
      "     1. Итоги\r\n"
      "     Работа за год выполнена  в  срок,  без  замечаний  и  с\r\n"
      "экономией.\r\n"
      "\r\n"
      ".34\r\n"
      "Конец\r\n") + "\x1a";
  EXPECT_EQ(file, expected);

  // Opened again as F2 in the shell opens it: the format menu first, and its
  // one change (71 lines a page to 60) gives its one format line.
  TmuxSession again;
  ASSERT_EQ(startWithBlock(again, "A.TXT A.TXT 5"), 0);
  write_file(again.dir + "/A.TXT", file);
  before = std::time(nullptr);
  write_file(again.dir + "/go", "");
  ASSERT_TRUE(tmux_wait_for(again, "Правая граница")) << tmux_screen(again);
  after = std::time(nullptr);
  tmux_type(again, "60");
  tmux_keys(again, "F2");
  ASSERT_TRUE(tmux_wait_for(again, "Колонка")) << tmux_screen(again);
  tmux_keys(again, "F2");
  ASSERT_TRUE(tmux_wait_for(again, "Сохранить")) << tmux_screen(again);
  tmux_type(again, "С");
  ASSERT_EQ(tmux_wait_exit(again), 0);
  std::string second = tmux_file(again, "A.TXT");
  std::string reopened = second.substr(dates + 15, 10);
  EXPECT_TRUE(reopened == timeDigits(before) || reopened == timeDigits(after)) << reopened;
  // The border line written right after the block is read into it now, and
  // the heading's lines before it stay in front of the block written back.
  std::string changed = cp866(
      ".01240\r\n"
      ".04Отчет\r\n"
      ".05Иванов\r\n"
      ".08К3\r\n"
      ".18" + opened + reopened + "\r\n"
      ".343\r\n.351\r\n"
      ".2160\r\n.230\r\n.241\r\n.2560/60\r\n.261/1\r\n.275/5\r\n.301/1\r\n.221/1\r\n.28-1-1-1,-  #  -\r\n"
      "     1. Итоги\r\n"
      "     Работа за год выполнена  в  срок,  без  замечаний  и  с\r\n"
      "экономией.\r\n"
      "\r\n"
      ".34\r\n"
      "Конец\r\n") + "\x1a";
  EXPECT_EQ(second, changed);
}
