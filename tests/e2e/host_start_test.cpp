// The `tarvel` command and the UTF-8 check in a real terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/tmux.h"

namespace {
const std::string bin = TARVEL_BIN_DIR;

bool isFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

TEST(HostEndToEnd, FirstStartLaysOutTheInstallationAndShowsTheMenu) {
  REQUIRE_TMUX();
  TmuxSession s;
  // PWD is expanded by the shell inside the session, so the home lies in the session's own
  // directory.
  ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c", "TARVEL_HOME=\"$PWD/home\" " + bin + "/tarvel; echo exit=$?; sleep 30"},
                       {"LANG=C.UTF-8"}),
            0);
  // The files below are checked without a wait of their own, so the menu's appearance stands for a
  // finished layout; the longer limit leaves time for it.
  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:", 15000)) << tmux_screen(s);
  for (const char* program : {"TARMENU.EXE", "TR-EDIT.EXE", "TR-PRINT.EXE", "TR-ADDR.EXE", "TR-ARCH.EXE", "TR-SETUP.EXE"})
    EXPECT_TRUE(isFile(s.dir + "/home/D/TARVEL/" + program)) << program;
  struct stat st;
  EXPECT_EQ(stat((s.dir + "/home/E").c_str(), &st), 0);
  tmux_keys(s, "F10");
  ASSERT_TRUE(tmux_wait_for(s, "exit=0", 5000)) << tmux_screen(s);
}

TEST(HostEndToEnd, NonUtf8LocaleGetsTheMessageBeforeAnythingIsDrawn) {
  REQUIRE_TMUX();
  TmuxSession s;
  // An empty LC_ALL or LC_CTYPE counts as unset, so LANG alone decides the character set.
  ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c", "echo before; " + bin + "/TR-EDIT.EXE - NEW.TXT 0; echo exit=$?; sleep 30"},
                       {"LANG=ru_RU.KOI8-R", "LC_ALL=", "LC_CTYPE="}),
            0);
  ASSERT_TRUE(tmux_wait_for(s, "exit=1")) << tmux_screen(s);
  std::string screen = tmux_screen(s);
  EXPECT_NE(screen.find("KOI8-R"), std::string::npos) << screen;
  EXPECT_NE(screen.find("TARVEL_ALLOW_NON_UTF8=1"), std::string::npos) << screen;
  // rfind with position 0 can match at the very start only, so "before" must still be the first
  // thing on the screen.
  EXPECT_EQ(screen.rfind("before", 0), 0u) << screen;  // the terminal as it was, the main screen kept
}

TEST(HostEndToEnd, CLocaleInAUtf8TerminalRunsAsUsual) {
  REQUIRE_TMUX();
  TmuxSession s;
  // The menu runs without the tarvel command here, so the script makes the drive directories and
  // maps C, D and E itself.
  ASSERT_EQ(tmux_start(s, {"/bin/sh", "-c",
                           "mkdir -p D/TARVEL E; cp " + bin + "/TARMENU.EXE D/TARVEL/; export TARVEL_DRIVES=\"C=$PWD;D=$PWD/D;E=$PWD/E\"; "
                           "cd E; ../D/TARVEL/TARMENU.EXE; echo exit=$?; sleep 30"},
                       {"LANG=C", "LC_ALL=", "LC_CTYPE="}),
            0);
  // Cyrillic text found under LANG=C shows that this locale, unlike KOI8-R, is not refused.
  ASSERT_TRUE(tmux_wait_for(s, "Входной файл:")) << tmux_screen(s);
  tmux_keys(s, "F10");
  ASSERT_TRUE(tmux_wait_for(s, "exit=0")) << tmux_screen(s);
}
