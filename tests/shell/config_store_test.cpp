// Storing the block into TARMENU.EXE.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "lib/dos.h"
#include "shell/config_block.h"
#include "tests/support/harness.h"

extern char** environ;

namespace {

// Eight bytes long, so a block built around it by hand needs CONFIG_SIZE - 8 more bytes to be
// whole.
const std::string kMarker = std::string("InTr") + "LaCe";
// A real executable: it is started as a process, and run with the argument dump to print the block
// it holds.
const std::string kProgramLike = std::string(TARVEL_BIN_DIR) + "/tarmenu_like/TARMENU.EXE";

// The steps of the layer's replacement whose failures a store must survive.
void (*const store_faults[])(int) = {dos_fail_creates_on_drive, dos_fail_writes_on_drive, dos_fail_syncs_on_drive,
                                     dos_fail_renames_on_drive};
// Drives count from 0 (C is 2), so -1 matches none and switches a fault off. TearDown calls this
// because a fault left on would make the next store fail too.
void no_faults() {
  for (auto fail : store_faults) fail(-1);
}

// Copies the raw bytes of the struct. Comparing them with CONFIG_SIZE bytes of a file works
// because the struct has exactly the stored layout and length.
std::string bytes_of(const ConfigBlock& b) { return std::string(reinterpret_cast<const char*>(&b), sizeof b); }

class StoreBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = sandbox_drives();
    dir_ = root_ + "/TARVEL";
    file_ = dir_ + "/TARMENU.EXE";
    mkdir(dir_.c_str(), 0755);
    block_ = shipped_config();
    // The store takes no path: it finds TARMENU.EXE through programDir. The shipped block names
    // D:\TARVEL, so without this line the store would look past the file in dir_.
    config_set_dir(&block_.programDir, 'C', "\\TARVEL");
    config_set_dir(&block_.textDir, 'C', "\\LETTERS");
    block_.colourSet[COLOUR_BORDER] = 3;
    config_set_text(block_.printParams.printerFile, CONFIG_PRINTER_FILE_SIZE, "EPSON");
  }
  void TearDown() override { no_faults(); }

  void install(const std::string& bytes, mode_t mode) {
    write_file(file_, bytes);
    // chmod sets the bits exactly, whatever the umask is, so mode() can later be compared for
    // equality.
    chmod(file_.c_str(), mode);
  }
  // Names beginning with a dot are included, so a work file left by a store shows up as a second
  // entry. A directory that cannot be opened gives an empty set.
  std::set<std::string> dir_entries() {
    std::set<std::string> names;
    DIR* d = opendir(dir_.c_str());
    while (dirent* e = d ? readdir(d) : nullptr)
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
    if (d) closedir(d);
    return names;
  }
  mode_t mode() {
    struct stat st;
    stat(file_.c_str(), &st);
    // Drops the file type bits and keeps the permission bits with setuid, setgid and sticky.
    return st.st_mode & 07777;
  }

  std::string root_, dir_, file_;
  ConfigBlock block_;
};

// A running program file: its copy started from the sandbox, kept waiting on a pipe.
struct Running {
  pid_t pid = -1;
  int in = -1;
  explicit Running(const std::string& path) {
    int p[2];
    if (pipe(p) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, p[0], 0);
    // The child must not keep the write end. If it did, its own standard input would never reach
    // end of file, and the waitpid in the destructor would hang.
    posix_spawn_file_actions_addclose(&fa, p[1]);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    // posix_spawn returns an error number and may leave pid unset. Setting it to -1 makes the
    // destructor skip the wait and lets the caller assert that the start worked.
    if (posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(p[0]);
    in = p[1];
  }
  ~Running() {
    // The close must come before the wait: it gives the child end of file on its input, which lets
    // it finish.
    close(in);
    int status;
    if (pid > 0) waitpid(pid, &status, 0);
  }
};

std::string dump_image(const std::string& path) {
  // popen hands the line to a shell, so the quotes keep a path with spaces in one piece.
  std::string cmd = "'" + path + "' dump";
  FILE* f = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (f && (n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  if (f) pclose(f);
  return out;
}

TEST_F(StoreBlock, StoresIntoARunningProgramFileChangingOnlyTheBlock) {
  std::string original = read_file(kProgramLike);
  install(original, 0751);
  size_t at = original.find(kMarker);
  // Also proves that the marker was found, since npos is far greater than 32000.
  ASSERT_LT(at, 32000u);

  Running program(file_);
  ASSERT_GT(program.pid, 0);
  // Linux refuses to open an executable for writing while a process runs it. This shows that the
  // program really is running, so the store has to succeed by another way than writing in place.
  int probe = open(file_.c_str(), O_RDWR);
  EXPECT_EQ(probe, -1);
  EXPECT_EQ(errno, ETXTBSY);  // the plain in-place write would fail here
  if (probe >= 0) close(probe);

  ASSERT_EQ(store_block_in_program_file(&block_), STORE_OK);
  std::string stored = read_file(file_);
  ASSERT_EQ(stored.size(), original.size());
  EXPECT_EQ(stored.substr(0, at), original.substr(0, at));
  EXPECT_EQ(stored.substr(at, CONFIG_SIZE), bytes_of(block_));
  EXPECT_EQ(stored.substr(at + CONFIG_SIZE), original.substr(at + CONFIG_SIZE));
  // 0751 is not a usual default, so finding it again shows that the mode was carried over.
  EXPECT_EQ(mode(), 0751u);
  EXPECT_EQ(dir_entries(), std::set<std::string>{"TARMENU.EXE"});

  // The stored file is still a program, and its image now holds the block.
  EXPECT_EQ(dump_image(file_), bytes_of(block_));

  // The stored block begins with the marker, so it can be found again. Storing the same block
  // twice must give the same bytes.
  ASSERT_EQ(store_block_in_program_file(&block_), STORE_OK);
  EXPECT_EQ(read_file(file_), stored);
}

TEST_F(StoreBlock, MarkerIsFoundOnlyWhollyWithinTheFirst32000Bytes) {
  std::string block = bytes_of(block_);
  // The offset at counts only for STORE_OK, where the expected file is built from it. In the other
  // cases the file must stay as it was.
  struct Case { const char* what; std::string file; int result; size_t at; };
  // A search that mishandles a partial match fails here: 20000 times the marker's first byte, then
  // 500 near misses of 8 bytes. The marker thus starts at 20000 + 4000 = 24000, well inside the
  // limit.
  std::string crowded(20000, 'I');
  for (int i = 0; i < 500; ++i) crowded += "InTrLaC" + std::string(1, 'x');  // near misses
  size_t crowded_at = crowded.size();
  crowded += kMarker + std::string(CONFIG_SIZE - 8, 'z') + std::string(100, 't');
  const Case cases[] = {
      {"first byte repeated before the marker", crowded, STORE_OK, crowded_at},
      {"marker crossing byte 32000", std::string(31996, 'a') + kMarker + std::string(2000, 'b'), STORE_CORRUPT, 0},
      {"marker ending at byte 32000", std::string(31992, 'a') + kMarker + std::string(2000, 'b'), STORE_OK, 31992},
      {"marker after byte 32000", std::string(40000, 'a') + kMarker + std::string(2000, 'b'), STORE_CORRUPT, 0},
      {"no marker", std::string(1000, 'a'), STORE_CORRUPT, 0},
      {"block past the end", std::string(100, 'a') + kMarker + "short", STORE_CORRUPT, 0},
      {"empty file", "", STORE_READ_ERROR, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install(c.file, 0644);
    EXPECT_EQ(store_block_in_program_file(&block_), c.result);
    std::string after = read_file(file_);
    if (c.result != STORE_OK) {
      EXPECT_EQ(after, c.file);
    } else {
      std::string want = c.file;
      // Replaces as many bytes as it puts in, so the length stays the same. In the case at 31992
      // the marker ends at 31992 + 8 = 32000, and the rest of the block may lie beyond the limit;
      // at 31996 the marker would end at 32004 and is not accepted.
      want.replace(c.at, CONFIG_SIZE, block);
      EXPECT_EQ(after, want);
    }
    EXPECT_EQ(dir_entries(), std::set<std::string>{"TARMENU.EXE"});
  }
}

TEST_F(StoreBlock, FailuresLeaveTheFileAndNoCopyBehind) {
  std::string original = read_file(kProgramLike);
  int step = 0;
  for (auto fail : store_faults) {
    SCOPED_TRACE(step++);
    install(original, 0755);
    // Clears the fault of the pass before, so that exactly one step fails at a time. All four must
    // give the same result code and leave the contents, the mode and the directory as they were.
    no_faults();
    fail(2);  // drive C
    EXPECT_EQ(store_block_in_program_file(&block_), STORE_WRITE_ERROR);
    EXPECT_EQ(read_file(file_), original);
    EXPECT_EQ(mode(), 0755u);
    EXPECT_EQ(dir_entries(), std::set<std::string>{"TARMENU.EXE"});
  }
}

TEST_F(StoreBlock, ReadOnlyOrMissingFileCannotBeOpened) {
  std::string original = read_file(kProgramLike);
  // Replacing a file by rename needs write permission on the directory, not on the file, so the
  // store itself has to respect the missing write bit.
  install(original, 0555);
  EXPECT_EQ(store_block_in_program_file(&block_), STORE_CANNOT_OPEN);
  EXPECT_EQ(read_file(file_), original);
  char message[200];
  store_message(STORE_CANNOT_OPEN, &block_, message, sizeof message);
  // The literals are split after \x02 because a hex escape takes in all hex digits that follow:
  // written together, the C of the drive would become part of the number.
  EXPECT_EQ(std::string(message), std::string("\x01") + cp866("Нельзя открыть файл: ") + "\x02" "C:\\TARVEL\\TARMENU.EXE!\x01");

  unlink(file_.c_str());
  EXPECT_EQ(store_block_in_program_file(&block_), STORE_CANNOT_OPEN);
  EXPECT_EQ(dir_entries(), std::set<std::string>{});

  install(original, 0755);
  // A zero byte, a character that is no letter, and a letter under which no program file can be
  // opened all end in the same result.
  for (uint8_t drive : {uint8_t{0}, uint8_t{'#'}, uint8_t{'Q'}}) {
    ConfigBlock b = block_;
    b.programDir.drive = drive;
    EXPECT_EQ(store_block_in_program_file(&b), STORE_CANNOT_OPEN) << int(drive);
  }
  ConfigBlock unterminated = block_;
  // Fills the whole field and leaves no terminating zero, so the path has to be read within
  // CONFIG_PATH_SIZE.
  std::memset(unterminated.programDir.path, 'A', CONFIG_PATH_SIZE);
  EXPECT_EQ(store_block_in_program_file(&unterminated), STORE_CANNOT_OPEN);
  EXPECT_EQ(read_file(file_), original);
}

// The set-up program started without the shell's address holds its template:
// storing it must never put factory values into an installed program file,
// even where the template's marker bytes occur in it.
TEST_F(StoreBlock, SetupTemplateIsNeverStored) {
  ConfigBlock alone;
  SetupLink link;
  ASSERT_EQ(config_start_setup(nullptr, nullptr, &alone, &link), -1);
  // With a valid directory the file can be opened, so the refusal must come from the block and not
  // from the path.
  config_set_dir(&alone.programDir, 'C', "\\TARVEL");
  // Holds both markers, the real one followed by enough bytes for a whole block. The store must
  // accept neither place.
  std::string file = std::string(100, 'a') + "12345678" + std::string(2000, 'b') + kMarker +
                     std::string(CONFIG_SIZE, 'c');
  install(file, 0755);
  EXPECT_EQ(store_block_in_program_file(&alone), STORE_CORRUPT);
  EXPECT_EQ(read_file(file_), file);
  EXPECT_EQ(dir_entries(), std::set<std::string>{"TARMENU.EXE"});
}

TEST(BlockInBytes, IsFoundWhereTheStoreWouldStoreIt) {
  ConfigBlock held = shipped_config();
  // Makes the block differ from the shipped one that got starts with, so a call that returns 0
  // without copying is noticed.
  held.documentFlag = 1;
  std::string block = bytes_of(held);
  // The offset is -1 where no block may be found. The function reports 0 or -1, not the offset, so
  // at is used just for its sign.
  struct Case { const char* what; std::string bytes; long at; };
  const Case cases[] = {
      {"at the start", block + "tail", 0},
      {"marker ending at byte 32000", std::string(31992, 'a') + block, 31992},
      {"marker crossing byte 32000", std::string(31996, 'a') + block, -1},
      {"block past the end", std::string(100, 'a') + block.substr(0, CONFIG_SIZE - 1), -1},
      {"no marker", std::string(1000, 'a'), -1},
  };
  for (const Case& c : cases) {
    ConfigBlock got = shipped_config();
    int rc = config_block_in_bytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<long>(c.bytes.size()), &got);
    EXPECT_EQ(rc, c.at < 0 ? -1 : 0) << c.what;
    if (c.at >= 0) {
      EXPECT_EQ(bytes_of(got), block) << c.what;
    }
  }
}

TEST(StoreMessages, EachResultHasItsText) {
  // The shipped program directory is D:\TARVEL, which is where the path in the last text comes
  // from.
  ConfigBlock b = shipped_config();
  struct Case { int result; const char* text; };
  const Case cases[] = {
      {STORE_OK, ""},
      {STORE_READ_ERROR, "Ошибка чтения!"},
      {STORE_CORRUPT, "Испорченный файл TARMENU.EXE!"},
      {STORE_SEEK_ERROR, "Физическая ошибка!"},
      {STORE_WRITE_ERROR, "Ошибка записи!"},
      {STORE_CANNOT_OPEN, "\x01Нельзя открыть файл: \x02" "D:\\TARVEL\\TARMENU.EXE!\x01"},
  };
  for (const Case& c : cases) {
    char out[200];
    store_message(c.result, &b, out, sizeof out);
    EXPECT_EQ(std::string(out), cp866(c.text)) << c.result;
  }
}

}  // namespace
