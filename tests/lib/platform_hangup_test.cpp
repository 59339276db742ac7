// The way out when the terminal is gone or a hang-up signal comes: the
// program's routine runs in its own flow, then the process ends with its work
// files deleted. Each case runs a child on a pseudo-terminal of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "lib/keyboard.h"
#include "lib/platform.h"
#include "lib/screen.h"

namespace {

int reportFd = -1;  // the child's notes for the test, in order
char workPath[256];  // stands for a program's work files

void deleteWorkFile() { unlink(workPath); }

void note(const char* text) {
  ssize_t ignored = write(reportFd, text, std::strlen(text));
  (void)ignored;
}

void routine() {
  note(platform_hanging_up() ? "routine;" : "routine-too-early;");
  // The routine may still flush and ask for a key: it is never kept waiting.
  screen_flush();
  if (kbd_wait() == 0x011B) note("escape;");
}

enum class Loop { keyWait, headerPoll, readyPoll };
enum class Cause { sigterm, sighup, terminalClosed };

struct Child {
  pid_t pid = -1;
  int master = -1;
  int report = -1;
  std::string workFile;
};

// The child: a full-screen program on the slave side, one work file, one loop.
void childBody(int slave, bool withRoutine, Loop loop, Cause cause, const std::string& workFile) {
  // As under nohup or some session managers: the terminal goes and no signal comes.
  if (cause == Cause::terminalClosed) signal(SIGHUP, SIG_IGN);
  ioctl(slave, TIOCSCTTY, 0);
  winsize ws{25, 80, 0, 0};
  ioctl(slave, TIOCSWINSZ, &ws);
  dup2(slave, 0);
  dup2(slave, 1);
  close(slave);
  if (platform_start() != 0) _exit(90);
  std::snprintf(workPath, sizeof workPath, "%s", workFile.c_str());
  close(open(workPath, O_CREAT | O_WRONLY, 0600));
  platform_set_signal_cleanup(deleteWorkFile);
  if (withRoutine) platform_set_hangup_routine(routine);
  note("ready;");
  for (;;) {
    if (loop == Loop::keyWait) {
      kbd_wait();
    } else if (loop == Loop::headerPoll) {
      while (!kbd_poll()) screen.cells[0] ^= 1;  // an animation that redraws every tick
      kbd_wait();
    } else {
      while (!kbd_ready()) screen.cells[0] ^= 1;
      kbd_wait();
    }
  }
}

Child startChild(bool withRoutine, Loop loop, Cause cause) {
  Child c;
  char tmpl[] = "/tmp/tarvel-hangup-work-XXXXXX";
  int fd = mkstemp(tmpl);
  close(fd);
  unlink(tmpl);
  c.workFile = tmpl;
  c.master = posix_openpt(O_RDWR | O_NOCTTY);
  grantpt(c.master);
  unlockpt(c.master);
  std::string slaveName = ptsname(c.master);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return c;
  c.pid = fork();
  if (c.pid == 0) {
    close(pipeFds[0]);
    reportFd = pipeFds[1];
    close(c.master);
    setsid();
    int slave = open(slaveName.c_str(), O_RDWR);
    childBody(slave, withRoutine, loop, cause, c.workFile);
  }
  close(pipeFds[1]);
  c.report = pipeFds[0];
  return c;
}

// Reads the child's notes until it ends; the terminal's output is drained meanwhile.
std::string readNotes(Child& c, int untilCount = -1) {
  std::string notes;
  char buf[4096];
  for (;;) {
    if (untilCount >= 0 && std::count(notes.begin(), notes.end(), ';') >= untilCount) return notes;
    pollfd p[2] = {{c.report, POLLIN, 0}, {c.master, POLLIN, 0}};
    if (poll(p, c.master >= 0 ? 2 : 1, 3000) <= 0) return notes + "(timeout)";
    if (c.master >= 0 && (p[1].revents & (POLLIN | POLLHUP))) {
      if (read(c.master, buf, sizeof buf) <= 0) p[1].revents = 0;
    }
    if (p[0].revents & (POLLIN | POLLHUP)) {
      ssize_t n = read(c.report, buf, sizeof buf);
      if (n <= 0) return notes;
      notes.append(buf, static_cast<size_t>(n));
    }
  }
}

// Waits up to a second for the child's end; its status, or −1 if it runs on.
int waitEnd(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

struct Case {
  const char* name;
  bool withRoutine;
  Loop loop;
  Cause cause;
  const char* notes;
  int exitCode;
};

}  // namespace

TEST(PlatformHangup, EveryWaitEndsTheProgramThroughItsRoutineWithWorkFilesDeleted) {
  const Case cases[] = {
      {"sigterm at a key wait", true, Loop::keyWait, Cause::sigterm, "ready;routine;escape;", 128 + SIGTERM},
      {"sighup at the header animation", true, Loop::headerPoll, Cause::sighup, "ready;routine;escape;", 128 + SIGHUP},
      {"terminal closed at a key wait", true, Loop::keyWait, Cause::terminalClosed, "ready;routine;escape;", 128 + SIGHUP},
      {"terminal closed at the animation", true, Loop::headerPoll, Cause::terminalClosed, "ready;routine;escape;",
       128 + SIGHUP},
      {"terminal closed during a print run", true, Loop::readyPoll, Cause::terminalClosed, "ready;routine;escape;",
       128 + SIGHUP},
      {"terminal closed, no routine", false, Loop::headerPoll, Cause::terminalClosed, "ready;", 128 + SIGHUP},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Child c = startChild(tc.withRoutine, tc.loop, tc.cause);
    ASSERT_GT(c.pid, 0);
    ASSERT_EQ(readNotes(c, 1), "ready;");
    struct stat st;
    EXPECT_EQ(stat(c.workFile.c_str(), &st), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the child is inside its loop
    auto started = std::chrono::steady_clock::now();
    if (tc.cause == Cause::sigterm) kill(c.pid, SIGTERM);
    if (tc.cause == Cause::sighup) kill(c.pid, SIGHUP);
    if (tc.cause == Cause::terminalClosed) {
      close(c.master);
      c.master = -1;
    }
    std::string notes = "ready;" + readNotes(c);
    int code = waitEnd(c.pid);
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(notes, tc.notes);
    EXPECT_EQ(code, tc.exitCode);
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_NE(stat(c.workFile.c_str(), &st), 0) << "the work file is deleted";
    if (c.master >= 0) close(c.master);
    close(c.report);
    unlink(c.workFile.c_str());
  }
}

TEST(PlatformHangup, NotedHangupRunsTheRoutineAtTheNextKeyWaitOfAnInProcessRun) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  reportFd = fds[1];
  platform_set_hangup_routine(routine);
  kbd_script_start();
  kbd_script_push(0x1C0D);
  std::jmp_buf trap;
  platform_exit_trap = &trap;
  int keys = 0;
  if (setjmp(trap) == 0) {
    ++keys;
    kbd_wait();  // a key that came before the hang-up still reaches the program
    platform_hangup_arrived(SIGHUP);
    note("noted;");
    kbd_wait();
    ADD_FAILURE() << "the key wait returned after a hang-up";
  }
  platform_exit_trap = nullptr;
  platform_set_hangup_routine(nullptr);
  close(fds[1]);
  char buf[256] = {};
  ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "noted;routine;escape;");
  EXPECT_EQ(platform_exit_code, 128 + SIGHUP);
  EXPECT_FALSE(platform_hanging_up());
}
