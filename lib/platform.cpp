// The program's hold on the terminal: raw mode and the alternate screen while it
// runs, given back on every way out (normal end, fatal signal, a child's turn).
#include "lib/platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/dos.h"
#include "lib/process.h"
#include "lib/screen.h"
#include "lib/term.h"
#include "lib/term_cursor.h"

int bell_count = 0;

namespace {

int tty = -1;
bool opened_tty = false;  // our own /dev/tty descriptor, closed at the end
bool active = false;      // raw mode and the alternate screen are on
bool suspended = false;   // a child has the terminal
bool mono = false;
bool linux_console = false;  // its own cursor-shape sequence
termios saved_mode;
TermShadow shadow;
// Reserved once, so that a frame drawn from the resize handler never allocates.
std::string frame;

// The terminal keeps a child's output on view until the program draws again.
bool showing_child_output = false;
uint16_t cells_at_suspend[screen_rows * screen_cols];

volatile sig_atomic_t in_flush = 0;
volatile sig_atomic_t too_small = 0;
volatile sig_atomic_t resize_pending = 0;

constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int fatal_count = sizeof fatal_signals / sizeof fatal_signals[0];
struct sigaction previous_actions[fatal_count];
struct sigaction previous_winch;

const char enter_sequence[] = "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
const char small_message[] =
    "\x1b[r\x1b[0m\x1b[H\x1b[2J\x1b[?25h"
    "\xd0\xa2\xd0\xb5\xd1\x80\xd0\xbc\xd0\xb8\xd0\xbd\xd0\xb0\xd0\xbb \xd0\xbc\xd0\xb5\xd0\xbd\xd1\x8c\xd1\x88"
    "\xd0\xb5 80 \xc3\x97 25: \xd1\x83\xd0\xb2\xd0\xb5\xd0\xbb\xd0\xb8\xd1\x87\xd1\x8c\xd1\x82\xd0\xb5 "
    "\xd0\xbe\xd0\xba\xd0\xbd\xd0\xbe.\r\n"
    "The terminal is smaller than 80 x 25: please enlarge the window.";  // "Терминал меньше 80 × 25: увеличьте окно."

void (*volatile signal_cleanup)() = nullptr;

void write_all(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(tty, data, size);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;  // a terminal that is gone takes nothing more
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}
void write_text(const char* text) { write_all(text, std::strlen(text)); }

bool size_ok(int fd, int* rows = nullptr, int* cols = nullptr) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0) return true;  // no size known: assume a proper terminal
  if (rows) *rows = ws.ws_row;
  if (cols) *cols = ws.ws_col;
  return ws.ws_row == 0 || (ws.ws_row >= screen_rows && ws.ws_col >= screen_cols);
}

void raw_mode() {
  termios t = saved_mode;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(tty, TCSADRAIN, &t);
}

// Everything back as it was before the program; only async-signal-safe calls.
void restore_terminal() {
  write_text("\x1b[r\x1b[0m");
  write_text(term_input_disable_sequence());
  write_text(linux_console ? "\x1b[?7h\x1b[?0c\x1b[?25h" : "\x1b[?7h\x1b[0 q\x1b[?25h");
  if (!showing_child_output) write_text("\x1b[?1049l");
  tcsetattr(tty, TCSADRAIN, &saved_mode);
}

void draw(bool whole) {
  if (whole) shadow.valid = false;
  frame.clear();
  term_render(screen, shadow, mono, frame);
  write_all(frame.data(), frame.size());
}

void on_fatal_signal(int sig, siginfo_t* info, void*) {
  if (signal_cleanup) signal_cleanup();
  if (active && !suspended) restore_terminal();
  active = false;
  for (int i = 0; i < fatal_count; ++i)
    if (fatal_signals[i] == sig) sigaction(sig, &previous_actions[i], nullptr);
  if (sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT) signal(sig, SIG_DFL);
  // A fault comes back by itself when the instruction runs again, now under the
  // earlier action (a sanitizer's report, or the core dump); a sent signal is raised.
  bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
  if (!fault || !info || info->si_code <= 0) raise(sig);
}

void on_resize(int) {
  int saved_errno = errno;
  if (active && !suspended && !showing_child_output) {
    if (!size_ok(tty)) {
      too_small = 1;
      write_all(small_message, sizeof small_message - 1);
    } else {
      too_small = 0;
      if (in_flush) resize_pending = 1;
      else draw(true);  // the terminal may have reflowed or cleared the screen
    }
  }
  errno = saved_errno;
}

void install_handlers() {
  struct sigaction sa {};
  sa.sa_sigaction = on_fatal_signal;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  for (int i = 0; i < fatal_count; ++i) {
    sigaction(fatal_signals[i], nullptr, &previous_actions[i]);
    // A signal the starter chose to ignore (nohup, a waiting parent) stays ignored.
    if (previous_actions[i].sa_handler != SIG_IGN) sigaction(fatal_signals[i], &sa, nullptr);
  }
  struct sigaction winch {};
  winch.sa_handler = on_resize;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &previous_winch);
}

void remove_handlers() {
  for (int i = 0; i < fatal_count; ++i) sigaction(fatal_signals[i], &previous_actions[i], nullptr);
  sigaction(SIGWINCH, &previous_winch, nullptr);
}

// Drawing and the resize handler must not run at once.
void block_resize(sigset_t* old) {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGWINCH);
  sigprocmask(SIG_BLOCK, &s, old);
}

}  // namespace

int platform_start() {
  if (active) return 0;
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  bool own = fd >= 0;
  if (fd < 0 && isatty(STDIN_FILENO)) fd = STDIN_FILENO;
  if (fd < 0 || tcgetattr(fd, &saved_mode) != 0) {
    std::fputs("Тарвел: программа работает только на терминале (no terminal).\n", stderr);
    if (own) close(fd);
    return -1;
  }
  int rows = 0, cols = 0;
  if (!size_ok(fd, &rows, &cols)) {
    std::fprintf(stderr,
                 "Тарвел: нужен терминал не меньше 80 × 25, а этот %d × %d "
                 "(the terminal must be at least 80 x 25).\n",
                 cols, rows);
    if (own) close(fd);
    return -1;
  }
  tty = fd;
  opened_tty = own;

  const char* term = std::getenv("TERM");
  linux_console = term && std::strncmp(term, "linux", 5) == 0;
  term_render_linux_cursor(linux_console);
  mono = (equipment_word() & 0x30) == 0x30;
  colour_display = mono ? 0 : 1;
  dos_init();

  static bool exit_hook = false;
  if (!exit_hook) {
    std::atexit(platform_stop);
    exit_hook = true;
  }
  frame.reserve(1 << 17);
  install_handlers();
  raw_mode();
  term_input_init(tty);
  write_text(enter_sequence);
  write_text(term_input_enable_sequence());
  shadow.valid = false;
  screen.repaint_all = true;
  too_small = 0;
  suspended = false;
  showing_child_output = false;
  active = true;
  return 0;
}

void platform_stop() {
  if (!active && !suspended) return;
  sigset_t old;
  block_resize(&old);
  if (active && !suspended) restore_terminal();
  active = false;
  suspended = false;
  showing_child_output = false;
  remove_handlers();
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (opened_tty) close(tty);
  tty = -1;
  opened_tty = false;
}

void platform_exit(int code) {
  platform_stop();
  std::exit(code);
}

void platform_hangup() {
  if (signal_cleanup) signal_cleanup();
  platform_stop();
  std::_Exit(128 + SIGHUP);
}

bool platform_has_terminal() { return active; }

void platform_set_signal_cleanup(void (*cleanup)()) { signal_cleanup = cleanup; }

void screen_flush() {
  if (!active || suspended) return;
  sigset_t old;
  block_resize(&old);
  in_flush = 1;
  if (showing_child_output) {
    bool unchanged = std::memcmp(cells_at_suspend, screen.cells, sizeof cells_at_suspend) == 0;
    if (!unchanged) {
      showing_child_output = false;
      write_text(enter_sequence);
      shadow.valid = false;
      too_small = !size_ok(tty);
      if (too_small) write_all(small_message, sizeof small_message - 1);
    }
  }
  if (!showing_child_output && !too_small) draw(resize_pending != 0);
  resize_pending = 0;
  in_flush = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void platform_bell() {
  ++bell_count;
  if (!active || suspended) return;
  screen_flush();
  write_text("\a");
}

void platform_suspend() {
  if (!active || suspended) return;
  screen_flush();
  sigset_t old;
  block_resize(&old);
  restore_terminal();
  showing_child_output = false;
  suspended = true;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void platform_resume() {
  if (!suspended) return;
  sigset_t old;
  block_resize(&old);
  suspended = false;
  raw_mode();
  write_text(enter_sequence);
  write_text(term_input_enable_sequence());
  screen.repaint_all = true;
  too_small = !size_ok(tty);
  if (too_small) write_all(small_message, sizeof small_message - 1);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  screen_flush();
}

void platform_resume_showing_output() {
  if (!suspended) return;
  sigset_t old;
  block_resize(&old);
  suspended = false;
  raw_mode();
  write_text(term_input_enable_sequence());
  std::memcpy(cells_at_suspend, screen.cells, sizeof cells_at_suspend);
  showing_child_output = true;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}
