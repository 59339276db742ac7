// "Запись в файл" and "Чтение из файла": the bytes written and read, the
// questions, refused names and failures that keep the old file.
#include <dirent.h>
#include <sys/stat.h>

#include <set>

#include "edit/block_commands.h"
#include "lib/dos.h"
#include "lib/platform.h"
#include "tests/edit/edit_session.h"

namespace {
// The names in a directory, sorted, each followed by a blank.
std::string entries(const std::string& dir) {
  // The set gives a fixed order, whereas readdir promises none, so the result can be compared with
  // a literal string.
  std::set<std::string> found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' || std::string(e->d_name).size() > 2) found.insert(e->d_name);
    closedir(d);
  }
  std::string names;
  for (const std::string& n : found) names += n + " ";
  return names;
}
}  // namespace

TEST(BlockFiles, WrittenBytesAndTheExistingFile) {
  struct Case {
    std::string existing;  // "" for none
    const char* keys;
    std::string file;
    const char* why;
  } cases[] = {
      {"", "Shift+F1 Down Right Shift+F2 Shift+F6 \"X.TXT\" Enter", "AB\r\nC", "ends mid-line: no line end"},
      {"", "Shift+F1 Down Shift+F2 Shift+F6 \"X.TXT\" Enter", "AB\r\n", "ends at a line start: CR LF"},
      {"old", "Shift+F1 Down Shift+F2 Shift+F6 \"X.TXT\" Enter \"Н\"", "old", "Н keeps it"},
      {"old", "Shift+F1 Down Shift+F2 Shift+F6 \"X.TXT\" Enter \"Д\"", "AB\r\n", "another key replaces it"},
  };
  // The input has no line end after "CD", and saving adds one, so A.TXT is expected with a final
  // CR LF although the block command leaves the text alone.
  for (const Case& c : cases) {
    EditSession s;
    s.put("A.TXT", "AB\r\nCD\x1a");
    // Without an existing file no question is asked, and those scripts carry no answer. With "old"
    // present, the key after Enter answers it.
    if (!c.existing.empty()) s.put("X.TXT", c.existing);
    ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, std::string(c.keys) + " F2 \"С\""), 0);
    EXPECT_EQ(s.get("X.TXT"), c.file) << c.why;
    EXPECT_EQ(s.get("A.TXT"), "AB\r\nCD\r\n\x1a") << c.why;
  }
}

TEST(BlockFiles, FailuresKeepTheOldFile) {
  const std::string message = "Ошибка при записи! Нажмите клавишу>";
  // The three ways to fail are a refused write, a failure when the file is closed or synced, and
  // an old file that is write-protected.
  enum { writes, closes, readOnly } kinds[] = {writes, closes, readOnly};
  for (auto kind : kinds) {
    // Drive D: is mapped to a directory of its own, apart from the text, so its listing shows
    // exactly what the block command left there.
    EditSession s("D=/tmp/eb/d");
    system("rm -rf /tmp/eb/d && mkdir -p /tmp/eb/d");
    write_file("/tmp/eb/d/X.TXT", "old bytes");
    if (kind == readOnly) chmod("/tmp/eb/d/X.TXT", 0444);
    s.put("A.TXT", "AB\r\nCD\x1a");
    ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
    runCommands("Shift+F1 Down Shift+F2");
    // Drive 3 is D:, counted from A: as 0. The failures are set after the script has run, so they
    // meet the block write and not the opening of the text.
    if (kind == writes) dos_fail_writes_on_drive(3);
    if (kind == closes) dos_fail_closes_on_drive(3);
    if (kind == closes) dos_fail_syncs_on_drive(3);
    // The answers are queued before the command is called because it reads them while it runs: the
    // name, Enter, and a key that agrees to replace the old file.
    keys("\"D:X.TXT\" Enter \"Д\"");
    blockCommand(cmdBlockWrite);
    // The message waited for the key that ends this script.
    keys("Esc");
    // The failures are switched off before the text is saved and the editor closed, so they cannot
    // reach the next round of the loop.
    dos_fail_writes_on_drive(-1);
    dos_fail_closes_on_drive(-1);
    dos_fail_syncs_on_drive(-1);
    runKeys("F2 \"С\"");
    editorFinish();
    EXPECT_EQ(read_file("/tmp/eb/d/X.TXT"), "old bytes") << kind;
    // The old name standing alone shows that a failed write leaves no partial or temporary file
    // behind.
    EXPECT_EQ(entries("/tmp/eb/d"), "X.TXT ") << kind;
    chmod("/tmp/eb/d/X.TXT", 0644);
  }
}

TEST(BlockFiles, WorkFileNamesAreRefusedInEveryQuestion) {
  const char* names[] = {"DOWN.$$$", "down.$$$", "UP.$$$", "OUT.$$$", "out.$$$", "BLOCK.$$$", "block.$$$"};
  // Both spellings are tried because DOS names ignore case, so "down.$$$" and "DOWN.$$$" must be
  // refused alike.
  for (const char* name : names) {
    for (const char* command : {"Shift+F6", "Shift+F5"}) {
      EditSession s;
      s.put("A.TXT", "AB\r\nCD\x1a");
      // A DOWN.$$$ with known contents is there beforehand: a write under that name would change
      // the "x", and a read would put it into A.TXT.
      s.put("DOWN.$$$", "x");
      // A stage file that exists is not read either.
      if (std::string(command) == "Shift+F5") s.put("BLOCK.$$$", "stage\r\n");
      // The message takes the "z": it is not typed.
      std::string script = std::string("Shift+F1 Down Shift+F2 ") + command + " \"" + name + "\" Enter \"z\" F2 \"С\"";
      ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, script), 0);
      EXPECT_EQ(s.get("A.TXT"), "AB\r\nCD\r\n\x1a") << name << " " << command;
      EXPECT_EQ(s.get("DOWN.$$$"), "x") << name << " " << command;
      // Nothing was written under the name.
      EXPECT_EQ(entries(s.dir), std::string(command) == "Shift+F5" ? "A.TXT BLOCK.$$$ DOWN.$$$ " : "A.TXT DOWN.$$$ ")
          << name << " " << command;
    }
  }
}

TEST(BlockFiles, ABlockWrittenOntoThePartlyReadInputCostsNothing) {
  std::string text = numberedLines(20000);  // far more than the window
  EditSession s;
  s.put("A.TXT", text);
  // The one-line block replaces A.TXT while most of it is still unread. Ctrl+End then makes the
  // editor fetch the rest, which must come from the old contents, and the save puts all 20000
  // lines back.
  ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, "Shift+F1 Down Shift+F2 Shift+F6 \"A.TXT\" Enter \"Д\" Ctrl+End F2 \"С\""), 0);
  EXPECT_TRUE(s.get("A.TXT") == text) << s.get("A.TXT").size();
}

TEST(BlockFiles, ReadingLineEndsAndTheBlockAfterwards) {
  std::string longLine(100 * 1024, 'q');
  struct Case {
    // A std::string with an explicit length can hold the 0 byte of one case; a plain C string
    // would end there.
    std::string file;
    std::string saved;
    const char* why;
  } cases[] = {
      {"x\r\ny\r\n", "x\r\ny\r\nAB\r\nCD\r\n\x1a", "CR LF"},
      {"x\ny\n", "x\r\ny\r\nAB\r\nCD\r\n\x1a", "LF"},
      {"x\ry\r", "x\r\ny\r\nAB\r\nCD\r\n\x1a", "lone CR"},
      {std::string("x\0y", 3), "x\r\ny\r\nAB\r\nCD\r\n\x1a", "a 0 byte"},
      {"x\x1ay\n", "x\r\nAB\r\nCD\r\n\x1a", "0x1A ends the text"},
      {"x\r\ny", "x\r\ny\r\nAB\r\nCD\r\n\x1a", "no final line end"},
      {longLine, longLine.substr(0, 10000) + "\r\n" + longLine.substr(10000, 10000) + "\r\n", "100 KB, no line end"},
  };
  // The file is read in at the start of the text, ahead of "AB". Results go to B.TXT and C.TXT, so
  // A.TXT stays as the same input for both runs.
  for (const Case& c : cases) {
    EditSession s;
    s.put("A.TXT", "AB\r\nCD\x1a");
    s.put("F.TXT", c.file);
    // The inserted text is the block: deleting it right after restores the text.
    ASSERT_EQ(runEditor({"A.TXT", "B.TXT", "0"}, "Shift+F5 \"F.TXT\" Enter F2 \"С\""), 0);
    std::string saved = s.get("B.TXT");
    if (std::string(c.why).find("100 KB") != std::string::npos) {
      // 102400 bytes divided at 10000 give ten full lines and one of 2400, so eleven CR LF pairs
      // are added. The 8 bytes are "AB" and "CD" with their line ends, and the last 1 is the 0x1A.
      EXPECT_EQ(saved.size(), longLine.size() + 11 * 2 + 8 + 1) << c.why;
      // The first 10002 bytes are one full line and its CR LF, which shows where the division
      // falls; the size accounts for the rest.
      EXPECT_EQ(saved.substr(0, 10002), c.saved.substr(0, 10002)) << c.why;
    } else {
      EXPECT_EQ(saved, c.saved) << c.why;
    }
    ASSERT_EQ(runEditor({"A.TXT", "C.TXT", "0"}, "Shift+F5 \"F.TXT\" Enter Shift+F4 F2 \"С\""), 0);
    EXPECT_EQ(s.get("C.TXT"), "AB\r\nCD\r\n\x1a") << c.why;
  }
  EditSession s;
  s.put("A.TXT", "AB\r\nCD\x1a");
  // A name that does not exist gives a message, which takes the "z". If it did not wait for a key,
  // the letter would be typed into the text and the next comparison would fail.
  ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, "Shift+F5 \"NONE.TXT\" Enter \"z\" F2 \"С\""), 0);
  EXPECT_EQ(s.get("A.TXT"), "AB\r\nCD\r\n\x1a");
}
