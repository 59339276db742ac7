#include "lib/term_locale.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

TEST(TermLocale, TheFirstSetVariableDecides) {
  // The order is LC_ALL, LC_CTYPE, LANG. The codeset is what stands after the dot, without a
  // modifier such as "@latin".
  struct Case {
    const char *lcAll, *lcCtype, *lang;
    int says;
    const char* codeset;
  } cases[] = {
      {nullptr, nullptr, "ru_RU.UTF-8", localeUtf8, "UTF-8"},
      {nullptr, nullptr, "ru_RU.utf8", localeUtf8, "utf8"},
      {nullptr, nullptr, "ru_RU.KOI8-R", localeNotUtf8, "KOI8-R"},
      {nullptr, nullptr, "sr_RS.ISO-8859-5@latin", localeNotUtf8, "ISO-8859-5"},
      {nullptr, "C.UTF-8", "ru_RU.KOI8-R", localeUtf8, "UTF-8"},
      {"ru_RU.CP1251", "C.UTF-8", "ru_RU.UTF-8", localeNotUtf8, "CP1251"},
      {"", "", "ru_RU.KOI8-R", localeNotUtf8, "KOI8-R"},  // empty counts as unset
      {nullptr, nullptr, nullptr, localeNoCodeset, ""},
      {nullptr, nullptr, "C", localeNoCodeset, ""},
      {"POSIX", nullptr, "ru_RU.KOI8-R", localeNoCodeset, ""},  // the first set one names none
      {nullptr, nullptr, "ru_RU", localeNoCodeset, ""},
  };
  for (const Case& c : cases) {
    // The starting "?" shows that the codeset is written even when there is none to report.
    std::string codeset = "?";
    EXPECT_EQ(locale_says_utf8(c.lcAll, c.lcCtype, c.lang, &codeset), c.says) << (c.lang ? c.lang : "-");
    EXPECT_EQ(codeset, c.codeset);
  }
}

// A stand-in terminal: a pseudo-terminal whose other side answers the
// cursor-position question as a terminal with the given column would.
struct StandIn {
  int master = -1, slave = -1;
  std::thread answerer;
  std::string asked;
  // The thread keeps `this` and the answer pointer, so the object must stay where it is and the
  // answer must outlive the thread, as string literals do.
  explicit StandIn(const char* answer) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    answerer = std::thread([this, answer] {
      char buf[256];
      for (;;) {
        pollfd p{master, POLLIN, 0};
        // Silence for 300 ms ends the thread, so the join in the destructor returns even when the
        // tested code never asks.
        if (poll(&p, 1, 300) <= 0) return;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return;
        asked.append(buf, static_cast<size_t>(n));
        // The question may arrive over several reads, so the search runs over everything gathered
        // so far.
        if (asked.find("\033[6n") != std::string::npos) {
          if (answer) (void)!write(master, answer, std::strlen(answer));
          return;
        }
      }
    });
  }
  ~StandIn() {
    // The thread still uses the master side, so it has to end before the descriptors are closed.
    if (answerer.joinable()) answerer.join();
    close(slave);
    close(master);
  }
};

TEST(TermLocale, ProbeCountsTheColumnsOfOneCharacter) {
  {
    StandIn t("\033[1;2R");
    EXPECT_EQ(term_probe_columns(t.slave, 1000), 1);
    // The thread appends to `asked`; joining it first makes the string complete and free of a
    // race. The destructor then finds nothing left to join.
    t.answerer.join();
    // The character was written at the home position of the alternate screen.
    EXPECT_NE(t.asked.find("\033[?1049h\033[H\xD0\xB0\033[6n"), std::string::npos);
  }
  {
    StandIn t("x\033[1;3R");  // a key typed before the answer is skipped
    // Column 3 less the starting column 1 gives 2, as on a terminal that shows the character's two
    // bytes separately.
    EXPECT_EQ(term_probe_columns(t.slave, 1000), 2);
  }
  {
    StandIn t(nullptr);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(term_probe_columns(t.slave, 100), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  }
}

TEST(TermLocale, CheckAtStart) {
  struct Case {
    const char* lang;
    const char* answer;
    const char* allow;
    int result;
    const char* message;  // a part of the message, "" for none
  } cases[] = {
      {"ru_RU.KOI8-R", nullptr, nullptr, -1, "LANG=ru_RU.UTF-8"},
      {"ru_RU.KOI8-R", nullptr, "1", 0, ""},
      {"ru_RU.UTF-8", "\033[1;3R", nullptr, 0, ""},  // the locale decides: no question asked
      {"C", "\033[1;3R", nullptr, -1, "does not show UTF-8"},
      {"C", "\033[1;2R", nullptr, 0, ""},
      {nullptr, nullptr, nullptr, 0, ""},  // no answer: go on
  };
  for (const Case& c : cases) {
    // An LC_ALL or LC_CTYPE inherited from the caller would outrank the LANG of the case.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    if (c.lang) setenv("LANG", c.lang, 1); else unsetenv("LANG");
    if (c.allow) setenv("TARVEL_ALLOW_NON_UTF8", c.allow, 1); else unsetenv("TARVEL_ALLOW_NON_UTF8");
    StandIn t(c.answer);
    testing::internal::CaptureStderr();
    int r = term_utf8_check(t.slave);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, c.result) << (c.lang ? c.lang : "-");
    if (*c.message) EXPECT_NE(err.find(c.message), std::string::npos) << err;
    else EXPECT_EQ(err, "");
  }
  unsetenv("TARVEL_ALLOW_NON_UTF8");
}

}  // namespace
