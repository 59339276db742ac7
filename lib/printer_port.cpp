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

extern char** environ;

namespace {

enum PortKind { PORT_NONE, PORT_DEVICE, PORT_FILE, PORT_PIPE };

struct Port {
  PortKind kind = PORT_NONE;
  int fd = -1;
  pid_t spooler = -1;
  bool failed = false;  // a write went wrong: the job reports an I/O error
  bool stuck = false;   // reported busy, and nothing taken since
  // Files and pipes are written in pieces; a device gets every byte at once so
  // its status stays true to what it has been sent.
  char pending[8192];
  int pendingCount = 0;
};
Port port;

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
    port.stuck = false;
    port.pendingCount -= static_cast<int>(n);
    std::memmove(port.pending, port.pending + n, static_cast<size_t>(port.pendingCount));
  }
  if (port.failed) port.pendingCount = 0;
  return port.pendingCount == 0;
}

// Waits until the pipe takes more; false after `ms` without room.
bool waitForRoom(int ms) {
  pollfd p{port.fd, POLLOUT, 0};
  int r;
  do r = poll(&p, 1, ms);
  while (r < 0 && errno == EINTR);
  return r > 0;
}

// A spooler that takes no byte for this long when its job ends has stalled.
enum : int { STALL_MS = 10000 };

// Everything pending out before the job ends; false when the spooler stalled.
// One the user was already shown as busy (and gave up on) is not waited for again.
bool drainPending() {
  while (!writePending())
    if (!waitForRoom(port.stuck ? 0 : STALL_MS)) return false;
  return !port.failed;
}

bool pendingFull() { return port.pendingCount == static_cast<int>(sizeof port.pending); }

int startSpooler(const char* command) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // Its messages ("request id is …") would land on the full-screen display;
  // its failure shows in its exit status.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The spooler gets default SIGPIPE and SIGINT handling whatever ours are.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  // The user's own configured spooler command is what runs here.
  char sh[] = "/bin/sh", dash_c[] = "-c";
  char* argv[] = {sh, dash_c, const_cast<char*>(command), nullptr};
  pid_t pid;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[0]);
  if (rc != 0) {
    close(fds[1]);
    return -1;
  }
  port.spooler = pid;
  port.fd = fds[1];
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
  port.failed = false;
  port.pendingCount = 0;
  if (name[0] == '|') return startSpooler(name + 1);
  int fd = open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return -1;
  struct stat st;
  port.kind = (fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) ? PORT_DEVICE : PORT_FILE;
  port.fd = fd;
  return 0;
}

pid_t strayedSpooler = -1;  // a stalled spooler, reaped once it ends

void reapStrayedSpooler() {
  if (strayedSpooler > 0 && waitpid(strayedSpooler, nullptr, WNOHANG) != 0) strayedSpooler = -1;
}

// Closes the port; for a spooler waits for it. −1 when anything failed.
int closePort() {
  if (port.kind == PORT_NONE) return 0;
  bool stalled = !drainPending();
  int result = port.failed || stalled ? -1 : 0;
  if (close(port.fd) != 0 && port.kind != PORT_DEVICE) result = -1;
  if (port.kind == PORT_PIPE) {
    int status = 0;
    pid_t r;
    // A spooler that stalled is not waited for: the program goes on without it.
    do r = waitpid(port.spooler, &status, stalled ? WNOHANG : 0);
    while (r < 0 && errno == EINTR);
    if (r == 0) strayedSpooler = port.spooler;
    if (r <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) result = -1;
  }
  port = Port();
  port.kind = PORT_NONE;
  return result;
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
  if (pendingFull()) writePending();
  if (port.failed) return LPT_IOERROR | LPT_SELECTED | LPT_NOTBUSY;
  if (!pendingFull()) return LPT_NOTBUSY | LPT_SELECTED;
  port.stuck = true;
  return LPT_SELECTED;
}

uint8_t lpt_write(uint8_t byte) {
  if (capturing) {
    uint8_t status = scriptedStatus(false);
    if (status & LPT_TIMEOUT) return status;
    captured.push_back(static_cast<char>(byte));
    return LPT_NOTBUSY | LPT_SELECTED;
  }
  if (openPort() != 0) return LPT_TIMEOUT;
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
  // A job left open by an earlier run ends before a new one starts.
  if (port.kind == PORT_PIPE) closePort();
  return openPort();
}

int lpt_job_end() {
  if (capturing) return 0;
  return closePort();
}

void lpt_capture_start() {
  if (!capturing) closePort();
  capturing = true;
  captured.clear();
  statusScript.clear();
}

void lpt_capture_status(uint8_t status, int times) {
  statusScript.push_back({status, times < 1 ? 1 : times});
}

const std::string& lpt_captured() { return captured; }
