// Child processes: a program run directly with its tail split into arguments,
// or the user's own command through the command processor. The child gets the
// terminal in its normal mode, the keyboard's interrupt keys and the
// handed-over block; the parent waits for it with those keys ignored.
#include "lib/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/dos.h"
#include "lib/handover.h"
#include "lib/platform.h"
#include "lib/term.h"

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A name starting with '/' is a host path; anything else is a DOS name.
std::string program_host_path(const char* program) {
  if (!program || !*program) return {};
  if (program[0] == '/') return program;
  char host[4096];
  if (dos_host_path(program, host, sizeof host) < 0) return {};
  return host;
}

// The host directory of the DOS current directory, where the child starts.
std::string current_host_dir() {
  char cwd[64] = {};
  if (dos_get_cwd(0, cwd) < 0) return {};
  std::string name;
  name += static_cast<char>('A' + dos_get_drive());
  name += ":\\";
  name += cwd;
  char host[4096];
  if (dos_host_path(name.c_str(), host, sizeof host) < 0) return {};
  return host;
}

std::vector<std::string> split_tail(const char* tail) {
  std::vector<std::string> words;
  if (!tail) return words;
  std::string word;
  for (const char* p = tail;; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\0') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == '\0') break;
    } else {
      word.push_back(*p);
    }
  }
  return words;
}

// Gives the terminal's foreground to a process group; SIGTTOU is blocked so a
// caller in a background group (its child died holding the terminal) is not stopped.
void give_terminal(int fd, pid_t group) {
  if (fd < 0) return;
  sigset_t s, old;
  sigemptyset(&s);
  sigaddset(&s, SIGTTOU);
  sigprocmask(SIG_BLOCK, &s, &old);
  tcsetpgrp(fd, group);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Said on the child's own screen when it was stopped and goes on.
void say_resumed(int fd) {
  static const char text[] = "\r\nТарвел: программу нельзя приостановить, она продолжается.\r\n";
  if (fd >= 0 && write(fd, text, sizeof text - 1) < 0) {
  }
}

// Waits for the child's end. A child stopped by the terminal's stop key (or any
// stop signal) never leaves the menu stopped behind it: it is resumed, in the foreground.
int wait_child(pid_t pid, int terminal) {
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WUNTRACED);
    if (r < 0 && errno == EINTR) continue;
    if (r != pid) return 127;
    if (WIFSTOPPED(status)) {
      give_terminal(terminal, pid);
      say_resumed(terminal);
      kill(-pid, SIGCONT);
      kill(pid, SIGCONT);
      continue;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  }
}

// Forks, execs and waits. Everything the child needs is prepared before the
// fork, so that the child calls only async-signal-safe functions. Only the
// package's own programs (hand_block) inherit the handed-over block.
int run_child(const std::string& path, const std::vector<std::string>& args, bool show_output, bool hand_block) {
  if (!is_executable_file(path)) return 127;
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::string dir = current_host_dir();
  int block_fd = hand_block ? handover_fd() : -1;
  // The child runs as a process group of its own in the terminal's foreground,
  // so the terminal's stop and interrupt keys reach it and never the menu.
  int terminal = platform_terminal_fd();
  pid_t own_group = getpgrp();

  // Ignored for as long as the terminal is in its normal mode, so a Ctrl+C
  // typed just before the child starts or just after it ends spares the parent.
  struct sigaction ignore {}, old_int, old_quit;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  platform_suspend();

  pid_t pid = fork();
  if (pid == 0) {
    // The child starts with the dispositions and mask a program expects.
    static constexpr int defaults[] = {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD};
    for (int s : defaults) signal(s, SIG_DFL);
    if (terminal >= 0) {
      setpgid(0, 0);
      give_terminal(terminal, getpid());
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (block_fd >= 0) fcntl(block_fd, F_SETFD, 0);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  int code = 127;
  if (pid > 0) {
    if (terminal >= 0) {
      setpgid(pid, pid);  // both sides set it: whichever runs first
      give_terminal(terminal, pid);
      platform_set_child_group(pid);
    }
    code = wait_child(pid, terminal);
    platform_set_child_group(0);
    // However the child ended, even holding the terminal for a group of its own.
    give_terminal(terminal, own_group);
  }
  if (show_output) platform_resume_showing_output();
  else platform_resume();
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return code;
}

// The user's command as the host's shell reads it: the glyphs shown, in UTF-8.
std::string command_text_utf8(const char* text) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p < 0x80) out.push_back(static_cast<char>(*p));
    else append_glyph_utf8(*p, out);
  }
  return out;
}

}  // namespace

int proc_run(const char* program, const char* tail) {
  return run_child(program_host_path(program), split_tail(tail), false, true);
}

int proc_command(const char* text) {
  std::string processor = "/bin/sh";
  if (const char* comspec = std::getenv("COMSPEC"); comspec && *comspec) {
    std::string named = program_host_path(comspec);
    if (is_executable_file(named)) processor = named;
  }
  std::vector<std::string> args;
  bool interactive = !text || !*text;
  if (!interactive) {
    args.push_back("-c");
    args.push_back(command_text_utf8(text));
  }
  return run_child(processor, args, !interactive, false);
}

int equipment_word() {
  const char* display = std::getenv("TARVEL_DISPLAY");
  bool mono = display && std::strcmp(display, "mono") == 0;
  // Bits 4–5: 10 for an 80 × 25 colour adapter, 11 for the monochrome one.
  return mono ? 0x0030 : 0x0020;
}
