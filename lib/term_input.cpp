// Key input from the terminal: bytes read with poll()/read(), decoded to BIOS
// key codes by lib/key_decode, with the terminal's own sequences from terminfo.
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lib/key_decode.h"
#include "lib/keys.h"
#include "lib/term.h"
#include "lib/terminfo.h"

namespace {
// How long the rest of a sequence may take after ESC before ESC is the Escape key.
constexpr int escape_timeout_ms = 50;

int input_fd = -1;
int wake_fd = -1;
bool terminal_gone = false;
KeyDecoder decoder;

long long now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void sleep_ms(int ms) {
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

bool term_starts(const char* term, const char* prefix) {
  return term && std::strncmp(term, prefix, std::strlen(prefix)) == 0;
}

// Sequences of terminals that differ from xterm; xterm's own are decoded built in.
void learn_terminfo(const Terminfo& ti, bool shifted_f11) {
  struct Cap { int index; uint16_t code; };
  static constexpr Cap caps[] = {
      {ti_kcuu1, KEY_UP}, {ti_kcud1, KEY_DOWN}, {ti_kcub1, KEY_LEFT}, {ti_kcuf1, KEY_RIGHT},
      {ti_khome, KEY_HOME}, {ti_kend, KEY_END}, {ti_kpp, KEY_PGUP}, {ti_knp, KEY_PGDN},
      {ti_kich1, KEY_INS}, {ti_kdch1, KEY_DEL}, {ti_kcbt, KEY_SHIFT_TAB}, {ti_kent, KEY_ENTER},
  };
  for (const Cap& c : caps) key_decoder_learn(decoder, terminfo_string(ti, c.index), c.code);
  for (int n = 1; n <= 10; ++n)
    key_decoder_learn(decoder, terminfo_function_key(ti, n), static_cast<uint16_t>((scan_f1 + n - 1) << 8));
  if (shifted_f11) {
    for (int n = 1; n <= 10; ++n)
      key_decoder_learn(decoder, terminfo_function_key(ti, n + 10), static_cast<uint16_t>((scan_shift_f1 + n - 1) << 8));
  } else {
    key_decoder_learn(decoder, terminfo_function_key(ti, 11), 0x8500);
    key_decoder_learn(decoder, terminfo_function_key(ti, 12), 0x8600);
  }
}

bool woken() {
  if (wake_fd < 0) return false;
  pollfd w{wake_fd, POLLIN, 0};
  return poll(&w, 1, 0) > 0;
}

// Reads what the terminal has (at most one read); false when nothing came or
// the wait was interrupted (`*interrupted` then set).
bool read_some(int wait_ms, bool* interrupted = nullptr) {
  pollfd fds[2] = {{input_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  int r = poll(fds, wake_fd >= 0 ? 2 : 1, wait_ms);
  if (r < 0 || (wake_fd >= 0 && (fds[1].revents & POLLIN))) {
    if (interrupted) *interrupted = true;
    return false;
  }
  if (r == 0) return false;
  const pollfd& p = fds[0];
  if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[512];
    ssize_t n = read(input_fd, buf, sizeof buf);
    if (n > 0) {
      key_decoder_feed(decoder, buf, static_cast<std::size_t>(n));
      return true;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) terminal_gone = true;
  } else if (p.revents & POLLNVAL) {
    terminal_gone = true;
  }
  return false;
}
}  // namespace

void term_input_init(int fd, int wake) {
  input_fd = fd;
  wake_fd = wake;
  terminal_gone = false;
  const char* term = std::getenv("TERM");
  Terminfo ti;
  bool have_terminfo = terminfo_load(term, ti) == 0;

  KeyDecodeSettings s;
  // The erase character decides which of 0x7F and 0x08 is Backspace.
  s.erase = 0x7F;
  termios t{};
  cc_t erase = _POSIX_VDISABLE;
  if (fd >= 0 && tcgetattr(fd, &t) == 0) erase = t.c_cc[VERASE];
  if (erase == 0x08 || erase == 0x7F) {
    s.erase = erase;
  } else if (have_terminfo) {
    const std::string& kbs = terminfo_string(ti, ti_kbs);
    if (kbs.size() == 1 && (kbs[0] == 0x08 || kbs[0] == 0x7F)) s.erase = static_cast<uint8_t>(kbs[0]);
  }
  s.linux_keypad = term_starts(term, "linux");
  s.shifted_f11 = s.linux_keypad || term_starts(term, "rxvt") || term_starts(term, "Eterm");
  key_decoder_init(decoder, s);
  if (have_terminfo) learn_terminfo(ti, s.shifted_f11);
}

const char* term_input_enable_sequence() {
  // Application keypad (grey * - + distinct), xterm's modifyOtherKeys level 2.
  return "\x1b=\x1b[>4;2m";
}

const char* term_input_disable_sequence() { return "\x1b[>4;0m\x1b>"; }

int term_read_key(int timeout_ms) {
  long long deadline = timeout_ms < 0 ? -1 : now_ms() + timeout_ms;
  for (;;) {
    int k = key_decoder_next(decoder, false);
    if (k >= 0) return k;
    if (deadline < 0 && woken()) return -1;  // the caller has a hang-up to act on
    if (input_fd < 0 || terminal_gone) {
      // Nothing to read from: wait out the time rather than spin a caller's loop.
      sleep_ms(timeout_ms < 0 ? 1000 : timeout_ms);
      return -1;
    }
    int wait;
    if (key_decoder_holding(decoder)) {
      wait = escape_timeout_ms;
    } else if (deadline < 0) {
      wait = -1;
    } else {
      // A time that is up still looks once at what has arrived (a zero timeout is a check).
      long long left = deadline - now_ms();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    bool interrupted = false;
    if (!read_some(wait, &interrupted) && key_decoder_holding(decoder)) {
      k = key_decoder_next(decoder, true);
      if (k >= 0) return k;
    }
    if (interrupted && deadline < 0 && !key_decoder_holding(decoder)) return -1;
    if (terminal_gone && deadline < 0) return -1;
    if (!key_decoder_holding(decoder) && deadline >= 0 && now_ms() >= deadline) return -1;
  }
}

bool term_input_lost() { return terminal_gone; }

void term_drop_input() {
  if (input_fd >= 0 && !terminal_gone) {
    tcflush(input_fd, TCIFLUSH);
    // What already sits in our buffer or arrives mid-sequence goes too.
    while (read_some(0)) {
    }
  }
  key_decoder_clear(decoder);
}
