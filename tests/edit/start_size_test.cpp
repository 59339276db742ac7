// Opening a text costs the same whatever its size: only the window is read.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "tests/edit/edit_session.h"

namespace {
// A text of `bytes` bytes whose first lines are readable and the rest a hole
// (NUL bytes, each ending an empty line), so a 1 GB text costs no disk.
void makeSparseText(const std::string& path, long long bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const char head[] = "first line\r\nsecond line\r\n";
  ASSERT_EQ(write(fd, head, sizeof head - 1), static_cast<ssize_t>(sizeof head - 1));
  ASSERT_EQ(ftruncate(fd, bytes), 0);
  close(fd);
}

double secondsToFirstScreen(const std::string& name) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(openEditor({name, name, "0"}), 0);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(screen_shows("first line")) << screen_text();
  textCleanup();
  return s;
}
}  // namespace

TEST(StartSize, AGigabyteTextOpensAsFastAsAKilobyteOne) {
  EditSession s;
  makeSparseText(s.path("SMALL.TXT"), 1024);
  makeSparseText(s.path("HUGE.TXT"), 1LL << 30);
  double small = secondsToFirstScreen("SMALL.TXT");
  harness_reset();
  double huge = secondsToFirstScreen("HUGE.TXT");
  // Reading the whole gigabyte would take seconds; the window is 30 000 bytes.
  EXPECT_LT(huge, small + 0.25) << "small " << small << " s, huge " << huge << " s";
}
