/*
 * Drives terminal programs by running the tmux client as a short-lived child for each request.
 * tmux_start makes a sandbox directory and a server of its own, and stores both names in the
 * TmuxSession that the other calls use to reach them, so it has to come first. Keys and text go in
 * through send-keys; screens come back through capture, as plain text or parsed into cells. The
 * waiting functions poll against a deadline, and tmux_stop, also run by the destructor, undoes
 * what tmux_start made.
 */
#include "tests/support/tmux.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

// Monotonic time, so setting the system clock during a test neither shortens nor stretches a
// deadline.
long long now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Takes less than a second: the whole wait goes into tv_nsec, which must stay below 1,000,000,000.
// 20 ms becomes 20,000,000.
void sleep_ms(int ms) {
  timespec ts{0, ms * 1000000L};
  nanosleep(&ts, nullptr);
}

// Runs tmux with these arguments (no shell); its standard output into `out`.
int run_tmux(const std::vector<std::string>& args, std::string* out = nullptr) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("tmux"));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipe_fds[2];
  // Close-on-exec keeps both pipe ends out of the child, except for the copy that dup2 places on
  // descriptor 1.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipe_fds[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  // The sandbox's own settings only: none of the caller's TARVEL_* variables
  // reach the server (and so the program), nor an enclosing tmux's.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TARVEL_", 7) != 0 && std::strncmp(*e, "TMUX=", 5) != 0) env.push_back(*e);
  env.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, "tmux", &fa, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent's write end must be closed before reading, or read would never report the end of
  // the output.
  close(pipe_fds[1]);
  if (rc != 0) {
    close(pipe_fds[0]);
    return -1;
  }
  char buf[4096];
  ssize_t n;
  // Drained even when the caller wants no output, and before waitpid: a child blocked on a full
  // pipe would never exit.
  while ((n = read(pipe_fds[0], buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (out) out->append(buf, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> with_socket(const TmuxSession& s, std::vector<std::string> args) {
  // Both are options of tmux itself, so they must stand before the command name.
  args.insert(args.begin(), {"-L", s.socket, "-f", "/dev/null"});
  return args;
}

std::string capture(TmuxSession& s, bool attributes) {
  std::string out;
  std::vector<std::string> args = {"capture-pane", "-p", "-N", "-t", "t"};
  if (attributes) args.push_back("-e");
  run_tmux(with_socket(s, args), &out);
  return out;
}

size_t utf8_length(unsigned char c) { return c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4; }

// Applies one colour sequence to the running pen, changing only what it names: "1;33;44" sets
// bold, fg 3 and bg 4 and leaves the rest. Codes not listed are ignored.
void apply_sgr(const std::string& params, TmuxCell& pen) {
  std::vector<int> p;
  std::stringstream ss(params);
  std::string item;
  while (std::getline(ss, item, ';')) p.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  // A sequence without parameters means reset, the same as a single 0.
  if (p.empty()) p.push_back(0);
  for (size_t i = 0; i < p.size(); ++i) {
    int v = p[i];
    if (v == 0) pen = TmuxCell{};
    else if (v == 1) pen.bold = true;
    else if (v == 4) pen.underline = true;
    else if (v == 5) pen.blink = true;
    else if (v == 7) pen.reverse = true;
    else if (v == 22) pen.bold = false;
    else if (v == 24) pen.underline = false;
    else if (v == 25) pen.blink = false;
    else if (v == 27) pen.reverse = false;
    else if (v >= 30 && v <= 37) pen.fg = v - 30;
    else if (v == 39) pen.fg = -1;
    else if (v >= 40 && v <= 47) pen.bg = v - 40;
    else if (v == 49) pen.bg = -1;
    else if (v >= 90 && v <= 97) pen.fg = v - 90 + 8;
    else if (v >= 100 && v <= 107) pen.bg = v - 100 + 8;
    else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? pen.fg : pen.bg) = p[i + 2];
      // Steps over the two parameters just used. In "38;5;12" fg becomes 12; without the skip, the
      // 5 would then be read as blink.
      i += 2;
    }
  }
}

// Tells apart the sockets of sessions in one process; the process id in the name tells apart
// processes running at once.
std::atomic<int> sessions{0};

}  // namespace

TmuxSession::~TmuxSession() { tmux_stop(*this); }

bool tmux_available() {
  std::string out;
  return run_tmux({"-V"}, &out) == 0 && out.rfind("tmux", 0) == 0;
}

int tmux_start(TmuxSession& s, const std::vector<std::string>& argv, const std::vector<std::string>& env, int cols,
               int rows) {
  // A record may be started again: its earlier server and sandbox go first, before their names are
  // overwritten.
  tmux_stop(s);
  char templ[] = "/tmp/tarvel-e2e-XXXXXX";
  if (!mkdtemp(templ)) return -1;
  s.dir = templ;
  s.socket = "tarvel-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
  // Each ";" is an argument of its own, which tmux takes as a command separator. The options come
  // before new-session so that even a program that ends at once leaves its pane behind.
  std::vector<std::string> args = {"start-server", ";", "set-option", "-g", "exit-empty", "off", ";",
                                   "set-option", "-g", "remain-on-exit", "on", ";",
                                   "new-session", "-d", "-s", "t", "-x", std::to_string(cols), "-y",
                                   std::to_string(rows), "-c", s.dir};
  bool drives_given = false, locale_given = false;
  for (const std::string& e : env) {
    drives_given |= e.rfind("TARVEL_DRIVES=", 0) == 0;
    locale_given |= e.rfind("LANG=", 0) == 0 || e.rfind("LC_ALL=", 0) == 0 || e.rfind("LC_CTYPE=", 0) == 0;
  }
  // new-session is the last command in the list, so options appended from here on belong to it.
  if (!drives_given) args.insert(args.end(), {"-e", "TARVEL_DRIVES=C=" + s.dir});
  // The programs check the terminal's codeset: the tests' terminals say UTF-8
  // whatever the machine's locale is.
  if (!locale_given) args.insert(args.end(), {"-e", "LANG=C.UTF-8", "-e", "LC_ALL=", "-e", "LC_CTYPE="});
  for (const std::string& e : env) args.insert(args.end(), {"-e", e});
  // Ends tmux's own options, so a program argument that begins with a dash is passed on untouched.
  args.push_back("--");
  args.insert(args.end(), argv.begin(), argv.end());
  if (run_tmux(with_socket(s, args)) != 0) {
    std::filesystem::remove_all(s.dir);
    return -1;
  }
  s.running = true;
  return 0;
}

void tmux_keys(TmuxSession& s, const std::string& names) {
  std::vector<std::string> args = {"send-keys", "-t", "t"};
  std::stringstream ss(names);
  std::string name;
  while (ss >> name) args.push_back(name);
  run_tmux(with_socket(s, args));
}

void tmux_type(TmuxSession& s, const std::string& utf8) { run_tmux(with_socket(s, {"send-keys", "-t", "t", "-l", utf8})); }

// Compares row by row, so text that wraps onto the next row is not found. The screen is read at
// least once, even with a time-out of 0.
bool tmux_wait_for(TmuxSession& s, const std::string& utf8, int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  for (;;) {
    std::string screen = capture(s, false);
    std::stringstream ss(screen);
    std::string line;
    while (std::getline(ss, line))
      if (line.find(utf8) != std::string::npos) return true;
    if (now_ms() >= deadline) return false;
    sleep_ms(20);
  }
}

int tmux_wait_exit(TmuxSession& s, int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  for (;;) {
    std::string out;
    run_tmux(with_socket(s, {"display-message", "-p", "-t", "t", "#{pane_dead} #{pane_dead_status}"}), &out);
    // The reply "1 3" means ended with status 3; a reply beginning with 0 means still running.
    if (out.rfind("1 ", 0) == 0) return std::atoi(out.c_str() + 2);
    if (now_ms() >= deadline) return -1;
    sleep_ms(20);
  }
}

std::string tmux_screen(TmuxSession& s) {
  std::string out = capture(s, false);
  // Removes only the final line end, so blank rows at the bottom still count as rows.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::vector<std::vector<TmuxCell>> tmux_cells(TmuxSession& s) {
  std::vector<std::vector<TmuxCell>> grid;
  std::string text = capture(s, true);
  TmuxCell pen;  // attributes run on from one line to the next in tmux's capture
  std::stringstream ss(text);
  std::string line;
  while (std::getline(ss, line)) {
    std::vector<TmuxCell> row;
    for (size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        // Finds the sequence's final byte, in the range 0x40 to 0x7E. For ESC [ 1 ; 3 1 m the
        // parameters passed on are "1;31"; sequences with another final byte are skipped and yield
        // no cell.
        size_t j = i + 2;
        while (j < line.size() && (line[j] < 0x40 || line[j] > 0x7E)) ++j;
        if (j < line.size() && line[j] == 'm') apply_sgr(line.substr(i + 2, j - i - 2), pen);
        i = j + 1;
        continue;
      }
      size_t len = utf8_length(static_cast<unsigned char>(line[i]));
      TmuxCell c = pen;
      c.glyph = line.substr(i, len);
      row.push_back(c);
      i += len;
    }
    grid.push_back(row);
  }
  return grid;
}

void tmux_resize(TmuxSession& s, int cols, int rows) {
  run_tmux(with_socket(s, {"resize-window", "-t", "t", "-x", std::to_string(cols), "-y", std::to_string(rows)}));
}

std::string tmux_file(const TmuxSession& s, const std::string& name) {
  std::ifstream in(s.dir + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string tmux_wait_file(const TmuxSession& s, const std::string& name, int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  for (;;) {
    std::string text = tmux_file(s, name);
    // A file still without its final line end counts as unfinished, and its partial text is not
    // returned on time-out.
    if (!text.empty() && text.back() == '\n') return text;
    if (now_ms() >= deadline) return {};
    sleep_ms(20);
  }
}

void tmux_stop(TmuxSession& s) {
  // The server goes before the directory, because its program works in there.
  if (s.running) run_tmux(with_socket(s, {"kill-server"}));
  s.running = false;
  if (!s.dir.empty()) {
    std::error_code ec;
    // The error_code form does not throw on a file system error, which matters because the
    // destructor comes through here.
    std::filesystem::remove_all(s.dir, ec);
    s.dir.clear();
  }
}

void tmux_install_program(const TmuxSession& s, const std::string& from, const std::string& name) {
  std::string to = s.dir + "/D/TARVEL/" + name;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(to, std::filesystem::perms(0755));
}

// Needs a started session, since the paths are built on s.dir. The directories are made first
// because copy_file does not create them.
void tmux_install(const TmuxSession& s, const std::string& bin, const std::vector<std::string>& programs) {
  std::filesystem::create_directories(s.dir + "/D/TARVEL");
  std::filesystem::create_directories(s.dir + "/E");
  for (const std::string& p : programs) tmux_install_program(s, bin + "/" + p, p);
}

std::vector<std::string> tmux_installed_menu() {
  // The wait for "go" leaves time to install: the sandbox exists only once tmux_start has run, and
  // by then this command is already running. PWD is read before the cd, while it still names the
  // sandbox.
  return {"/bin/sh", "-c",
          "while [ ! -f go ]; do sleep 0.05; done; "
          "export TARVEL_DRIVES=\"C=$PWD;D=$PWD/D;E=$PWD/E\"; cd E; "
          "../D/TARVEL/TARMENU.EXE; echo exit=$?; sleep 30"};
}
