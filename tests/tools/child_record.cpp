// A child for the process tests: writes what it was given to the file named by
// TARVEL_TEST_RECORD — its arguments, working directory, open descriptors with
// their first bytes, and the disposition of SIGINT — then obeys its arguments:
// "exit=N" ends with N, "interrupt-parent" sends SIGINT to its parent first,
// "write-back" writes "Written" over a descriptor that begins "InTrLaCe".
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  std::string record;
  for (int i = 1; i < argc; ++i) record += "arg=" + std::string(argv[i]) + "\n";
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) record += "cwd=" + std::string(cwd) + "\n";
  for (int fd = 3; fd < 64; ++fd) {
    if (fcntl(fd, F_GETFD) < 0) continue;
    char head[9] = {};
    ssize_t n = pread(fd, head, 8, 0);
    record += "fd=" + std::to_string(fd) + " " + std::string(head, n > 0 ? static_cast<size_t>(n) : 0) + "\n";
    for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], "write-back") == 0 && std::strcmp(head, "InTrLaCe") == 0 && pwrite(fd, "Written", 7, 8) != 7)
        return 98;
  }
  struct sigaction sa {};
  sigaction(SIGINT, nullptr, &sa);
  record += std::string("sigint=") + (sa.sa_handler == SIG_DFL ? "default" : "changed") + "\n";

  int code = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "exit=", 5) == 0) code = std::atoi(argv[i] + 5);
    if (std::strcmp(argv[i], "interrupt-parent") == 0) kill(getppid(), SIGINT);
  }
  if (const char* path = std::getenv("TARVEL_TEST_RECORD")) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      if (write(fd, record.data(), record.size()) < 0) code = 99;
      close(fd);
    }
  }
  return code;
}
