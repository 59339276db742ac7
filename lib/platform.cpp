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
#include "lib/term_locale.h"

int bell_count = 0;
std::jmp_buf* platform_exit_trap = nullptr;
int platform_exit_code = 0;

namespace {

constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int fatal_count = sizeof fatal_signals / sizeof fatal_signals[0];

// The program's hold on the terminal, in one place for the signal handlers.
struct Terminal {
  int fd = -1;
  bool opened = false;         // our own /dev/tty descriptor, closed at the end
  bool active = false;         // raw mode and the alternate screen are on
  bool suspended = false;      // a child has the terminal
  bool mono = false;
  bool linux_console = false;  // its own cursor-shape sequence
  termios saved_mode{};
  TermShadow shadow{};
  // Reserved once, so that a frame drawn from the resize handler never allocates.
  std::string frame;
  // The terminal keeps a child's output on view until the program draws again.
  bool showing_child_output = false;
  uint16_t cells_at_suspend[screen_rows * screen_cols]{};
  volatile sig_atomic_t in_flush = 0;
  volatile sig_atomic_t too_small = 0;
  volatile sig_atomic_t resize_pending = 0;
  void (*volatile signal_cleanup)() = nullptr;
  // The hang-up: noted by a handler or a failing write, acted on in the flow.
  void (*volatile hangup_routine)() = nullptr;
  // The process group of the child that has the terminal, 0 when none.
  volatile pid_t child_group = 0;
  volatile sig_atomic_t hangup_signal = 0;
  volatile sig_atomic_t output_lost = 0;
  bool hanging_up = false;
  // Wakes a key wait when a hang-up is noted; written by the handler, never drained.
  int wake_pipe[2] = {-1, -1};
  // The actions the handlers replaced, put back at the end.
  struct sigaction previous_actions[fatal_count];
  struct sigaction previous_winch;
  bool exit_hook = false;  // platform_stop registered with atexit
};
Terminal term;

void write_all(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(term.fd, data, size);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      // A terminal that is gone takes nothing more; the flow ends the program.
      if (errno == EIO || errno == ENXIO) term.output_lost = 1;
      return;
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
  termios t = term.saved_mode;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(term.fd, TCSADRAIN, &t);
}

// Everything back as it was before the program; only async-signal-safe calls.
void restore_terminal() {
  write_text(term_reset_sequence());
  write_text(term_input_disable_sequence());
  write_text(term_cursor_restore_sequence(term.linux_console));
  if (!term.showing_child_output) write_text(term_leave_sequence());
  tcsetattr(term.fd, TCSADRAIN, &term.saved_mode);
}

void draw(bool whole) {
  if (whole) term.shadow.valid = false;
  term.frame.clear();
  term_render(screen, term.shadow, term.mono, term.frame);
  write_all(term.frame.data(), term.frame.size());
}

void note_hangup(int sig) {
  if (!term.hangup_signal) term.hangup_signal = sig;
  if (term.wake_pipe[1] >= 0) {
    ssize_t ignored = write(term.wake_pipe[1], "h", 1);
    (void)ignored;
  }
}

void on_fatal_signal(int sig, siginfo_t* info, void*) {
  if ((sig == SIGHUP || sig == SIGTERM) && (term.hangup_routine || term.child_group > 0)) {
    int saved_errno = errno;
    // The child has the terminal: it gets the signal and its own way out
    // first (the editor's rescue); this program ends once it is back.
    if (term.child_group > 0) kill(-term.child_group, sig);
    note_hangup(sig);
    errno = saved_errno;
    return;
  }
  if (term.signal_cleanup) term.signal_cleanup();
  if (term.active && !term.suspended) restore_terminal();
  term.active = false;
  for (int i = 0; i < fatal_count; ++i)
    if (fatal_signals[i] == sig) sigaction(sig, &term.previous_actions[i], nullptr);
  if (sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT) signal(sig, SIG_DFL);
  // A fault comes back by itself when the instruction runs again, now under the
  // earlier action (a sanitizer's report, or the core dump); a sent signal is raised.
  bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
  if (!fault || !info || info->si_code <= 0) raise(sig);
}

void on_resize(int) {
  int saved_errno = errno;
  if (term.active && !term.suspended && !term.showing_child_output) {
    if (!size_ok(term.fd)) {
      term.too_small = 1;
      write_text(term_small_notice());
    } else {
      term.too_small = 0;
      if (term.in_flush) term.resize_pending = 1;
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
    sigaction(fatal_signals[i], nullptr, &term.previous_actions[i]);
    // A signal the starter chose to ignore (nohup, a waiting parent) stays ignored.
    if (term.previous_actions[i].sa_handler != SIG_IGN) sigaction(fatal_signals[i], &sa, nullptr);
  }
  struct sigaction winch {};
  winch.sa_handler = on_resize;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &term.previous_winch);
}

void remove_handlers() {
  for (int i = 0; i < fatal_count; ++i) sigaction(fatal_signals[i], &term.previous_actions[i], nullptr);
  sigaction(SIGWINCH, &term.previous_winch, nullptr);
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
  if (term.active) return 0;
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  bool own = fd >= 0;
  if (fd < 0 && isatty(STDIN_FILENO)) fd = STDIN_FILENO;
  if (fd < 0 || tcgetattr(fd, &term.saved_mode) != 0) {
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
  if (term_utf8_check(fd) != 0) {
    if (own) close(fd);
    return -1;
  }
  term.fd = fd;
  term.opened = own;

  const char* kind = std::getenv("TERM");
  term.linux_console = kind && std::strncmp(kind, "linux", 5) == 0;
  term_render_linux_cursor(term.linux_console);
  term.mono = (equipment_word() & 0x30) == 0x30;
  colour_display = term.mono ? 0 : 1;
  dos_init();

  if (!term.exit_hook) {
    std::atexit(platform_stop);
    term.exit_hook = true;
  }
  term.frame.reserve(1 << 17);
  if (term.wake_pipe[0] < 0 && pipe2(term.wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) term.wake_pipe[0] = term.wake_pipe[1] = -1;
  install_handlers();
  raw_mode();
  term_input_init(term.fd, term.wake_pipe[0]);
  write_text(term_enter_sequence());
  write_text(term_input_enable_sequence());
  term.shadow.valid = false;
  screen.repaint_all = true;
  term.too_small = 0;
  term.suspended = false;
  term.showing_child_output = false;
  term.active = true;
  return 0;
}

void platform_stop() {
  if (!term.active && !term.suspended) return;
  sigset_t old;
  block_resize(&old);
  if (term.active && !term.suspended) restore_terminal();
  term.active = false;
  term.suspended = false;
  term.showing_child_output = false;
  remove_handlers();
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (term.opened) close(term.fd);
  term.fd = -1;
  term.opened = false;
}

void platform_exit(int code) {
  platform_stop();
  if (platform_exit_trap) {
    platform_exit_code = code;
    std::longjmp(*platform_exit_trap, 1);
  }
  std::exit(code);
}

void platform_set_hangup_routine(void (*routine)()) { term.hangup_routine = routine; }

void platform_set_child_group(pid_t group) { term.child_group = group; }

void platform_hangup_arrived(int sig) { note_hangup(sig); }

bool platform_hanging_up() { return term.hanging_up; }

bool platform_too_small() { return term.active && !term.suspended && term.too_small; }

void platform_check_hangup() {
  if (term.hanging_up) return;
  if (term.hangup_signal || term.output_lost || (term.active && !term.suspended && term_input_lost()))
    platform_hangup();
}

void platform_hangup() {
  bool first = !term.hanging_up;
  term.hanging_up = true;
  if (first && term.hangup_routine) term.hangup_routine();
  int sig = term.hangup_signal ? term.hangup_signal : SIGHUP;
  if (term.signal_cleanup) term.signal_cleanup();
  platform_stop();
  if (platform_exit_trap) {
    term.hanging_up = false;
    term.hangup_signal = 0;
    term.output_lost = 0;
    platform_exit_code = 128 + sig;
    std::longjmp(*platform_exit_trap, 1);
  }
  std::_Exit(128 + sig);
}

bool platform_has_terminal() { return term.active; }

int platform_terminal_fd() { return term.active || term.suspended ? term.fd : -1; }

void platform_set_signal_cleanup(void (*cleanup)()) { term.signal_cleanup = cleanup; }

void screen_flush() {
  if (!term.active || term.suspended || term.hanging_up) return;
  sigset_t old;
  block_resize(&old);
  term.in_flush = 1;
  if (term.showing_child_output) {
    bool unchanged = std::memcmp(term.cells_at_suspend, screen.cells, sizeof term.cells_at_suspend) == 0;
    if (!unchanged) {
      term.showing_child_output = false;
      write_text(term_enter_sequence());
      term.shadow.valid = false;
      term.too_small = !size_ok(term.fd);
      if (term.too_small) write_text(term_small_notice());
    }
  }
  if (!term.showing_child_output && !term.too_small) draw(term.resize_pending != 0);
  term.resize_pending = 0;
  term.in_flush = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (term.output_lost) platform_check_hangup();
}

void platform_bell() {
  ++bell_count;
  if (!term.active || term.suspended || term.hanging_up) return;
  screen_flush();
  write_text("\a");
}

void platform_suspend() {
  if (!term.active || term.suspended) return;
  screen_flush();
  sigset_t old;
  block_resize(&old);
  restore_terminal();
  term.showing_child_output = false;
  term.suspended = true;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void platform_resume() {
  if (!term.suspended) return;
  sigset_t old;
  block_resize(&old);
  term.suspended = false;
  raw_mode();
  write_text(term_enter_sequence());
  write_text(term_input_enable_sequence());
  screen.repaint_all = true;
  term.too_small = !size_ok(term.fd);
  if (term.too_small) write_text(term_small_notice());
  sigprocmask(SIG_SETMASK, &old, nullptr);
  screen_flush();
}

void platform_resume_showing_output() {
  if (!term.suspended) return;
  sigset_t old;
  block_resize(&old);
  term.suspended = false;
  raw_mode();
  write_text(term_input_enable_sequence());
  std::memcpy(term.cells_at_suspend, screen.cells, sizeof term.cells_at_suspend);
  term.showing_child_output = true;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}
