// The Debian package made by cpack, unpacked into a scratch root: its files,
// and its `tarvel` laying out a user's installation from there.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

std::string output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(DebianPackage, InstallsIntoAScratchRootAndItsCommandRuns) {
  if (system("command -v cpack >/dev/null && command -v dpkg-deb >/dev/null") != 0) GTEST_SKIP() << "no cpack or dpkg-deb";
  char t[] = "/tmp/tarvel-deb-XXXXXX";
  std::string dir = mkdtemp(t);
  std::string build = std::string(TARVEL_BIN_DIR) + "/..";
  // The dependency list of a sanitizer build is slow to make and says nothing here.
  ASSERT_EQ(system(("cd '" + build + "' && cpack -G DEB -B '" + dir + "/out' -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF >'" + dir +
                    "/cpack.log' 2>&1")
                       .c_str()),
            0)
      << output("cat '" + dir + "/cpack.log'");
  std::string deb = output("ls '" + dir + "/out/'*.deb");
  ASSERT_NE(deb.find("/tarvel_1.0.0_"), std::string::npos) << deb;
  deb.pop_back();
  // Exactly the command and the shared programs, so removing the package leaves nothing.
  std::string files = output("dpkg-deb -c '" + deb + "' | awk '$1 !~ /^d/ {print $1, $6}' | sort");
  EXPECT_EQ(files,
            "-rwxr-xr-x ./usr/bin/tarvel\n-rwxr-xr-x ./usr/lib/tarvel/TARMENU.EXE\n-rwxr-xr-x ./usr/lib/tarvel/TR-ADDR.EXE\n"
            "-rwxr-xr-x ./usr/lib/tarvel/TR-ARCH.EXE\n-rwxr-xr-x ./usr/lib/tarvel/TR-EDIT.EXE\n"
            "-rwxr-xr-x ./usr/lib/tarvel/TR-PRINT.EXE\n-rwxr-xr-x ./usr/lib/tarvel/TR-SETUP.EXE\n");
  ASSERT_EQ(system(("dpkg-deb -x '" + deb + "' '" + dir + "/root'").c_str()), 0);
  std::string tarvel = dir + "/root/usr/bin/tarvel";
  EXPECT_EQ(output("'" + tarvel + "' --version"), "tarvel 1.0.0\n");
  // Without a terminal the menu cannot start, but the installation is laid out first.
  output("TARVEL_HOME='" + dir + "/home' '" + tarvel + "' </dev/null 2>&1");
  struct stat st;
  ASSERT_EQ(stat((dir + "/home/D/TARVEL/TARMENU.EXE").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR) << "the user's own copy, for the set-up program to rewrite";
  EXPECT_EQ(output("cmp '" + dir + "/home/D/TARVEL/TR-EDIT.EXE' '" + dir + "/root/usr/lib/tarvel/TR-EDIT.EXE' && echo same"),
            "same\n");
  EXPECT_EQ(stat((dir + "/home/E").c_str(), &st), 0);
  EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
