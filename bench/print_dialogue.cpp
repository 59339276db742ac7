// The whole of TR-PRINT as its user drives it: started in a terminal (a pty)
// on a generated document, "В файл:" chosen with its keys, F7, the run to its
// end, F10. Beside it `pr -l 71` on the same lines in the same run.
// Usage: bench_print_dialogue TR-PRINT.EXE PAGES...   (run by print_bench.sh)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/config_block.h"

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Pre-broken lines of words, 40 to 68 columns, as the engine's benchmark
// prints: to `text` as they are, to `document` as a document (CR LF). Written
// as generated, so this process stays small (a forked child counts what it
// shares of ours in its peak).
void writeDocument(long lines, const std::string& text, const std::string& document) {
  static const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta",
                                      "theta", "kappa", "lambda", "sigma", "omega"};
  FILE* t = std::fopen(text.c_str(), "wb");
  FILE* d = std::fopen(document.c_str(), "wb");
  if (!t || !d) {
    std::perror("bench files");
    std::exit(1);
  }
  std::fputs(".01240\r\n", d);
  unsigned long seed = 7;
  auto next = [&seed](int n) {
    seed = seed * 6364136223846793005ul + 1442695040888963407ul;
    return static_cast<int>((seed >> 33) % static_cast<unsigned long>(n));
  };
  char line[128];
  for (long i = 0; i < lines; ++i) {
    size_t len = 40 + static_cast<size_t>(next(29)), have = 0;
    for (;;) {
      const char* w = words[next(11)];
      size_t wl = std::strlen(w);
      if (have + wl + (have ? 1 : 0) > len) break;
      if (have) line[have++] = ' ';
      std::memcpy(line + have, w, wl);
      have += wl;
    }
    std::fwrite(line, 1, have, t);
    std::fputc('\n', t);
    std::fwrite(line, 1, have, d);
    std::fputs("\r\n", d);
  }
  std::fclose(t);
  std::fclose(d);
}

void writeFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Reads what the program writes to its terminal; `quietMs` without output ends it.
void drain(int master, int quietMs) {
  char buf[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, quietMs) <= 0) return;
    if (read(master, buf, sizeof buf) <= 0) return;
  }
}

void type(int master, const char* bytes) {
  if (write(master, bytes, std::strlen(bytes)) < 0) std::perror("write");
}

struct Result {
  double run = 0, whole = 0;  // seconds: F7 to the end; start to exit
  long peakKb = 0;
};

// One start of the program. With `typedAhead` every key goes at once (the
// whole process as a user with a script would see it); otherwise the keys wait
// for the screen and the run is timed from F7.
Result printThroughDialogue(const std::string& program, const std::string& dir, bool typedAhead) {
  Result result;
  std::string out = dir + "/OUT.PRN";
  unlink(out.c_str());
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  grantpt(master);
  unlockpt(master);
  std::string slave = ptsname(master);
  winsize ws{25, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &ws);
  // Raw from the start, so keys typed ahead arrive as typed (no CR to LF).
  termios tio;
  tcgetattr(master, &tio);
  cfmakeraw(&tio);
  tcsetattr(master, TCSANOW, &tio);
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int s = open(slave.c_str(), O_RDWR);
    ioctl(s, TIOCSCTTY, 0);

    dup2(s, 0);
    dup2(s, 1);
    dup2(s, 2);
    int block = open((dir + "/block.bin").c_str(), O_RDONLY);
    dup2(block, 3);
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm", 1);
    setenv("TARVEL_DRIVES", ("C=" + dir).c_str(), 1);
    execl(program.c_str(), program.c_str(), "DOC.TXT", "-", "0", "3", static_cast<char*>(nullptr));
    _exit(127);
  }
  const char* choose = "\033OP\033[B\033[BOUT.PRN\r";
  if (!typedAhead) drain(master, 300);
  type(master, choose);
  if (!typedAhead) drain(master, 300);
  auto f7 = Clock::now();
  type(master, "\033[18~");
  // The output takes its name only when the run has ended.
  char buf[65536];
  while (!exists(out)) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 1) > 0 && read(master, buf, sizeof buf) <= 0) break;
  }
  result.run = since(f7);
  type(master, "\033[21~");
  int status;
  rusage ru{};
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10) > 0 && read(master, buf, sizeof buf) <= 0) {
    }
    if (wait4(pid, &status, WNOHANG, &ru) == pid) break;
  }
  result.whole = since(start);
  result.peakKb = ru.ru_maxrss;
  close(master);
  return result;
}

Result prRun(const std::string& dir) {
  Result result;
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int in = open((dir + "/text.txt").c_str(), O_RDONLY);
    int outFd = open((dir + "/pr.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(outFd, 1);
    execlp("pr", "pr", "-l", "71", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  result.whole = result.run = since(start);
  result.peakKb = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ru.ru_maxrss : -1;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_print_dialogue TR-PRINT.EXE PAGES...\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  char templ[] = "/tmp/tarvel-print-dialogue-XXXXXX";
  std::string dir = mkdtemp(templ);
  ConfigBlock block;
  config_shipped(&block);
  block.printParams.printSwitches = 0;
  writeFile(dir + "/block.bin", std::string(reinterpret_cast<const char*>(&block), CONFIG_SIZE));
  std::printf("%8s | %12s %12s %9s | %12s %9s | %11s %11s\n", "pages", "run s (F7)", "process s", "peak KB", "pr s",
              "peak KB", "run/pr", "process/pr");
  for (int i = 2; i < argc; ++i) {
    long pages = std::atol(argv[i]);
    writeDocument(pages * 70, dir + "/text.txt", dir + "/DOC.TXT");
    // Best of three, each way.
    Result timed, whole, pr;
    for (int k = 0; k < 3; ++k) {
      Result t = printThroughDialogue(argv[1], dir, false), w = printThroughDialogue(argv[1], dir, true), p = prRun(dir);
      if (k == 0 || t.run < timed.run) timed = t;
      if (k == 0 || w.whole < whole.whole) whole = w;
      if (k == 0 || p.whole < pr.whole) pr = p;
    }
    if (pr.peakKb < 0) {
      std::printf("%8ld | %12.3f %12.3f %9ld | %12s %9s | %11s %11s\n", pages, timed.run, whole.whole, timed.peakKb,
                  "(no pr)", "-", "-", "-");
      continue;
    }
    std::printf("%8ld | %12.3f %12.3f %9ld | %12.3f %9ld | %11.2f %11.2f\n", pages, timed.run, whole.whole, timed.peakKb,
                pr.whole, pr.peakKb, timed.run / pr.whole, whole.whole / pr.whole);
  }
  std::string cleanup = "rm -rf '" + dir + "'";
  if (std::system(cleanup.c_str()) != 0) std::perror("rm");
  return 0;
}
