#include "lib/printer_port.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <deque>

#include "lib/clock.h"
#include "lib/printer_charset.h"

extern char** environ;

namespace {

enum PortKind { PORT_NONE, PORT_DEVICE, PORT_FILE, PORT_PIPE };

struct Port {
  PortKind kind = PORT_NONE;
  int fd = -1;
  pid_t spooler = -1;   // also its process group
  int errors = -1;      // the spooler's standard error, read end
  bool failed = false;  // a write went wrong: the job reports an I/O error
  bool ended = false;   // the spooler has exited (exitStatus holds how)
  int exitStatus = 0;
  // The first line the spooler wrote to its standard error; the rest is read and dropped.
  char errorLine[160] = {};
  int errorLength = 0;
  bool errorLineDone = false;
  // Files and pipes are written in pieces; a device gets every byte at once so
  // its status stays true to what it has been sent.
  char pending[8192];
  int pendingCount = 0;
  PrinterCharset charset;  // TARVEL_LPT1_CHARSET: the bytes as a text queue reads them
};
Port port;
char lastError[sizeof port.errorLine];  // the error line of the last spooler job

struct ScriptedStatus {
  uint8_t status;
  int times;
};
bool capturing = false;
std::string captured;
std::deque<ScriptedStatus> statusScript;

void ignoreBrokenPipes() {
  static bool done = false;
  if (done) return;
  done = true;
  signal(SIGPIPE, SIG_IGN);
}

bool writeAll(int fd, const char* bytes, int count) {
  while (count > 0) {
    ssize_t n = write(fd, bytes, static_cast<size_t>(count));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<int>(n);
  }
  return true;
}

// Writes what the pipe or file takes now; true when nothing is left pending.
// A spooler that takes nothing more keeps the rest: the printer is busy.
bool writePending() {
  while (port.pendingCount > 0 && !port.failed) {
    ssize_t n = write(port.fd, port.pending, static_cast<size_t>(port.pendingCount));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (n <= 0) {
      port.failed = true;
      break;
    }
    port.pendingCount -= static_cast<int>(n);
    std::memmove(port.pending, port.pending + n, static_cast<size_t>(port.pendingCount));
  }
  if (port.failed) port.pendingCount = 0;
  return port.pendingCount == 0;
}

// Waits until the pipe takes more; false after `ms` without room.
// (A spooler that has ended answers at once: the next write reports it.)
bool waitForRoom(int ms) {
  pollfd p{port.fd, POLLOUT, 0};
  int r;
  do r = poll(&p, 1, ms);
  while (r < 0 && errno == EINTR);
  return r > 0;
}

bool pendingFull() { return port.pendingCount == static_cast<int>(sizeof port.pending); }

void noteErrorText(const char* text) {
  int n = static_cast<int>(std::strlen(text));
  if (n > static_cast<int>(sizeof port.errorLine) - 1) n = static_cast<int>(sizeof port.errorLine) - 1;
  std::memcpy(port.errorLine, text, static_cast<size_t>(n));
  port.errorLine[n] = 0;
  port.errorLength = n;
  port.errorLineDone = true;
}

// Takes what the spooler has written to its standard error so far, so it never
// blocks on a full pipe; only the first line is kept.
void readSpoolerErrors() {
  while (port.errors >= 0) {
    char piece[512];
    ssize_t n = read(port.errors, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;  // nothing more for now
    if (n == 0) {
      close(port.errors);
      port.errors = -1;
      port.errorLineDone = true;
      return;
    }
    for (ssize_t i = 0; i < n && !port.errorLineDone; ++i) {
      char c = piece[i];
      if (c == '\n' || c == '\r') {
        port.errorLineDone = port.errorLength > 0;  // leading blank lines say nothing
        continue;
      }
      if (port.errorLength < static_cast<int>(sizeof port.errorLine) - 1) port.errorLine[port.errorLength++] = c;
    }
  }
}

int startSpooler(const char* command) {
  int fds[2], errs[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  if (pipe2(errs, O_CLOEXEC) != 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // Its messages ("request id is …") would land on the full-screen display;
  // its errors are kept, to say why a job was refused.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errs[1], 2);
  // The spooler gets default SIGPIPE and SIGINT handling whatever ours are.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Its own process group, so giving up on a job ends whatever the command started.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  // The user's own configured spooler command is what runs here.
  char sh[] = "/bin/sh", dash_c[] = "-c";
  char* argv[] = {sh, dash_c, const_cast<char*>(command), nullptr};
  pid_t pid;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[0]);
  close(errs[1]);
  if (rc != 0) {
    close(fds[1]);
    close(errs[0]);
    noteErrorText(std::strerror(rc));
    port.kind = PORT_PIPE;  // a job that cannot start is refused, not an absent printer
    port.failed = port.ended = true;
    port.exitStatus = 127 << 8;
    return 0;
  }
  port.spooler = pid;
  port.fd = fds[1];
  port.errors = errs[0];
  fcntl(port.errors, F_SETFL, fcntl(port.errors, F_GETFL) | O_NONBLOCK);
  // Writes never block: a spooler that stops reading reads as a busy printer.
  fcntl(port.fd, F_SETFL, fcntl(port.fd, F_GETFL) | O_NONBLOCK);
  port.kind = PORT_PIPE;
  return 0;
}

// Opens the port named by TARVEL_LPT1 if it is not open yet; −1 when it cannot be.
int openPort() {
  if (port.kind != PORT_NONE) return 0;
  ignoreBrokenPipes();
  const char* name = getenv("TARVEL_LPT1");
  if (!name || !*name) return -1;
  port = Port();
  port.charset = printer_charset_from(getenv("TARVEL_LPT1_CHARSET"));
  lastError[0] = 0;
  if (name[0] == '|') return startSpooler(name + 1);
  int fd = open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  struct stat st;
  port.kind = (fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) ? PORT_DEVICE : PORT_FILE;
  port.fd = fd;
  return 0;
}

pid_t strayedSpooler = -1;  // a spooler given up on, reaped once it ends

void reapStrayedSpooler() {
  if (strayedSpooler > 0 && waitpid(strayedSpooler, nullptr, WNOHANG) != 0) strayedSpooler = -1;
}

// Notes the spooler's end if it has come; never waits.
void checkSpoolerEnd() {
  if (port.kind != PORT_PIPE || port.ended || port.spooler <= 0) return;
  int status = 0;
  pid_t r;
  do r = waitpid(port.spooler, &status, WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r == 0) return;
  port.ended = true;
  port.exitStatus = r < 0 ? (127 << 8) : status;
  port.spooler = -1;
}

bool spoolerSucceeded() { return WIFEXITED(port.exitStatus) && WEXITSTATUS(port.exitStatus) == 0; }

void closeWriteEnd() {
  if (port.fd >= 0) close(port.fd);
  port.fd = -1;
}

void forgetPort() {
  closeWriteEnd();
  if (port.kind == PORT_PIPE) {
    readSpoolerErrors();
    std::memcpy(lastError, port.errorLine, sizeof lastError);
  }
  if (port.errors >= 0) close(port.errors);
  port = Port();
}

// One step of the job's end: 0 done, 1 not yet (bytes still pending, or the
// spooler still working on them), −1 failed.
int finishStep() {
  if (port.kind == PORT_NONE) return 0;
  if (port.kind != PORT_PIPE) {
    bool ok = writePending() && !port.failed;
    if (!ok && !port.failed) return 1;
    int result = ok ? 0 : -1;
    if (close(port.fd) != 0 && port.kind != PORT_DEVICE) result = -1;
    port.fd = -1;
    forgetPort();
    return result;
  }
  readSpoolerErrors();
  if (!port.failed && !writePending()) {
    checkSpoolerEnd();
    if (!port.ended) return 1;
    port.failed = true;  // it ended with bytes still untaken
  }
  closeWriteEnd();  // the end of the job for the spooler
  checkSpoolerEnd();
  if (!port.ended) return 1;
  readSpoolerErrors();
  return port.failed || !spoolerSucceeded() ? lptRefused : 0;
}

// A spooler that takes no byte for this long when its job ends has stalled.
enum : int { stallMs = 10000 };

// Ends the job, waiting for the spooler a bounded time.
int closePort() {
  int r;
  long waited = 0;
  while ((r = finishStep()) == 1) {
    if (port.fd >= 0 && port.pendingCount > 0) {
      if (!waitForRoom(100)) waited += 100;
    } else {
      usleep(10000);
      waited += 10;
    }
    readSpoolerErrors();
    if (waited >= stallMs) {
      lpt_job_cancel();
      return -1;
    }
  }
  if (port.kind == PORT_PIPE) forgetPort();
  return r < 0 ? -1 : r;
}

uint8_t deviceStatus() {
  int raw = 0;
  if (ioctl(port.fd, LPGETSTATUS, &raw) != 0) return LPT_NOTBUSY | LPT_SELECTED;
  uint8_t status = 0;
  if (raw & LP_PBUSY) status |= LPT_NOTBUSY;  // the line reads inverted: set means not busy
  if (raw & LP_POUTPA) status |= LPT_PAPEROUT;
  if (raw & LP_PSELECD) status |= LPT_SELECTED;
  if (!(raw & LP_PERRORP)) status |= LPT_IOERROR;  // active low
  return status;
}

uint8_t scriptedStatus(bool consume) {
  if (statusScript.empty()) return LPT_NOTBUSY | LPT_SELECTED;
  ScriptedStatus& s = statusScript.front();
  uint8_t status = s.status;
  if (consume && statusScript.size() > 1 && --s.times <= 0) statusScript.pop_front();
  return status;
}

}  // namespace

uint8_t lpt_status() {
  if (capturing) return scriptedStatus(true);
  if (openPort() != 0) return LPT_TIMEOUT;
  if (port.kind == PORT_DEVICE) return port.failed ? LPT_IOERROR | LPT_SELECTED | LPT_NOTBUSY : deviceStatus();
  if (port.kind == PORT_PIPE) readSpoolerErrors();
  if (pendingFull()) writePending();
  if (port.failed) return LPT_IOERROR | LPT_SELECTED | LPT_NOTBUSY;
  if (!pendingFull()) return LPT_NOTBUSY | LPT_SELECTED;
  checkSpoolerEnd();
  return LPT_SELECTED;
}

namespace {

// One byte to the opened port, as it is.
uint8_t sendByte(uint8_t byte) {
  if (port.failed) return LPT_IOERROR | LPT_SELECTED;
  if (port.kind == PORT_DEVICE) {
    char c = static_cast<char>(byte);
    if (!writeAll(port.fd, &c, 1)) {
      port.failed = true;
      return LPT_IOERROR | LPT_SELECTED;
    }
    return deviceStatus();
  }
  // A caller that did not wait for a ready status waits here for room.
  while (pendingFull() && !writePending() && !port.failed) waitForRoom(-1);
  if (port.failed) return LPT_IOERROR | LPT_SELECTED;
  port.pending[port.pendingCount++] = static_cast<char>(byte);
  if (pendingFull()) writePending();
  return port.failed ? (LPT_IOERROR | LPT_SELECTED) : (LPT_NOTBUSY | LPT_SELECTED);
}

}  // namespace

uint8_t lpt_write(uint8_t byte) {
  if (capturing) {
    uint8_t status = scriptedStatus(false);
    if (status & LPT_TIMEOUT) return status;
    captured.push_back(static_cast<char>(byte));
    return LPT_NOTBUSY | LPT_SELECTED;
  }
  if (openPort() != 0) return LPT_TIMEOUT;
  char out[4];
  int n = printer_charset_convert(port.charset, byte, out);
  uint8_t status = LPT_NOTBUSY | LPT_SELECTED;
  for (int i = 0; i < n; ++i)
    if ((status = sendByte(static_cast<uint8_t>(out[i]))) & (LPT_TIMEOUT | LPT_IOERROR)) break;
  return status;
}

uint8_t lpt_write_block(const uint8_t* bytes, int count) {
  uint8_t status = LPT_NOTBUSY | LPT_SELECTED;
  for (int i = 0; i < count; ++i) {
    status = lpt_write(bytes[i]);
    if (status & (LPT_TIMEOUT | LPT_IOERROR)) break;
  }
  return status;
}

uint8_t lpt_wait_while_busy(uint8_t status) {
  // The counter's low word, as the BIOS keeps it, so the wait survives midnight.
  uint16_t start = static_cast<uint16_t>(bios_ticks());
  while (!(status & LPT_NOTBUSY) && static_cast<uint16_t>(static_cast<uint16_t>(bios_ticks()) - start) < lptBusyTicks) {
    tick_wait();
    status = lpt_status();
  }
  return status;
}

int lpt_job_begin() {
  if (capturing) return 0;
  reapStrayedSpooler();
  // A job left open by an earlier run is given up, never waited for.
  if (port.kind == PORT_PIPE) lpt_job_cancel();
  return openPort();
}

int lpt_job_end() {
  if (capturing) return 0;
  return closePort();
}

int lpt_flush() {
  if (capturing || port.kind == PORT_NONE || port.kind == PORT_DEVICE) return port.failed ? -1 : 0;
  if (port.kind == PORT_PIPE) readSpoolerErrors();
  if (writePending()) return port.failed ? -1 : 0;
  return port.failed ? -1 : 1;
}

void lpt_wait_for_change(int ms) {
  if (capturing || port.kind != PORT_PIPE || ms <= 0) return;
  pollfd p[2];
  int n = 0;
  if (port.fd >= 0 && port.pendingCount > 0) p[n++] = {port.fd, POLLOUT, 0};
  if (port.errors >= 0) p[n++] = {port.errors, POLLIN, 0};  // its end closes it
  if (n == 0) {
    usleep(static_cast<useconds_t>(ms) * 1000);
    return;
  }
  while (poll(p, static_cast<nfds_t>(n), ms) < 0 && errno == EINTR) {
  }
}

int lpt_job_finish() {
  if (capturing) return 0;
  int r = finishStep();
  if (r != 1 && port.kind == PORT_PIPE) forgetPort();
  return r;
}

int lpt_job_cancel() {
  if (capturing || port.kind == PORT_NONE) return 0;
  if (port.kind != PORT_PIPE) {
    port.pendingCount = 0;
    forgetPort();
    return 0;
  }
  port.pendingCount = 0;
  closeWriteEnd();
  checkSpoolerEnd();
  pid_t group = port.spooler;
  if (!port.ended && group > 0) {
    kill(-group, SIGTERM);
    for (int i = 0; i < 10 && !port.ended; ++i) {
      usleep(10000);
      checkSpoolerEnd();
    }
    // Whatever of the group is left (the shell's own children too) goes now.
    kill(-group, SIGKILL);
    checkSpoolerEnd();
    if (!port.ended) strayedSpooler = group;
    forgetPort();
    return 1;
  }
  forgetPort();
  return 0;
}

bool lpt_job_refused() {
  if (capturing || port.kind != PORT_PIPE) return false;
  readSpoolerErrors();
  checkSpoolerEnd();
  return port.failed || (port.ended && !spoolerSucceeded());
}

const char* lpt_job_error() {
  if (port.kind != PORT_PIPE) return lastError;  // the text outlives its job
  readSpoolerErrors();
  return port.errorLine;
}

void lpt_capture_start() {
  if (!capturing) closePort();
  capturing = true;
  captured.clear();
  statusScript.clear();
}

void lpt_capture_stop() { capturing = false; }

void lpt_capture_status(uint8_t status, int times) {
  statusScript.push_back({status, times < 1 ? 1 : times});
}

const std::string& lpt_captured() { return captured; }
