/*
 * Decides whether a program may start drawing on its terminal, and prints the refusal when not.
 * term_utf8_check goes from the cheapest evidence to the dearest: the override in the environment,
 * then the codeset the locale names, and the terminal itself only when no codeset is named. That
 * last step, term_probe_columns, switches the terminal's modes and screen, drops keys typed
 * meanwhile and puts modes and screen back, so it belongs before other code reads input or draws.
 */
#include "lib/term_locale.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int probeTimeoutMs = 100;

// An empty variable counts as unset, so the next one is asked.
const char* firstSet(const char* a, const char* b, const char* c) {
  for (const char* v : {a, b, c})
    if (v && *v) return v;
  return nullptr;
}

bool writeAll(int fd, const char* text) {
  size_t n = std::strlen(text);
  while (n > 0) {
    ssize_t w = write(fd, text, n);
    if (w < 0) return false;
    text += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The column of the last cursor report "ESC [ row ; col R" in the bytes, or −1.
int reportedColumn(const char* bytes, int n) {
  // The scan goes on after a match, so the last whole report wins; one cut off at the end is
  // passed over until the caller has read more.
  int column = -1;
  for (int i = 0; i + 1 < n; ++i) {
    if (bytes[i] != 0x1B || bytes[i + 1] != '[') continue;
    int j = i + 2, col = 0;
    bool rowDigits = false, colDigits = false;
    while (j < n && bytes[j] >= '0' && bytes[j] <= '9') ++j, rowDigits = true;
    if (j >= n || bytes[j] != ';') continue;
    ++j;
    while (j < n && bytes[j] >= '0' && bytes[j] <= '9') col = col * 10 + (bytes[j++] - '0'), colDigits = true;
    if (j < n && bytes[j] == 'R' && rowDigits && colDigits) column = col;
  }
  return column;
}

long nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

void printMessage(const std::string& codeset) {
  if (!codeset.empty())
    std::fprintf(stderr,
                 "Тарвел: нужен терминал в кодировке UTF-8, а задана %s; задайте, например, LANG=ru_RU.UTF-8 "
                 "(the terminal must use UTF-8, the locale says %s: set e.g. LANG=ru_RU.UTF-8, "
                 "or TARVEL_ALLOW_NON_UTF8=1 to start anyway).\n",
                 codeset.c_str(), codeset.c_str());
  else
    std::fputs("Тарвел: этот терминал не показывает UTF-8; переключите его на UTF-8 и задайте, например, "
               "LANG=ru_RU.UTF-8 (the terminal does not show UTF-8: switch it to UTF-8 and set e.g. "
               "LANG=ru_RU.UTF-8, or TARVEL_ALLOW_NON_UTF8=1 to start anyway).\n",
               stderr);
}

}  // namespace

std::string locale_codeset(const char* locale) {
  if (!locale) return "";
  const char* dot = std::strchr(locale, '.');
  if (!dot) return "";
  const char* end = std::strchr(dot + 1, '@');
  return end ? std::string(dot + 1, end) : std::string(dot + 1);
}

bool codeset_is_utf8(const std::string& codeset) {
  std::string letters;
  for (char c : codeset)
    if (c != '-' && c != '_') letters.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
  return letters == "utf8";
}

int locale_says_utf8(const char* lcAll, const char* lcCtype, const char* lang, std::string* codeset) {
  std::string named = locale_codeset(firstSet(lcAll, lcCtype, lang));
  if (codeset) *codeset = named;
  // The first set variable decides alone: LC_ALL=C with LANG=ru_RU.UTF-8 names no codeset, though
  // LANG does.
  if (named.empty()) return localeNoCodeset;
  return codeset_is_utf8(named) ? localeUtf8 : localeNotUtf8;
}

int term_probe_columns(int fd, int timeoutMs) {
  termios saved{};
  bool isTerminal = tcgetattr(fd, &saved) == 0;
  if (isTerminal) {
    termios quiet = saved;
    // The report ends in R, not a newline, so canonical mode would hold it back; echo would print
    // it on the screen.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    // read() then returns at once with whatever has come, and the waiting is left to poll().
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &quiet);
  }
  // "а" (U+0430): both of its bytes are printable in the single-byte codesets
  // a terminal may use instead, so there it takes two columns.
  int column = -1;
  if (writeAll(fd, "\033[?1049h\033[H\xD0\xB0\033[6n")) {
    char answer[64];
    int have = 0;
    // Fixed once, so stray keys and interrupted polls do not lengthen the wait.
    long deadline = nowMs() + timeoutMs;
    for (;;) {
      long left = deadline - nowMs();
      if (left <= 0) break;
      pollfd p{fd, POLLIN, 0};
      int r = poll(&p, 1, static_cast<int>(left));
      if (r <= 0) {
        if (r < 0 && errno == EINTR) continue;
        break;
      }
      ssize_t n = read(fd, answer + have, sizeof answer - static_cast<size_t>(have));
      if (n <= 0) break;
      have += static_cast<int>(n);
      if ((column = reportedColumn(answer, have)) >= 0) break;
      // Keys typed before the answer are dropped, keeping the room for it.
      if (have > static_cast<int>(sizeof answer) - 16) {
        // A report may be split between two reads, so the tail stays: past 48 bytes, the last 16
        // move to the front and 48 are free again.
        std::memmove(answer, answer + have - 16, 16);
        have = 16;
      }
    }
    writeAll(fd, "\033[H\033[2K\033[?1049l");
  }
  if (isTerminal) tcsetattr(fd, TCSANOW, &saved);
  // Columns are reported from 1: a report of 2 means one column moved, 3 means two.
  return column < 0 ? -1 : column - 1;
}

int term_utf8_check(int fd) {
  const char* allow = std::getenv("TARVEL_ALLOW_NON_UTF8");
  if (allow && std::strcmp(allow, "1") == 0) return 0;
  std::string codeset;
  int says = locale_says_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"), &codeset);
  if (says == localeUtf8) return 0;
  if (says == localeNotUtf8) {
    printMessage(codeset);
    return -1;
  }
  // No answer (−1) lets the program start, as one column does; only a wider move refuses.
  if (term_probe_columns(fd, probeTimeoutMs) > 1) {
    printMessage("");
    return -1;
  }
  return 0;
}
