// Laying out a user's installation and bringing it up to date from the package.
#include "host/installation.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string get(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(Installation, AnUpdateKeepsTheStoredConfigurationBlock) {
  char t[] = "/tmp/tarvel-inst-XXXXXX";
  std::string dir = mkdtemp(t);
  std::string source = dir + "/lib";
  mkdir(source.c_str(), 0755);
  std::string shipped = get(std::string(TARVEL_BIN_DIR) + "/TARMENU.EXE");
  // `at` is the offset of the eight-byte marker that begins the configuration block. Every later
  // position in the block is counted from it, so without the marker there is nothing to compare
  // and the test stops.
  size_t at = shipped.find(std::string("InTr") + "LaCe");
  ASSERT_NE(at, std::string::npos);
  put(source + "/TARMENU.EXE", shipped);
  put(source + "/TR-EDIT.EXE", "editor 1");
  put(source + "/EPSON.DOP", "shipped");
  Installation in{dir + "/home", dir + "/home/D/TARVEL", dir + "/home/E", source};
  bool created = false;
  ASSERT_EQ(installation_lay_out(in, &created), 0);
  EXPECT_TRUE(created);
  EXPECT_EQ(get(in.programs + "/TARMENU.EXE"), shipped);
  EXPECT_EQ(get(in.programs + "/TR-EDIT.EXE"), "editor 1");

  // The user's settings (a byte of the block), a description of the user's own, then a new package.
  std::string stored = shipped;
  // XOR with a nonzero value changes the byte whatever it was, so the stored block is sure to
  // differ from the shipped one.
  stored[at + 100] = static_cast<char>(stored[at + 100] ^ 0x55);
  put(in.programs + "/TARMENU.EXE", stored);
  put(in.programs + "/EPSON.DOP", "mine");
  // The tail is appended at the end, so the marker keeps its offset and `at` holds for the new
  // program too.
  std::string fresh = shipped + "new version";
  put(source + "/TARMENU.EXE", fresh);
  put(source + "/TR-EDIT.EXE", "editor 2");
  // `created` still holds true from the first run, so the check below passes only if this call
  // writes false itself.
  ASSERT_EQ(installation_lay_out(in, &created), 0);
  EXPECT_FALSE(created);
  std::string updated = get(in.programs + "/TARMENU.EXE");
  std::string expected = fresh;
  // 1044 bytes from the marker on come from the user's copy, the rest, tail included, from the new
  // package.
  expected.replace(at, 1044, stored, at, 1044);
  EXPECT_TRUE(updated == expected) << "the new program with the user's block";
  EXPECT_EQ(get(in.programs + "/TR-EDIT.EXE"), "editor 2");
  EXPECT_EQ(get(in.programs + "/EPSON.DOP"), "mine");
  struct stat st;
  ASSERT_EQ(stat((in.programs + "/TARMENU.EXE").c_str(), &st), 0);
  // The package's copy was written by an ofstream, which sets no execute bits, so 0755 has to come
  // from the laying out.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
