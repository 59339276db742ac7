// A stand-in child that tells what it inherited: every open descriptor and
// what it names, one "fd=N TARGET" line each, into the file named by
// FD_LIST_RECORD (appended, so several starts leave several lists, each
// ending in "end"). FD_LIST_SNAPSHOT names host files (separated by ':') to
// copy as they stand while the child runs, each to NAME.K with K the first
// free number from 1, and to record as "locked=NAME 1" when another
// program's exclusive lock holds it (else 0): the parent's files mid-run.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool lockedElsewhere(const std::string& name) {
  int fd = open(name.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return locked;
}

void copyFile(const std::string& from) {
  for (int k = 1; k < 100; ++k) {
    std::string to = from + "." + std::to_string(k);
    if (access(to.c_str(), F_OK) == 0) continue;
    FILE* in = std::fopen(from.c_str(), "rb");
    FILE* out = std::fopen(to.c_str(), "wb");
    char buffer[4096];
    size_t n;
    while (in && out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    return;
  }
}

}  // namespace

int main() {
  std::string record;
  // Read before anything of this program's own is opened.
  if (DIR* d = opendir("/proc/self/fd")) {
    int own = dirfd(d);
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      int fd = std::atoi(e->d_name);
      if (fd == own) continue;
      char target[4096];
      ssize_t n = readlink(("/proc/self/fd/" + std::string(e->d_name)).c_str(), target, sizeof target - 1);
      target[n > 0 ? n : 0] = 0;
      record += "fd=" + std::to_string(fd) + " " + target + "\n";
    }
    closedir(d);
  }
  if (const char* files = std::getenv("FD_LIST_SNAPSHOT")) {
    std::string list = files;
    for (size_t at = 0; at <= list.size();) {
      size_t end = list.find(':', at);
      if (end == std::string::npos) end = list.size();
      if (end > at) {
        std::string name = list.substr(at, end - at);
        copyFile(name);
        record += "locked=" + name + (lockedElsewhere(name) ? " 1\n" : " 0\n");
      }
      at = end + 1;
    }
  }
  record += "end\n";
  if (const char* path = std::getenv("FD_LIST_RECORD")) {
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      if (write(fd, record.data(), record.size()) < 0) {}
      close(fd);
    }
  }
  return 0;
}
