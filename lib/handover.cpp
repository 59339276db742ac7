// The configuration hand-over over an inherited descriptor: the shell's block
// lives in a shared memory mapping, children copy from it with pread.
#include "lib/handover.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/chars.h"

namespace {

int published_fd = -1;
uint8_t* published_map = nullptr;
int published_size = 0;
dev_t published_dev = 0;
ino_t published_ino = 0;

// The published descriptor is still the mapping's own: nobody closed it, and
// its number was not taken by another file since.
bool published_fd_intact() {
  struct stat st;
  return published_fd >= 0 && fstat(published_fd, &st) == 0 && st.st_dev == published_dev &&
         st.st_ino == published_ino;
}

// A decimal number of digits only; anything else (sign, blank, overflow) is −1.
// The descriptor named by the address when it holds `count` bytes at `offset`.
int address_fd(const char* offset_arg, const char* segment_arg, int count, long* offset_out) {
  if (count < 0) return -1;
  long offset = digits_value(offset_arg, INT_MAX);
  long fd = digits_value(segment_arg, INT_MAX);
  if (offset < 0 || fd < 0) return -1;
  struct stat st;
  if (fstat(static_cast<int>(fd), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  if (static_cast<long long>(offset) + count > static_cast<long long>(st.st_size)) return -1;
  *offset_out = offset;
  return static_cast<int>(fd);
}

int read_all(int fd, long offset, void* dest, int count) {
  uint8_t* d = static_cast<uint8_t*>(dest);
  int done = 0;
  while (done < count) {
    ssize_t n = pread(fd, d + done, count - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<int>(n);
  }
  return 0;
}

// Reads into a scratch copy first, so a failure leaves dest untouched.
int copy_from(int fd, long offset, void* dest, int count) {
  uint8_t scratch[4096];
  if (count <= static_cast<int>(sizeof scratch)) {
    if (read_all(fd, offset, scratch, count) != 0) return -1;
    std::memcpy(dest, scratch, count);
    return 0;
  }
  return read_all(fd, offset, dest, count);
}

}  // namespace

uint8_t* handover_publish(const void* block, int size) {
  if (block == nullptr || size <= 0) return nullptr;
  bool same_size = published_map != nullptr && published_size == size;
  if (same_size && published_fd_intact()) {
    std::memmove(published_map, block, size);
    return published_map;
  }
  int fd = memfd_create("tarvel-config", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, size) != 0) {
    close(fd);
    return nullptr;
  }
  // The block may be the old mapping itself; and a block published again keeps
  // its address, so the live pointer its owner works on stays good.
  std::vector<uint8_t> bytes(static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(block) + size);
  void* where = same_size ? published_map : nullptr;
  void* map = mmap(where, size, PROT_READ | PROT_WRITE, MAP_SHARED | (where ? MAP_FIXED : 0), fd, 0);
  if (map == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  std::memcpy(map, bytes.data(), size);
  if (published_map != nullptr && !where) munmap(published_map, published_size);
  if (published_fd_intact()) close(published_fd);
  struct stat st;
  fstat(fd, &st);
  published_dev = st.st_dev;
  published_ino = st.st_ino;
  published_fd = fd;
  published_map = static_cast<uint8_t*>(map);
  published_size = size;
  return published_map;
}

int handover_fd() { return published_fd; }

void handover_tail(int offset, char* out) {
  std::snprintf(out, 15, " %6d %6d", offset, published_fd);
}

int handover_read(const char* offset_arg, const char* segment_arg, void* dest, int count) {
  long offset = 0;
  int fd = address_fd(offset_arg, segment_arg, count, &offset);
  if (fd < 0) return -1;
  int r = copy_from(fd, offset, dest, count);
  // Never kept: this program's own children get nothing they could write through.
  // A block this program published itself keeps its descriptor for its children.
  if (fd > 2 && !(fd == published_fd && published_fd_intact())) {
    if (r == 0)
      close(fd);
    else
      fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return r;
}

int handover_read_keep(const char* offset_arg, const char* segment_arg, void* dest, int count,
                       long* offset_out) {
  long offset = 0;
  int fd = address_fd(offset_arg, segment_arg, count, &offset);
  if (fd < 0) return -1;
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  if (copy_from(fd, offset, dest, count) != 0) return -1;
  if (offset_out != nullptr) *offset_out = offset;
  return fd;
}

int handover_write_back(int fd, long offset, const void* source, int count) {
  if (fd < 0 || offset < 0 || count < 0) return -1;
  const uint8_t* s = static_cast<const uint8_t*>(source);
  int done = 0;
  while (done < count) {
    ssize_t n = pwrite(fd, s + done, count - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<int>(n);
  }
  return 0;
}
