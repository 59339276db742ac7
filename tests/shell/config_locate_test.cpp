// Finding the program directory at the shell's start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/dos.h"
#include "shell/config_block.h"
#include "tests/support/harness.h"

namespace {

// Each test lays out TARMENU.EXE files, the current directory, the stored directory and PATH, then
// checks which one locate_program_dir() writes into the block. The candidates are tried in the
// order stored directory, current directory, PATH.
class LocateProgramDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* p = std::getenv("PATH");
    // PATH belongs to the whole process, so it is kept for TearDown(). If it was not set, it comes
    // back as an empty string.
    saved_path_ = p ? p : "";
    fresh();
  }
  void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }

  // Gives a new sandbox and a block whose stored directory is empty and so no candidate. Loops
  // call it again for each case, so that files of an earlier case can't be found.
  void fresh() {
    root_ = sandbox_drives();
    block_ = shipped_config();
    block_.programDir = ConfigDir{};
  }

  // Makes the host directories of a relative path under the sandbox and puts a
  // TARMENU.EXE into the last.
  void program_in(const std::string& rel) {
    // Walks the path one part at a time, as mkdir() makes a single level: "WORK/BIN" makes WORK
    // and then WORK/BIN. A level that exists already is no problem, since the result is ignored.
    // An empty path makes nothing and puts the file into the root.
    std::string dir = root_;
    size_t start = 0;
    while (start <= rel.size()) {
      size_t slash = rel.find('/', start);
      std::string part = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (!part.empty()) {
        dir += "/" + part;
        mkdir(dir.c_str(), 0755);
      }
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    write_file(dir + "/TARMENU.EXE", "MZ");
  }
  std::string located() {
    char name[80];
    // The text in brackets can't equal a directory name, so an invalid result fails the comparison
    // and is readable in the message.
    if (config_dir_name(block_.programDir, name, sizeof name) != 0) return "(invalid)";
    return name;
  }

  std::string saved_path_;
  std::string root_;
  ConfigBlock block_;
};

// PATH holds host paths, while the block needs a drive and a DOS path. Each case checks that
// translation, including relative entries and the trailing separator.
TEST_F(LocateProgramDir, PathEntriesBecomeDosDirectories) {
  struct Case { const char* program; const char* cwd; std::string path; const char* want; };
  // root_ is only known in the fixture; "@" stands for it.
  const Case cases[] = {
      {"BIN", "", "@/BIN/", "C:\\BIN\\"},            // a trailing separator is kept
      {"BIN", "", "@/BIN", "C:\\BIN"},
      {"WORK/BIN", "\\WORK", "BIN", "C:\\WORK\\BIN"}, // relative: against the current directory
      {"BIN", "", "BIN", "C:\\BIN"},                  // ... which is the root: one backslash
      {"BIN", "", "/no/such/dir:@/BIN", "C:\\BIN"},
      {"", "", "@", "C:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fresh();
    program_in(c.program);
    // Made for every case, because the one with the program in the root moves there.
    mkdir((root_ + "/WORK").c_str(), 0755);
    ASSERT_EQ(dos_chdir(c.cwd[0] ? c.cwd : "\\"), 0);
    std::string path = c.path;
    // Runs until no "@" is left, so root_ must not contain one itself.
    for (size_t at; (at = path.find('@')) != std::string::npos;) path.replace(at, 1, root_);
    // The current directory of the relative cases must not hold the program itself.
    if (std::string(c.program).empty()) {
      // The program is in the root here, so the shell has to stand elsewhere for PATH to be what
      // finds it.
      ASSERT_EQ(dos_chdir("\\WORK"), 0);
    }
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(locate_program_dir(&block_), 0);
    EXPECT_EQ(located(), c.want);
  }
}

// Both the stored and the current directory hold the program. The result must be C:\TARVEL and not
// C:\.
TEST_F(LocateProgramDir, StoredDirectoryComesFirst) {
  program_in("TARVEL");
  program_in("");  // the current directory holds one too
  config_set_dir(&block_.programDir, 'C', "\\TARVEL");
  setenv("PATH", "", 1);
  ASSERT_EQ(locate_program_dir(&block_), 0);
  EXPECT_EQ(located(), "C:\\TARVEL");
}

// The stored directory exists in both halves but has no program in it, so its existence alone must
// not be enough.
TEST_F(LocateProgramDir, StaleStoredDirectoryFallsBackToCurrentDirectoryThenPath) {
  mkdir((root_ + "/OLD").c_str(), 0755);
  program_in("NEW");
  ASSERT_EQ(dos_chdir("\\NEW"), 0);
  config_set_dir(&block_.programDir, 'C', "\\OLD");
  setenv("PATH", "", 1);
  ASSERT_EQ(locate_program_dir(&block_), 0);
  EXPECT_EQ(located(), "C:\\NEW");

  ASSERT_EQ(dos_chdir("\\OLD"), 0);
  // Stored again because the first search replaced it with C:\NEW, which would now be found at
  // once.
  config_set_dir(&block_.programDir, 'C', "\\OLD");
  setenv("PATH", (root_ + "/NEW").c_str(), 1);
  ASSERT_EQ(locate_program_dir(&block_), 0);
  EXPECT_EQ(located(), "C:\\NEW");
}

TEST_F(LocateProgramDir, CandidatesOutsideTheDrivesOrTooLongAreSkipped) {
  // A host directory outside every drive holding the program.
  char tmpl[] = "/tmp/tarvel-outside-XXXXXX";
  std::string outside = mkdtemp(tmpl);
  write_file(outside + "/TARMENU.EXE", "MZ");
  // DOS paths of 65 characters (one more than the field holds) and of 64.
  std::string stem = "D1234567/D1234567/D1234567/D1234567/D1234567/D1234567.ABC/";
  // The stem and its leading backslash take 59 characters, so "ABCDEF" makes 65 and "ABCDE" 64.
  // The field needs one byte more for the NUL.
  program_in(stem + "ABCDEF");
  program_in(stem + "ABCDE");
  mkdir((root_ + "/WORK").c_str(), 0755);
  ASSERT_EQ(dos_chdir("\\WORK"), 0);
  // The usable directory comes last, so finding it shows that the two before it were passed over
  // without ending the search.
  setenv("PATH", (outside + ":" + root_ + "/" + stem + "ABCDEF:" + root_ + "/" + stem + "ABCDE").c_str(), 1);
  ASSERT_EQ(locate_program_dir(&block_), 0);
  EXPECT_EQ(located(), "C:\\D1234567\\D1234567\\D1234567\\D1234567\\D1234567\\D1234567.ABC\\ABCDE");
  EXPECT_EQ(config_text_len(block_.programDir.path, CONFIG_PATH_SIZE), 64);
}

TEST_F(LocateProgramDir, BrokenStoredDirectoryIsNoCandidate) {
  program_in("");
  struct Case { uint8_t drive; char fill; };
  // The first two have a drive that is no letter with a valid path; the third has a valid drive
  // and a path with no NUL. In each case the search must go on to the current directory, the root.
  for (Case c : {Case{0xE0, 0}, Case{'?', 0}, Case{'C', '\\'}}) {
    block_.programDir.drive = c.drive;
    std::memset(block_.programDir.path, c.fill, CONFIG_PATH_SIZE);
    // Puts a proper path back over the zero fill, so that the drive is the one thing wrong.
    if (c.fill == 0) std::strcpy(block_.programDir.path, "\\");
    setenv("PATH", "", 1);
    ASSERT_EQ(locate_program_dir(&block_), 0);
    EXPECT_EQ(located(), "C:\\");
  }
}

TEST_F(LocateProgramDir, NotFoundSaysSoOnStandardError) {
  // NOWHERE is never created, and the current directory has no program either, so every kind of
  // candidate fails.
  config_set_dir(&block_.programDir, 'C', "\\NOWHERE");
  setenv("PATH", (root_ + "/NOWHERE:/no/such").c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(locate_program_dir(&block_), -1);
  // The text has no newline at its end, and the comparison is exact.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Нельзя найти TARMENU.EXE");
}

}  // namespace
