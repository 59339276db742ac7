/*
 * Drives the shell's DOS functions with key scripts and checks the files on the host, the last
 * message and the screen. SetUp lays out a.txt, b.txt and a directory SUB on drive E, the text
 * drive. In most scripts F8 opens the functions, one F10 leaves them and a second ends the shell;
 * other tests call dos_functions or list_directory directly after start(). Faults are switched on
 * by drive number, where 4 is E.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "lib/text.h"
#include "tests/shell/shell_fixture.h"

class ShellDosTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    mkdir(host("E/SUB").c_str(), 0755);
    write_file(host("E/a.txt"), "aaa");
    write_file(host("E/b.txt"), "bbb");
    write_file(host("E/SUB/x1.txt"), "x1");
    write_file(host("E/SUB/x2.dat"), "x2");
  }
  // Text for a key script: backslashes and quotes escaped.
  static std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
      if (c == '\\' || c == '"') out += '\\';
      out += c;
    }
    return out + "\"";
  }
  // A null pointer means that no message was shown, which the tests compare as an empty string.
  std::string message() { return shell.last_message ? utf8(shell.last_message) : ""; }
};

TEST_F(ShellDosTest, CopyCases) {
  // Each case names the host files to look at afterwards, so a failed copy is judged by what is on
  // the disk as well as by its message. When the mask *.TXT goes onto the single file ALL.DAT, the
  // matches are written one after the other, and the last, B.TXT, leaves bbb.
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    // Runs after SetUp and before the keys, to add a drive or a hard link or to switch on a fault.
    // It may be null.
    std::function<void(ShellDosTest&)> prepare;
    std::map<std::string, std::string> files;  // host files afterwards ("" absent, "<empty>" empty)
    const char* message;
  } cases[] = {
      {"into a directory", "A.TXT", "SUB", nullptr, {{"E/SUB/A.TXT", "aaa"}, {"E/a.txt", "aaa"}}, ""},
      {"onto another file", "A.TXT", "B.TXT", nullptr, {{"E/b.txt", "aaa"}}, ""},
      {"onto itself", "a.txt", "A.TXT", nullptr, {{"E/a.txt", "aaa"}}, "Ошибка при копировании. Нажмите любую клавишу."},
      {"onto itself through ..", "SUB\\X1.TXT", "SUB\\..\\SUB\\X1.TXT", nullptr, {{"E/SUB/x1.txt", "x1"}},
       "Ошибка при копировании. Нажмите любую клавишу."},
      {"onto itself through a second drive", "A.TXT", "F:\\A.TXT", [](ShellDosTest& t) { t.drives(";F=" + t.host("E")); },
       {{"E/a.txt", "aaa"}}, "Ошибка при копировании. Нажмите любую клавишу."},
      {"onto a hard link of itself", "A.TXT", "C.TXT",
       [](ShellDosTest& t) { ASSERT_EQ(link(t.host("E/a.txt").c_str(), t.host("E/c.txt").c_str()), 0); },
       {{"E/a.txt", "aaa"}, {"E/c.txt", "aaa"}}, "Ошибка при копировании. Нажмите любую клавишу."},
      {"a mask onto one file", "*.TXT", "ALL.DAT", nullptr, {{"E/ALL.DAT", "bbb"}}, ""},
      {"a directory to a bare drive", "SUB", "C:", nullptr, {{"X1.TXT", "x1"}, {"X2.DAT", "x2"}}, ""},
      {"to the current directory", "SUB\\X1.TXT", "", nullptr, {{"E/X1.TXT", "x1"}}, ""},
      {"nothing to copy", "NONE.TXT", "SUB", nullptr, {{"E/SUB/NONE.TXT", ""}}, "Нет файла"},
      {"a full disk", "A.TXT", "SUB", [](ShellDosTest&) { dos_fail_writes_on_drive(4); }, {{"E/SUB/A.TXT", ""}},
       "Ошибка при копировании. Нажмите любую клавишу."},
      {"onto an existing file on a full disk", "A.TXT", "B.TXT", [](ShellDosTest&) { dos_fail_writes_on_drive(4); },
       {{"E/b.txt", "bbb"}}, "Ошибка при копировании. Нажмите любую клавишу."},
      {"onto an existing file, the rename failing", "A.TXT", "B.TXT",
       [](ShellDosTest&) { dos_fail_renames_on_drive(4); }, {{"E/b.txt", "bbb"}},
       "Ошибка при копировании. Нажмите любую клавишу."},
      // Reading a process's memory from its start fails at once.
      {"a read error", "P:\\MEM", "SUB", [](ShellDosTest& t) { t.drives(";P=/proc/self"); }, {{"E/SUB/MEM", ""}},
       "Ошибка при копировании. Нажмите любую клавишу."},
  };
  for (const Case& k : cases) {
    // The fixture is rebuilt by hand because all cases run within one test. Otherwise files and
    // drives from one case would still be there in the next.
    TearDown();
    SetUp();
    if (k.prepare) k.prepare(*this);
    // Both names go through quoted(), so the table can hold plain DOS paths. The first F10 leaves
    // the functions and the second the shell.
    run("F8 F1 " + quoted(k.from) + " Enter " + quoted(k.to) + " Enter Enter F10 F10");
    EXPECT_EQ(message(), k.message) << k.name;
    for (const auto& [file, bytes] : k.files) {
      struct stat st;
      // Empty contents in the table stand for a file that must not exist, so a failed copy may not
      // leave a partial target.
      if (bytes.empty()) EXPECT_NE(stat(host(file).c_str(), &st), 0) << k.name << ": " << file;
      else if (bytes == "<empty>") EXPECT_TRUE(stat(host(file).c_str(), &st) == 0 && st.st_size == 0) << k.name << ": " << file;
      else EXPECT_EQ(read_file(host(file)), bytes) << k.name << ": " << file;
    }
    // Holds in all cases, including copies of a file onto itself, where opening the target for
    // writing first would destroy the source.
    EXPECT_EQ(read_file(host("E/a.txt")), "aaa") << k.name;
    // No work file is left behind, whatever happened.
    for (const char* dir : {"E", "E/SUB"})
      for (const auto& entry : std::filesystem::directory_iterator(host(dir)))
        EXPECT_NE(entry.path().filename().string()[0], '.') << k.name << ": " << entry.path();
    // Naming no drive switches the fault off, so the renames of the next case can succeed.
    dos_fail_renames_on_drive(-1);
  }
}

TEST_F(ShellDosTest, CopyShowsEachSourceAndOnlyEnterEndsANameWhileTheFunctionsRun) {
  start();
  // The first F1 chooses copying. The next four keys, F1, Up, Down and F10, arrive while a name is
  // being typed and ring the bell once each, which makes the 4 expected below.
  later("F1 F1 Up Down F10 \"SUB\" Enter \"C:\" Enter F10");
  dos_functions();
  EXPECT_EQ(bell_count, 4);
  // Drive C is the root of the sandbox, so the second file of SUB arrives there.
  EXPECT_EQ(read_file(host("X2.DAT")), "x2");
  // Back in the main menu, the form is drawn again with the terminators restored.
  EXPECT_EQ(screen_span(24, 60, 8), "F10Выход");
  EXPECT_EQ(screen_span(8, 6, 13), "Входной файл:");
  EXPECT_FALSE(shell.enter_terminates_only);
  EXPECT_EQ(insert_mode, 1);
}

TEST_F(ShellDosTest, DosMenuPlaces) {
  start();
  draw_dos_menu();
  EXPECT_EQ(screen_span(22, 0, 80), "F1Копирование              F2Переименование           F3Удаление                ");
  EXPECT_EQ(screen_span(23, 0, 80), std::string(80, ' '));
  EXPECT_EQ(screen_span(24, 0, 80), "F7Команда           F8Стартирование ДОС                     F10Возврат          ");
}

TEST_F(ShellDosTest, RenameNeverReplacesAFile) {
  run("F8 F2 \"A.TXT\" Enter \"B.TXT\" Enter F10 F10");
  EXPECT_EQ(message(), "Неуспешное переименование");
  EXPECT_EQ(read_file(host("E/a.txt")), "aaa");
  EXPECT_EQ(read_file(host("E/b.txt")), "bbb");
  // Cleared so that the empty message after the second rename shows that it reported nothing, not
  // that the refusal above was overwritten.
  shell.last_message = nullptr;
  // Four backslashes here are two in the script and one in the name. The target lies in another
  // directory, so this rename moves the file.
  later("F8 F2 \"A.TXT\" Enter \"SUB\\\\NEW.TXT\" Enter F10 F10");
  shell_run();
  EXPECT_EQ(message(), "");
  EXPECT_EQ(read_file(host("E/SUB/NEW.TXT")), "aaa");
}

TEST_F(ShellDosTest, RenamedFormDirectoriesGiveWayToTheirDrivesRoot) {
  mkdir(host("E/TEXTS").c_str(), 0755);
  write_file(host("E/TEXTS/a.txt"), "aaa");
  // Both directories of the form point at the one about to be renamed, so both have to fall back.
  config_set_dir(&block.textDir, 'E', "\\TEXTS");
  config_set_dir(&block.arrayDir, 'E', "\\TEXTS");
  run("\"a.txt\" Enter F8 F2 \"\\\\TEXTS\" Enter \"\\\\OLD\" Enter F10 F10");
  EXPECT_EQ(read_file(host("E/OLD/a.txt")), "aaa");
  EXPECT_EQ(message(), "Директории текстов нет: взят корень диска");
  EXPECT_STREQ(shell.block->textDir.path, "\\");
  EXPECT_STREQ(shell.block->arrayDir.path, "\\");
  // The chosen text went away with the directory, so its name must not stay in the form.
  EXPECT_EQ(shell.input_name[0], 0);
  // The form works on from the root: a text there is found and F1 is offered.
  later("Up \"b.txt\" Enter F10");
  shell_run();
  EXPECT_STREQ(shell.input_name, "B.TXT");
  EXPECT_EQ(screen_span(7, 19, 2), "\\ ");
}

TEST_F(ShellDosTest, DeletingADirectoryNameDeletesItsFilesOnly) {
  mkdir(host("E/SUB/INNER").c_str(), 0755);
  write_file(host("E/SUB/long name.txt"), "kept");  // no DOS name: out of the functions' reach
  // Two deletions in one visit: SUB removes its files, and NONE matches nothing, which is the
  // source of the message checked below.
  run("F8 F3 \"SUB\" Enter F3 \"NONE\" Enter F10 F10");
  struct stat st;
  EXPECT_EQ(read_file(host("E/SUB/long name.txt")), "kept");
  EXPECT_NE(stat(host("E/SUB/x1.txt").c_str(), &st), 0);
  EXPECT_NE(stat(host("E/SUB/x2.dat").c_str(), &st), 0);
  // Deleting takes in the files of the named directory but does not go down into directories or
  // remove them.
  EXPECT_EQ(stat(host("E/SUB/INNER").c_str(), &st), 0);
  EXPECT_EQ(message(), "Нет файла");
  EXPECT_EQ(read_file(host("E/a.txt")), "aaa");
}

TEST_F(ShellDosTest, OneCommandRunsInTheTextDirectory) {
  run("F8 F7 \"echo Hi > out.txt\" Enter Enter F7 Enter F10 F10");
  // out.txt was named without a path, so finding it on E shows which directory the command ran in.
  EXPECT_EQ(read_file(host("E/out.txt")), "Hi\n");
  EXPECT_EQ(screen_span(1, 2, 12), "ППП \"Тарвел\"");  // the header drawn again
}

TEST_F(ShellDosTest, ListingPages) {
  // Keys the listing takes: the mask's Enter, one per page, or Esc at "Есть продолжение. ".
  struct Case {
    // left is the number of script keys not yet taken when the listing ends. With 30 files, Enter
    // accepts the mask and x ends the one page, so y remains; the 31st file opens a second page,
    // which takes y as well.
    int files;
    const char* keys;
    int left;
  } cases[] = {
      {0, "Enter \"x\" \"y\"", 1},   // an empty box, "Нажмите любую клавишу"
      {30, "Enter \"x\" \"y\"", 1},  // one full page, no continuation
      {31, "Enter \"x\" \"y\"", 0},  // two pages
      {31, "Enter Esc \"y\"", 1},  // Esc ends at once
  };
  for (const Case& k : cases) {
    TearDown();
    SetUp();
    std::remove(host("E/a.txt").c_str());
    std::remove(host("E/b.txt").c_str());
    // Numbering from 100 keeps the names equally long and within the DOS limit of eight
    // characters.
    for (int i = 0; i < k.files; ++i) write_file(host("E/f" + std::to_string(100 + i) + ".txt"), "");
    start();
    later(k.keys);
    list_directory();
    EXPECT_EQ(kbd_script_left(), k.left) << k.files << " " << k.keys;
    EXPECT_EQ(screen_span(24, 0, 12), "F7Директория");
    // The row is blank again, so the listing's box has been taken off the screen.
    EXPECT_EQ(screen_span(15, 0, 80), std::string(80, ' '));
  }
}

TEST_F(ShellDosTest, ListingMaskMustBeAValidName) {
  start();
  // Esc clears the mask offered, and A+ is refused with a bell. After the second Esc a valid mask
  // is accepted; E holds no .dat file outside SUB, so x alone ends the listing.
  later("Esc \"A+\" Enter Esc \"*.DAT\" Enter \"x\"");
  // Reset after start(), so that just the bells of the listing are counted.
  bell_count = 0;
  list_directory();
  EXPECT_EQ(bell_count, 1);  // "A+" refused
  EXPECT_EQ(kbd_script_left(), 0);
}

