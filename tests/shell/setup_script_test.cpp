// The set-up script's installation step on a temporary home: an update keeps
// the configuration block stored in the installed TARMENU.EXE, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/config_block.h"
#include "tests/support/harness.h"

namespace {
const std::string bin = TARVEL_BIN_DIR;
// Cuts the last path component: /x/build/bin gives /x/build, which the script receives as
// TARVEL_BUILD.
const std::string buildDir = bin.substr(0, bin.rfind('/'));

// Runs the script with both variables set for that one command. Joining with && keeps it from
// running when cd fails, and the result is 0 only if both succeed. Standard output is dropped, but
// errors stay visible.
int install(const std::string& home, const std::string& cwd = "/") {
  std::string command = "cd '" + cwd + "' && TARVEL_BUILD='" + buildDir + "' TARVEL_HOME='" + home +
                        "' bash " TARVEL_SOURCE_DIR "/setup.sh install >/dev/null";
  return std::system(command.c_str());
}

long markerAt(const std::string& bytes) {
  // A missing marker gives npos, which becomes -1 as a long, so one check for a value above 0
  // covers it.
  return static_cast<long>(bytes.find(std::string(config_image().marker, CONFIG_MARKER_SIZE)));
}

// A file replaced by a new one normally gets another inode, so an equal number before and after
// shows that the old file is still in place.
ino_t inode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_ino;
}

struct SetupScriptTest : ::testing::Test {
  std::string home;
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/tarvel-setup-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    home = tmpl;
  }
  void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + home + "'").c_str()), 0); }
};
}  // namespace

TEST_F(SetupScriptTest, UpdateKeepsTheInstalledBlockAndOnlyReplacesWhatDiffers) {
  std::string built = read_file(bin + "/TARMENU.EXE");
  long at = markerAt(built);
  ASSERT_GT(at, 0);
  ASSERT_EQ(install(home), 0);
  std::string menu = home + "/D/TARVEL/TARMENU.EXE";
  ASSERT_EQ(read_file(menu), built);

  // As the set-up program leaves it: another block stored in the installed file.
  std::string changed = built;
  // Starts after the marker, since an update can recognise the block only by that. The values
  // repeat after 256 bytes, so a block shifted by a few bytes would not compare equal.
  for (long i = at + CONFIG_MARKER_SIZE; i < at + CONFIG_SIZE; ++i) changed[i] = static_cast<char>(i * 7);
  write_file(menu, changed);
  chmod(menu.c_str(), 0755);
  // An older program beside it, and one that is already the built one.
  write_file(home + "/D/TARVEL/TR-EDIT.EXE", "old editor");
  // Taken before the second installation, for comparison afterwards.
  ino_t printInode = inode(home + "/D/TARVEL/TR-PRINT.EXE");

  ASSERT_EQ(install(home), 0);
  std::string after = read_file(menu);
  ASSERT_EQ(after.size(), built.size());
  EXPECT_EQ(after.substr(at, CONFIG_SIZE), changed.substr(at, CONFIG_SIZE)) << "the stored block is kept";
  EXPECT_EQ(after.substr(0, at), built.substr(0, at));
  EXPECT_EQ(after.substr(at + CONFIG_SIZE), built.substr(at + CONFIG_SIZE));
  EXPECT_TRUE(access(menu.c_str(), X_OK) == 0);
  EXPECT_EQ(read_file(home + "/D/TARVEL/TR-EDIT.EXE"), read_file(bin + "/TR-EDIT.EXE"));
  EXPECT_EQ(inode(home + "/D/TARVEL/TR-PRINT.EXE"), printInode) << "an unchanged program is left alone";
  std::string leftovers = home + "/D/TARVEL";
  // ls -A lists names beginning with a dot, grep picks them out, and test -z succeeds when there
  // are none.
  EXPECT_EQ(std::system(("test -z \"$(ls -A '" + leftovers + "' | grep '^\\.')\"").c_str()), 0) << "no work files left";
}

TEST_F(SetupScriptTest, RelativeHomeIsTakenFromTheCurrentDirectory) {
  // The script is started from the temporary home, so rel must end up inside it and not beside the
  // script.
  ASSERT_EQ(install("rel", home), 0);
  EXPECT_EQ(read_file(home + "/rel/D/TARVEL/TARMENU.EXE"), read_file(bin + "/TARMENU.EXE"));
  struct stat st {};
  EXPECT_EQ(stat((home + "/rel/E").c_str(), &st), 0);
}
