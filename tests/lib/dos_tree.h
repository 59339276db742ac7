// The host tree of a DOS layer test: a fresh directory under /tmp holding the
// drives' folders, made by relative name, and the drive map laid over it.
#pragma once
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/dos.h"

// Its real path: the layer resolves links, and names are compared with it.
inline std::string tree;

inline void mk(const std::string& rel) { ASSERT_EQ(mkdir((tree + "/" + rel).c_str(), 0777), 0) << rel; }
inline void put(const std::string& rel, const std::string& bytes = "x") {
  std::ofstream(tree + "/" + rel, std::ios::binary) << bytes;
}
// A file's bytes, "<none>" when it cannot be read.
inline std::string get(const std::string& rel) {
  std::ifstream f(tree + "/" + rel, std::ios::binary);
  if (!f) return "<none>";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}
// Whether the entry is there (a link counts, whatever it points at).
inline bool there(const std::string& rel) {
  struct stat st;
  return lstat((tree + "/" + rel).c_str(), &st) == 0;
}
// The drive map, the working directory (relative to the tree), and the layer started on them.
inline void drives(const std::string& drive_map, const std::string& working_dir) {
  setenv("TARVEL_DRIVES", drive_map.c_str(), 1);
  ASSERT_EQ(chdir((tree + "/" + working_dir).c_str()), 0) << working_dir;
  dos_init();
}

struct DosTreeTest : ::testing::Test {
  void SetUp() override {
    char tmpl[] = "/tmp/dos-tree-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    char real[PATH_MAX];
    ASSERT_NE(realpath(tmpl, real), nullptr);
    tree = real;
  }
  // Read-only files and folders of a test are removed too.
  void TearDown() override {
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_EQ(system(("chmod -R u+w '" + tree + "'; rm -rf '" + tree + "'").c_str()), 0);
  }
};
