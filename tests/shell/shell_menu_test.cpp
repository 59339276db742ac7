#include <cstring>

#include "lib/dos.h"
#include "lib/text.h"
#include "tests/shell/shell_fixture.h"

static std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(ShellTest, HeaderFormAndMenuAsPlaced) {
  run("F10");
  EXPECT_EQ(screen_row(0), "╔" + repeat("═", 78) + "╗");
  EXPECT_EQ(screen_row(1), "║ ППП \"Тарвел\"                Версия 1.20                      Велта \"Лирамон\" ║");
  EXPECT_EQ(screen_row(2), "╠" + repeat("═", 78) + "╣");
  EXPECT_EQ(screen_span(3, 0, 1) + screen_span(3, 79, 1), "║║");
  EXPECT_EQ(screen_row(4), "╚" + repeat("═", 78) + "╝");
  struct Place {
    int row, col;
    const char* text;
  } places[] = {
      {6, 10, "Документ:Нет"}, {6, 25, "Устройство:E"}, {7, 8, "Директория:\\ "}, {8, 6, "Входной файл:"},
      {9, 5, "Выходной файл:"}, {11, 3, "Адресный массив:"}, {11, 25, "Устройство:D"},
      {12, 8, "Директория:\\TARVEL "}, {13, 15, "Имя:"},
      {23, 54, "F6Архив документов"}, {24, 0, "F7Директория"}, {24, 20, "F8ДОС функции"},
      {24, 40, "F9Установка"}, {24, 60, "F10Выход"},
  };
  for (const Place& p : places) EXPECT_EQ(screen_span(p.row, p.col, static_cast<int>(cp866(p.text).size())), p.text) << p.text;
  EXPECT_EQ(screen_row(21), repeat("─", 80));
  EXPECT_EQ(screen_row(22), std::string(80, ' '));  // F1–F3 are not offered yet
  EXPECT_EQ(screen_span(23, 0, 27), std::string(27, ' '));
  // Roles from the shipped colour set: normal 1F, bright and box 4A, hint 29, frame 2C.
  EXPECT_EQ(screen.border, 5);
  EXPECT_EQ(attr_at(1, 2), 0x1F);
  EXPECT_EQ(attr_at(2, 40), 0x2C);
  EXPECT_EQ(attr_at(6, 19), 0x29);   // "Документ:" is a field while no text is named
  EXPECT_EQ(attr_at(6, 20), 0x1F);
  EXPECT_EQ(attr_at(7, 19), 0x29);
  EXPECT_EQ(attr_at(7, 19 + 50), 0x29);
  EXPECT_EQ(attr_at(7, 19 + 51), 0x1F);
  EXPECT_EQ(attr_at(21, 0), 0x4A);
  EXPECT_EQ(attr_at(24, 60), 0x4A);
  EXPECT_EQ(attr_at(24, 63), 0x29);
  // The rows between the parts are in the normal colours, not the terminal's.
  for (int r : {5, 10, 14, 20})
    for (int c = 0; c < 80; ++c) ASSERT_EQ(attr_at(r, c), 0x1F) << r << "," << c;
}

TEST_F(ShellTest, MonochromeTakesTheMonoSet) {
  setenv("TARVEL_DISPLAY", "mono", 1);
  run("F10");
  unsetenv("TARVEL_DISPLAY");
  EXPECT_EQ(colour_display, 0);
  EXPECT_EQ(screen.border, 0);
  EXPECT_EQ(attr_at(1, 2), 0x07);
  EXPECT_EQ(attr_at(7, 19), 0x70);
  EXPECT_EQ(attr_at(21, 0), 0x0F);
}

TEST_F(ShellTest, DocumentDecidedByItsFirstBytes) {
  write_file(host("E/doc.txt"), ".01Письмо\r\n");
  write_file(host("E/plain.txt"), "abc\r\n");
  run("\"doc.txt\" Enter F10");
  EXPECT_STREQ(shell.input_name, "DOC.TXT");
  EXPECT_STREQ(shell.output_name, "DOC.TXT");
  EXPECT_EQ(shell.block->documentFlag, 1);
  EXPECT_EQ(screen_span(6, 19, 3), "Да ");
  EXPECT_EQ(attr_at(6, 19), attr_normal);  // no longer a field
  EXPECT_EQ(screen_span(9, 19, 12), "DOC.TXT     ");
  EXPECT_EQ(screen_span(22, 0, 80),
            "F1Редактирование текста    F2Форматные характеристики F3Авторская информация    ");
  EXPECT_EQ(screen_span(23, 0, 8), "F4Печать");
  EXPECT_EQ(shell.menu_mask, 0x3EF);

  // A plain text: F1 and F4, not F2 and F3.
  later("Up Esc \"plain.txt\" Enter F10");
  shell_run();
  EXPECT_EQ(shell.block->documentFlag, 0);
  EXPECT_EQ(screen_span(6, 19, 3), "Нет");
  EXPECT_EQ(shell.menu_mask, 0x3E9);
  EXPECT_EQ(screen_span(22, 27, 27), std::string(27, ' '));

  // Emptying the name makes "Документ:" a field again and hides F1–F4.
  later("Up Esc Enter F10");
  shell_run();
  EXPECT_EQ(shell.menu_mask, 0x3E0);
  EXPECT_EQ(attr_at(6, 19), attr_hint);
}

TEST_F(ShellTest, RefusedNamesRingAndAreEditedAgain) {
  run("\"nofile.txt\" Enter Esc Enter F10");  // a name that does not open
  EXPECT_EQ(bell_count, 1);
  EXPECT_STREQ(shell.input_name, "");
  bell_count = 0;
  // Field 4: a blank and a Cyrillic letter are refused as typed, a wildcard when applied.
  later("\"a Ж*\" Enter End BS BS \"out.txt\" Enter F10");
  shell_run();
  EXPECT_EQ(bell_count, 3);
  EXPECT_STREQ(shell.output_name, "OUT.TXT");
  EXPECT_EQ(shell.menu_mask, 0x3E1);
  // Emptying a given output name is refused.
  later("Up Esc Enter F10");
  shell_run();
  EXPECT_EQ(bell_count, 4);
  EXPECT_EQ(screen.cursor_row, 9);
  EXPECT_STREQ(shell.output_name, "OUT.TXT");
}

TEST_F(ShellTest, FunctionKeysWithoutNamesRing) {
  run("F1 F2 F3 F4 F5 Left F10");
  EXPECT_EQ(bell_count, 6);
}

TEST_F(ShellTest, FieldOrderAndTheUnreachableDocumentField) {
  // Cursor on the field being edited when F10 comes.
  run("Up Up Up F10");
  EXPECT_EQ(screen.cursor_row, 6);
  EXPECT_EQ(screen.cursor_col, 19);  // field 0
  write_file(host("E/doc.txt"), ".01");
  later("Down Down Down \"doc.txt\" Enter Up Up Up Up F10");  // 0 → 3, then 4 → 3 → 2 → 1 → 7
  shell_run();
  EXPECT_EQ(screen.cursor_row, 13);
  later("Down F10");  // after 7 comes 1
  shell_run();
  EXPECT_EQ(screen.cursor_row, 6);
  EXPECT_EQ(screen.cursor_col, 36);
}

TEST_F(ShellTest, DocumentFieldSetsTheFlagAndTheMask) {
  run("Down \"x.txt\" Enter Up Up Up Up Up \"д\" F10");
  EXPECT_EQ(shell.block->documentFlag, 1);
  EXPECT_EQ(screen_span(6, 19, 3), "Да ");
  EXPECT_EQ(shell.menu_mask, 0x3E7);
  EXPECT_EQ(screen.cursor_col, 36);  // went on to the next field
  later("Up \"n\" Up \"q\" F10");
  shell_run();
  EXPECT_EQ(shell.block->documentFlag, 0);
  EXPECT_EQ(shell.menu_mask, 0x3E1);
  EXPECT_GE(bell_count, 1);
}

TEST_F(ShellTest, NewTextDirectoryEmptiesTheNamesAndHidesTheTextKeys) {
  mkdir(host("E/LETTERS").c_str(), 0755);
  write_file(host("E/doc.txt"), ".01");
  run("\"doc.txt\" Enter Up Up Esc \"\\\\NOPE\" Enter Esc \"letters\" Enter F10");
  EXPECT_EQ(bell_count, 1);
  char path[70];
  config_text(shell.block->textDir.path, CONFIG_PATH_SIZE, path, sizeof path);
  EXPECT_STREQ(path, "\\LETTERS");  // stored absolute
  EXPECT_STREQ(shell.input_name, "");
  EXPECT_EQ(shell.menu_mask, 0x3E0);
  char cwd[64];
  dos_get_cwd(5, cwd);
  EXPECT_STREQ(cwd, "LETTERS");
  EXPECT_EQ(screen_span(7, 19, 9), "\\LETTERS ");
}

TEST_F(ShellTest, DriveFields) {
  mkdir(host("SUB").c_str(), 0755);
  ASSERT_EQ(dos_chdir("C:\\SUB"), 0);
  // Field 1: "e" is the same drive; "c" takes C's current directory; "q" is no drive.
  run("Up Up \"e\" Up \"q\" \"c\" Down Down Down \"d\" F10");
  EXPECT_EQ(shell.block->textDir.drive, 'C');
  EXPECT_STREQ(shell.block->textDir.path, "\\SUB");
  EXPECT_EQ(dos_get_drive(), 2);
  EXPECT_EQ(screen_span(6, 36, 1), "C");
  EXPECT_EQ(screen_span(7, 19, 5), "\\SUB ");
  EXPECT_EQ(bell_count, 1);
  // Field 5 takes D's current directory without selecting D.
  EXPECT_EQ(shell.block->arrayDir.drive, 'D');
  later("Up \"c\" F10");
  shell_run();
  EXPECT_EQ(shell.block->arrayDir.drive, 'C');
  EXPECT_STREQ(shell.block->arrayDir.path, "\\SUB");
  EXPECT_EQ(dos_get_drive(), 2);
}

TEST_F(ShellTest, ArrayDirectoryOnTheTextDriveLeavesTheTextDirectoryCurrent) {
  mkdir(host("D/TEXTS").c_str(), 0755);
  mkdir(host("D/ARR").c_str(), 0755);
  config_set_dir(&block.textDir, 'D', "\\TEXTS");
  run("Down Down Down Esc \"\\\\ARR\" Enter F10");
  EXPECT_STREQ(shell.block->arrayDir.path, "\\ARR");
  char cwd[64];
  dos_get_cwd(4, cwd);
  EXPECT_STREQ(cwd, "TEXTS");
}

TEST_F(ShellTest, ArrayNameOffersTheArrayProgram) {
  run("Down Down Down Down \"adr\" Enter F10");
  EXPECT_STREQ(shell.array_name, "ADR");
  EXPECT_EQ(shell.menu_mask, 0x3F0);
  // "Адресн╗й массив": the ы at its MIK place.
  EXPECT_EQ(char_at(23, 29 + 6), 0xBB);
  EXPECT_EQ(screen_span(23, 27, 17), "F5Адресный массив");
  later("Up \"a.b\" Enter End BS BS BS Enter F10");  // an extension is refused; empty is allowed
  shell_run();
  EXPECT_EQ(bell_count, 1);
  EXPECT_EQ(shell.menu_mask, 0x3E0);
}

TEST_F(ShellTest, InvalidDirectoriesAtStartGiveWayToTheStartDirectory) {
  mkdir(host("E/WORK").c_str(), 0755);
  ASSERT_EQ(dos_set_drive(4), 0);
  ASSERT_EQ(dos_chdir("E:\\WORK"), 0);
  config_set_dir(&block.textDir, 'Q', "\\X");
  config_set_dir(&block.arrayDir, 'D', "\\GONE");
  run("F10");
  EXPECT_EQ(shell.block->textDir.drive, 'E');
  EXPECT_STREQ(shell.block->textDir.path, "\\WORK");
  EXPECT_EQ(shell.block->arrayDir.drive, 'E');
  EXPECT_STREQ(shell.block->arrayDir.path, "\\WORK");
  // The exit goes back to the start drive and directory.
  shell_finish();
  started = false;
  EXPECT_EQ(dos_get_drive(), 4);
  EXPECT_EQ(screen.border, 0);
  EXPECT_EQ(attr_at(12, 40), 0x07);
}

TEST_F(ShellTest, DeepStartDirectoryNeverOverrunsTheBlock) {
  // 6 levels of 8 characters: a start directory of 54 characters, too long for the 51-cell field.
  for (std::string drive : {"C", "E"}) {
    std::string dir = drive == "C" ? "" : "E/";
    std::string dos = drive + ":";
    for (int i = 0; i < 6; ++i) {
      dir += "ABCDEFG" + std::to_string(i) + "/";
      dos += "\\ABCDEFG" + std::to_string(i);
      mkdir(host(dir).c_str(), 0755);
    }
    ASSERT_EQ(dos_chdir(dos.c_str()), 0);
  }
  ASSERT_EQ(dos_set_drive(4), 0);
  config_set_dir(&block.textDir, 'Q', "\\X");
  ConfigBlock before = block;
  run("Down Down \"c\" F10");  // field 5: C's current directory is too deep as well
  EXPECT_EQ(shell.block->textDir.drive, 'E');
  EXPECT_STREQ(shell.block->textDir.path, "\\");
  EXPECT_EQ(bell_count, 1);
  ConfigBlock after = *shell.block;
  after.textDir = before.textDir;
  std::memcpy(after.programDir.path, before.programDir.path, sizeof after.programDir.path);
  EXPECT_EQ(std::memcmp(&after.arrayDir, &before.arrayDir, CONFIG_SIZE - offsetof(ConfigBlock, arrayDir)), 0);
}

// A start directory with a blank would reach a child as two arguments.
TEST_F(ShellTest, StartDirectoryWithABlankGivesWayToItsDrivesRoot) {
  mkdir(host("E/MY DIR").c_str(), 0755);
  ASSERT_EQ(dos_set_drive(4), 0);
  ASSERT_EQ(dos_chdir("E:\\MY DIR"), 0);
  config_set_dir(&block.textDir, 'Q', "\\X");
  config_set_dir(&block.arrayDir, 'Q', "\\X");
  run("F10");
  for (const ConfigDir* d : {&shell.block->textDir, &shell.block->arrayDir}) {
    EXPECT_EQ(d->drive, 'E');
    EXPECT_STREQ(d->path, "\\");
  }
}

TEST_F(ShellTest, HeaderBandRunsOneStepATick) {
  start();
  kbd_script_push_at(100, KEY_F10);
  shell_run();
  EXPECT_GE(bios_ticks(), 100u);
  EXPECT_LE(bios_ticks(), 102u);
  int boxed = 0;
  for (int r = 0; r <= 4; ++r)
    for (int c = 0; c < 80; ++c) boxed += attr_at(r, c) == attr_box;
  EXPECT_EQ(boxed, 40);
  // 40 steps grow the band, then tail and head take turns: after 100 steps it holds 31–70.
  EXPECT_EQ(attr_at(0, 30), attr_frame);
  EXPECT_EQ(attr_at(0, 31), attr_box);
  EXPECT_EQ(attr_at(0, 70), attr_box);
  EXPECT_EQ(attr_at(0, 71), attr_frame);
}

TEST_F(ShellTest, LineEditKeys) {
  struct Case {
    const char* initial;
    int max_len;
    bool upper;
    const char* script;
    const char* text;
    int bells;
  } cases[] = {
      {"ABC", 12, true, "\"x\" Enter", "XBC", 0},                 // overwrite from the first character
      {"ABC", 12, true, "Ins \"x\" Enter", "XABC", 0},
      {"ABC", 3, true, "Ins \"x\" End \"d\" Enter", "ABC", 2},    // full in insert mode; typing at max_len
      {"ABC", 12, true, "\"a b\" \"Ж\" Enter", "ABC", 2},         // a blank and a code above 0x7F
      {"ABC", 12, false, "End \" Ж\" Enter", "ABC Ж", 0},          // the command line takes both
      {"ABC", 12, true, "BS Left Del End Del Right Enter", "BC", 4},
      {"ABC", 12, true, "End BS Home Del Enter", "B", 0},
      {"ABC", 12, true, "Right Esc \"q\" Enter", "Q", 0},
      {"ABC", 12, true, "Left Tab PgUp Enter", "ABC", 3},
  };
  start();
  for (const Case& k : cases) {
    insert_mode = 1;
    bell_count = 0;
    char text[80];
    std::strcpy(text, k.initial);
    later(k.script);
    EXPECT_EQ(line_edit(text, k.max_len, 8, 19, k.upper), SK_ENTER) << k.script;
    EXPECT_EQ(utf8(text), k.text) << k.script;
    EXPECT_EQ(bell_count, k.bells) << k.script;
    EXPECT_EQ(attr_at(8, 19 + k.max_len - 1), attr_hint);
  }
  // The terminators end the edit; while the DOS functions run only Enter does.
  char text[13] = "";
  later("Up");
  EXPECT_EQ(line_edit(text, 12, 8, 19, true), KEY_UP);
  shell.enter_terminates_only = true;
  bell_count = 0;
  later("Up F10 Down F1 Enter");
  EXPECT_EQ(line_edit(text, 12, 8, 19, true), SK_ENTER);
  EXPECT_EQ(bell_count, 4);
  shell.enter_terminates_only = false;
}
