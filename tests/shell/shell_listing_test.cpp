#include <sys/stat.h>
#include <sys/time.h>

#include <csetjmp>
#include <csignal>
#include <string>

#include "lib/text.h"
#include "tests/shell/shell_fixture.h"

namespace {

// The listing clears its box once the last key comes; the page is read at
// that last wait instead. While the listing waits it polls on, burning
// processor time: a timer on that time notes a hang-up once the closing line
// stands, and the way out of the next poll leaves the screen as it was.
void hang_up_at_closing_line(int) {
  uint8_t ch = static_cast<uint8_t>(screen.cells[23 * screen_cols + 2]);
  if (ch == static_cast<uint8_t>("Н"_t[0])) platform_hangup_arrived(SIGHUP);
}

class ShellListingTest : public ShellTest {
 protected:
  // Lists the text directory with the mask typed, and returns with the page as
  // it stood at the listing's last wait.
  void list_and_hold(const std::string& mask_keys) {
    start();
    later(mask_keys + " Enter");
    // The key that would close the listing comes only after the page is read.
    kbd_script_push_at(0xF0000000u, 0x1C0D);
    struct sigaction sa {}, old_sa{};
    sa.sa_handler = hang_up_at_closing_line;
    sigaction(SIGVTALRM, &sa, &old_sa);
    itimerval every{{0, 2000}, {0, 2000}}, off{};
    setitimer(ITIMER_VIRTUAL, &every, nullptr);
    std::jmp_buf trap;
    platform_exit_trap = &trap;
    if (setjmp(trap) == 0) {
      list_directory();
      ADD_FAILURE() << "the listing ended before its last wait";
    }
    setitimer(ITIMER_VIRTUAL, &off, nullptr);
    sigaction(SIGVTALRM, &old_sa, nullptr);
    platform_exit_trap = nullptr;
  }
  // The names on the page, in the places they were written.
  std::string page() {
    std::string out;
    for (int i = 0; i < 30; ++i) {
      std::string cell = screen_span(15 + i / 5, 5 + 15 * (i % 5), 12);
      cell.erase(cell.find_last_not_of(' ') + 1);
      if (cell.empty()) continue;
      out += (out.empty() ? "" : " ") + cell;
    }
    return out;
  }
};

// Host names as the form takes them: upper case, and only those with a DOS
// name (8.3, ASCII). Typing a listed name opens the file it stood for.
TEST_F(ShellListingTest, ShowsHostNamesInTheirDosFormOnly) {
  for (const char* name : {"lower.txt", "Mixed.Txt", "UPPER.TXT", "longername.txt", "ФЮЪ.TXT", ".hidden",
                           "a b.txt", "TWIN.TXT", "twin.txt", "noext"})
    write_file(host("E/") + name, name);
  write_file(host("E/lower.txt"), ".01 a document");
  mkdir(host("E/SUBDIR").c_str(), 0755);

  list_and_hold("Esc \"*.*\"");
  EXPECT_EQ(page(), "LOWER.TXT MIXED.TXT NOEXT TWIN.TXT UPPER.TXT");
  EXPECT_EQ(platform_exit_code, 128 + SIGHUP);

  TearDown();
  SetUp();
  for (const char* name : {"lower.txt", "Mixed.Txt", "ФЮЪ.TXT", "a b.txt"}) write_file(host("E/") + name, name);
  list_and_hold("Esc \"*.TXT\"");
  EXPECT_EQ(page(), "LOWER.TXT MIXED.TXT");

  TearDown();
  SetUp();
  write_file(host("E/lower.txt"), ".01 a document");
  run("\"lower.txt\" Enter F10");
  EXPECT_STREQ(shell.input_name, "LOWER.TXT");
  EXPECT_EQ(shell.block->documentFlag, 1);
  EXPECT_EQ(bell_count, 0);
}

}  // namespace
