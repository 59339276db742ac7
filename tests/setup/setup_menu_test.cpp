// TR-SETUP's start, main menu, leaving and installing.
#include <sys/stat.h>

#include <cstring>

#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "tests/setup/setup_fixture.h"

namespace {

// Compared whole with the captured standard error, so the trailing newline counts and nothing else
// may be printed beside it.
const std::string kRefusal = "Программа установки стартуется только из TARMENU\n";

// Sections that only note that they ran and what the screen showed then.
int ran = 0;
// The row is text in UTF-8, so a frame glyph takes three bytes. The attribute row has three
// characters for a column, two hex digits and a separator, so column c starts at 3 * c.
std::string seen_row, seen_attrs;
// Zero tells the menu that the section changed nothing. A test sets it to 1 to make the probes
// alter the block and report the change.
int change_result = 0;
template <int N>
int probe() {
  // Entry N stands on screen row 6 + N, so probe<1> looks at row 7 and probe<8> at row 14.
  ran = N;
  seen_row = screen_row(6 + N);
  seen_attrs = attr_row(6 + N);
  // The shipped byte here is 0x1F, so 0x27 shows wherever the changed block has arrived.
  if (change_result) setup.block.colourSet[COLOUR_NORMAL] = 0x27;
  return change_result;
}
// Index N - 1 holds the probe for entry N. There is no ninth slot because F9 installs and is
// handled by the menu itself.
SetupSection probes[8] = {probe<1>, probe<2>, probe<3>, probe<4>, probe<5>, probe<6>, probe<7>, probe<8>};

// Replaces the real sections by probes so that the menu can be driven without their screens. The
// program runs in this process, so its section table and the probe variables outlive a run; they
// are put back or cleared around each test. The members are public because the captureless lambdas
// in the failure cases reach them through a reference.
class SetupMenu : public SetupTest {
 public:
  SetupSection kept[8];
  void SetUp() override {
    SetupTest::SetUp();
    std::memcpy(kept, setupSections, sizeof kept);
    ran = 0, change_result = 0;
  }
  void TearDown() override {
    // The table is global: without this copy back a later test in the same process would still
    // call the probes.
    std::memcpy(setupSections, kept, sizeof kept);
    SetupTest::TearDown();
  }
  void use_probes() { std::memcpy(setupSections, probes, sizeof probes); }
};

// A refused start must leave no trace: exit code 1, the refusal on standard error, and the screen,
// the keys, the program file and the shell's block as they were.
TEST_F(SetupMenu, StartsOnlyWithTheShellsBlock) {
  std::string program = read_file(program_file());
  std::string good = block_bytes(block);
  // The first 8 bytes are swapped and the length stays the same, so this case can be refused for
  // its marker alone and not for its size.
  std::string template_block = "12345678" + good.substr(8);
  struct Case {
    const char* what;
    std::string file;  // the bytes behind the descriptor; "" for no file
    std::vector<std::string> args;  // "FD" stands for the descriptor
  };
  const Case cases[] = {
      {"no numbers", "", {}},
      {"one number", "", {"0"}},
      {"not numbers", "", {"x", "y"}},
      {"a closed descriptor", "", {"0", "987"}},
      {"a block of 1000 bytes", good.substr(0, 1000), {"0", "FD"}},
      {"the template's marker", template_block, {"0", "FD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness_reset();
    std::vector<std::string> args = c.args;
    int f = -1;
    if (!c.file.empty()) {
      write_file(shell_file(), c.file);
      // Opened for reading and writing, so the refusal can't come from the access mode.
      f = open(shell_file().c_str(), O_RDWR);
      for (auto& a : args)
        if (a == "FD") a = std::to_string(f);
    }
    // Taken after harness_reset() and before the run, so any drawing by the refused program shows
    // as a difference.
    std::string before = screen_text();
    testing::internal::CaptureStderr();
    ProgramRun r = run_program(setupMain, args, "F9 Esc");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kRefusal);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.screen, before);
    // F9 and Esc are both still waiting. Had the menu started, F9 would have tried to install.
    EXPECT_EQ(kbd_script_left(), 2) << "no key was read";
    EXPECT_EQ(read_file(program_file()), program);
    if (!c.file.empty()) {
      EXPECT_EQ(read_file(shell_file()), c.file);
    }
    if (f >= 0) close(f);
  }
  harness_reset();
  // The counterpart to the refusals: with a whole block from the fixture the same program starts,
  // and Esc ends it with code 0.
  ProgramRun r = run("Esc");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.exited);
}

TEST_F(SetupMenu, MenuScreenAndTheRunningEntry) {
  use_probes();
  run("F1 Esc");
  ASSERT_EQ(ran, 1);
  // The probe saw the menu with its entry marked.
  EXPECT_EQ(seen_row.substr(0, 3), "║");
  // The round trip through code page 866 brings the literal to the form in which the screen row is
  // reported.
  std::string entry = utf8(cp866("F1. цветов"));
  size_t at = seen_row.find(entry);
  ASSERT_NE(at, std::string::npos);
  // Turns a byte offset into a column. The frame glyph is 3 bytes but one column and the blanks
  // are one byte each, so byte 29 is column 27.
  int col = static_cast<int>(seen_row.substr(0, at).size()) - 2;  // the frame glyph is 3 bytes
  EXPECT_EQ(col, 27);
  const std::string& a = seen_attrs;
  // Column 27, for example, has its two hex digits at 81 and 82.
  auto attr = [&](int c) { return a.substr(3 * c, 2); };
  EXPECT_EQ(attr(col), "1F");      // "F" in attr_normal
  EXPECT_EQ(attr(col + 1), "71");  // the key's digit in attr_bright
  // The entry is 10 characters long. After the "F" and the digit, the remaining 8 take columns 29
  // to 36.
  for (int c = col + 2; c < col + 10; ++c) EXPECT_EQ(attr(c), "1C") << c;  // attr_alert
}

TEST_F(SetupMenu, MenuTextsAndPlaces) {
  use_probes();
  // A probe that keeps the whole screen.
  static std::string screen;
  // Static because a lambda that captures nothing is needed to fit the function pointer in the
  // section table, and such a lambda can't reach ordinary locals.
  static std::string attrs6;
  // Must follow use_probes(), which would overwrite slot 7, the section behind F8.
  setupSections[7] = [] {
    screen = screen_text();
    attrs6 = attr_row(6);
    return 0;
  };
  run("F8 Esc");
  std::vector<std::string> rows;
  // The bound is s <= size, so text after the last newline, even when empty, counts as a row. 24
  // newlines thus give the 25 rows.
  for (size_t s = 0, e; s <= screen.size(); s = e + 1) {
    e = screen.find('\n', s);
    if (e == std::string::npos) e = screen.size();
    rows.push_back(screen.substr(s, e - s));
  }
  ASSERT_EQ(rows.size(), 25u);
  auto at = [&](int r, const std::string& text) { return rows[r].find(text) != std::string::npos; };
  EXPECT_TRUE(at(2, "╠═")) << rows[2];
  EXPECT_FALSE(at(22, "╠")) << "no separator at the bottom";
  // The lengths are bytes: 3 for the frame, 28 blanks, and 37 for the title, whose 18 Cyrillic
  // letters take two each and its blank one. In columns the title starts at 1 + 28 = 29, which is
  // 59 / 2 rounded down.
  EXPECT_EQ(rows[3].substr(0, 3 + 28 + 37), "║" + std::string(28, ' ') + "Программа установки") << "column (78 - 19) / 2";
  // 32 blanks, the 11 columns of the heading with its own blanks, and 35 more fill the 78 columns
  // between the frames.
  EXPECT_EQ(rows[6], "║" + std::string(32, ' ') + " Установка " + std::string(35, ' ') + "║");
  const char* entries[] = {"F1. цветов", "F2. печатаемых символов", "F3. команд редактора", "F4. принтера",
                           "F5. параметров документа", "F6. параметров печати", "F7. размещения на диске",
                           "F8. других", "F9. Установка и выход", "КЛЮЧ Выход без установки"};
  for (int i = 0; i < 10; ++i) {
    // 26 blanks after the frame put the entry at column 27, the place the running-entry test finds
    // too.
    std::string want = std::string(26, ' ') + entries[i];
    EXPECT_EQ(rows[7 + i].substr(3, want.size()), want) << i;
  }
  std::string prompt = "Выберите F1, F2, F3, F4, F5, F6, F7, F8, F9 или КЛЮЧ: ";
  EXPECT_TRUE(at(18, prompt)) << rows[18];
  // Column 33 is the blank in front of the heading's word, which already has the heading's colour.
  EXPECT_EQ(attrs6.substr(3 * 33, 2), "29");  // the heading in attr_hint
}

// A digit or a keypad key chooses the same entry as the function key. The keypad keys follow the
// digits printed on them: Home is 7, Up 8, PgUp 9, Left 4 and so on.
TEST_F(SetupMenu, KeysChooseEntriesByScanCode) {
  use_probes();
  struct Case { const char* key; int entry; };
  const Case cases[] = {
      {"F1", 1}, {"F2", 2}, {"F3", 3}, {"F4", 4}, {"F5", 5}, {"F6", 6}, {"F7", 7}, {"F8", 8},
      {"\"1\"", 1}, {"\"2\"", 2}, {"\"3\"", 3}, {"\"4\"", 4}, {"\"5\"", 5}, {"\"6\"", 6}, {"\"7\"", 7},
      {"\"8\"", 8}, {"Home", 7}, {"Up", 8}, {"PgUp", 9}, {"Left", 4}, {"Right", 6}, {"End", 1},
      {"Down", 2}, {"PgDn", 3}, {"F9", 9}, {"\"9\"", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    harness_reset();
    ran = 0;
    ProgramRun r = run(std::string(c.key) + " Esc");
    if (c.entry == 9) {
      EXPECT_EQ(ran, 0);
      EXPECT_EQ(r.code, 0);
      // Entry 9 ends the program at once, so the Esc behind it stays unread. For the other entries
      // Esc is what leaves the menu.
      EXPECT_EQ(kbd_script_left(), 1) << "installed and ended";
    } else {
      EXPECT_EQ(ran, c.entry);
    }
  }
  // Shift+F1, "0" and the keypad's 5 ring the bell.
  harness_reset();
  // The F9, PgUp and "9" cases have stored the block in the program file. A fresh copy is needed,
  // or the search below would find that earlier block.
  write_file(program_file(), read_file(std::string(TARVEL_BIN_DIR) + "/tarmenu_like/TARMENU.EXE"));
  ran = 0;
  int bells = bell_count;
  ProgramRun r = run("Shift+F1 \"0\" Ctrl+A Esc");
  EXPECT_EQ(ran, 0);
  // The three keys before Esc each ring once and start no section.
  EXPECT_EQ(bell_count - bells, 3);
  EXPECT_EQ(r.code, 0);
  // The fixture's directories are on C: and the shipped ones are not, so the untouched file can't
  // contain this block by chance.
  EXPECT_EQ(read_file(program_file()).find(block_bytes(block)), std::string::npos) << "nothing stored";
}

TEST_F(SetupMenu, KeypadFiveRingsTheBell) {
  use_probes();
  harness_reset();
  kbd_script_start();
  // Pushed as a raw key word with the scan code 0x4C in the high byte and no character in the low
  // one. It has to be read before the Esc that run() adds, which the single bell confirms.
  kbd_script_push(0x4C00);  // keypad 5 without Num Lock
  int bells = bell_count;
  run("Esc");
  EXPECT_EQ(bell_count - bells, 1);
  EXPECT_EQ(ran, 0);
}

TEST_F(SetupMenu, InstallingRightAfterTheStartStoresTheShellsBlockAndWritesNothingBack) {
  std::string program = read_file(program_file());
  // run() opens the shell's file with these flags. Reading still works, so exit code 0 shows that
  // an unchanged block is not written back.
  flags = O_RDONLY;  // a write back would fail
  ProgramRun r = run("F9");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(stored_block(), block_bytes(block));
  std::string after = read_file(program_file());
  // The block is overwritten in place, so the program file must neither grow nor shrink.
  ASSERT_EQ(after.size(), program.size());
}

TEST_F(SetupMenu, InstallingAfterAChangeWritesBackThenStoresOnlyTheBlock) {
  use_probes();
  change_result = 1;
  std::string program = read_file(program_file());
  // The marker's place in the untouched file is where the block begins. It splits the file into
  // three parts that are compared separately below.
  size_t at = program.find(std::string("InTr") + "LaCe");
  ProgramRun r = run("F5 F9");
  EXPECT_EQ(r.code, 0);
  ConfigBlock want = block;
  want.colourSet[COLOUR_NORMAL] = 0x27;
  EXPECT_EQ(block_bytes(shell_block()), block_bytes(want));
  std::string after = read_file(program_file());
  ASSERT_EQ(after.size(), program.size());
  EXPECT_EQ(after.substr(0, at), program.substr(0, at));
  EXPECT_EQ(after.substr(at, CONFIG_SIZE), block_bytes(want));
  EXPECT_EQ(after.substr(at + CONFIG_SIZE), program.substr(at + CONFIG_SIZE));
}

// The write back to the shell comes before the store, so when the store fails the shell has the
// new settings and the program file the old ones.
TEST_F(SetupMenu, FailedStoresShowTheirMessageAndReturnToTheMenu) {
  use_probes();
  change_result = 1;
  ConfigBlock want = block;
  want.colourSet[COLOUR_NORMAL] = 0x27;
  std::string program = read_file(program_file());
  struct Case {
    const char* what;
    void (*arrange)(SetupMenu&);
    std::string text;  // the message row as shown
  };
  const Case cases[] = {
      {"read-only file", [](SetupMenu& t) { chmod(t.program_file().c_str(), 0555); },
       "Нельзя открыть файл: C:\\TARVEL\\TARMENU.EXE!"},
      {"no marker", [](SetupMenu& t) { write_file(t.program_file(), std::string(5000, 'x')); },
       "Испорченный файл TARMENU.EXE!"},
      {"write failure", [](SetupMenu&) { dos_fail_writes_on_drive(2); }, "Ошибка записи!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness_reset();
    write_file(program_file(), program);
    chmod(program_file().c_str(), 0755);
    c.arrange(*this);
    // Read after arrange(), since the case without a marker replaces the file itself.
    std::string before = read_file(program_file());
    // The message box has gone when F1 runs; its window still holds what it showed.
    static std::string message_screen, box_text, box_attrs;
    setupSections[0] = [] {
      message_screen = screen_text();
      box_text.clear(), box_attrs.clear();
      // Row 1 of the window holds the message. Each cell has the character in its low byte and the
      // attribute in its high byte.
      for (int j = 2; j < pop.cols - 3; ++j) {
        box_text += static_cast<char>(pop.line[1][j] & 0xFF);
        box_attrs += static_cast<char>(pop.line[1][j] >> 8);
      }
      return 0;
    };
    // F5 changes, F9 fails, a key clears the message, F1 looks at the menu again, Esc and "Д" leave.
    run("F5 F9 Esc F1 Esc \"Д\"");
    // Turns the forced failure off again, so that it can't reach the next case's files.
    dos_fail_writes_on_drive(-1);
    EXPECT_EQ(read_file(program_file()), before);
    EXPECT_EQ(block_bytes(shell_block()), block_bytes(want)) << "the shell already has the new settings";
    EXPECT_NE(message_screen.find("Программа установки"), std::string::npos) << "back at the menu";
    std::string shown = utf8(box_text);
    // The collected row can run on past the message, so its beginning is compared.
    EXPECT_EQ(shown.substr(0, c.text.size()), c.text);
    if (std::string(c.what) == "read-only file") {
      // Code page 866 has one byte for a character, so the length is also a cell index: 21, where
      // the file name begins.
      size_t name = cp866("Нельзя открыть файл: ").size();
      EXPECT_EQ(box_attrs[0], '\x1F') << "the words in attr_normal";
      EXPECT_EQ(static_cast<uint8_t>(box_attrs[name - 1]), 0x1F) << "its words in attr_normal";
      EXPECT_EQ(static_cast<uint8_t>(box_attrs[name]), 0x71) << "the name in attr_bright";
    }
  }
  chmod(program_file().c_str(), 0755);
}

// The write back to the shell comes first, and its failure must stop the store too. Otherwise the
// program file would hold settings the shell never received.
TEST_F(SetupMenu, AFailedWriteBackStoresNothing) {
  use_probes();
  change_result = 1;
  flags = O_RDONLY;
  std::string program = read_file(program_file());
  static std::string box_text;
  setupSections[0] = [] {
    box_text.clear();
    // The message is 14 characters long and starts at cell 2.
    for (int j = 2; j < 2 + 14; ++j) box_text += static_cast<char>(pop.line[1][j] & 0xFF);
    return 0;
  };
  ProgramRun r = run("F5 F9 Esc F1 Esc \"Д\"");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(utf8(box_text), "Ошибка записи!");
  EXPECT_EQ(read_file(program_file()), program);
  EXPECT_EQ(block_bytes(shell_block()), block_bytes(block));
}

// A changed block makes Esc ask first. "Н" returns to the menu with the change kept, and "Д"
// leaves and drops it.
TEST_F(SetupMenu, LeavingAfterAChangeAsks) {
  use_probes();
  change_result = 1;
  std::string program = read_file(program_file());
  // "Нет" keeps the changes: F9 then installs them.
  ProgramRun r = run("F5 Esc \"Н\" F9");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(shell_block().colourSet[COLOUR_NORMAL], 0x27);
  // Offset 208 is where the colour set begins, so this is the byte the probe changed.
  EXPECT_EQ(static_cast<uint8_t>(stored_block()[208]), 0x27);
  // "Да" ends with nothing written.
  write_file(program_file(), program);
  harness_reset();
  r = run("F5 Esc \"Д\" F9");
  EXPECT_EQ(r.code, 0);
  // The program ended at "Д", so F9 was never read and nothing could be installed.
  EXPECT_EQ(kbd_script_left(), 1);
  EXPECT_EQ(read_file(program_file()), program);
  EXPECT_EQ(block_bytes(shell_block()), block_bytes(block));
}

}  // namespace
