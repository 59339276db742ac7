// The hand-over by descriptor: publishing, reading once, writing back, and
// every malformed address meaning "no address".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/handover.h"
#include "tests/support/harness.h"

namespace {

// Returns the path of a closed file holding the bytes; the caller opens it as it needs and unlinks
// it.
std::string temp_file(const std::string& bytes) {
  char tmpl[] = "/tmp/tarvel-handover-XXXXXX";
  int fd = mkstemp(tmpl);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  return tmpl;
}

// Steps of 7 give 256 different byte values before the pattern repeats, so a copy taken from a
// slightly wrong offset does not compare equal.
std::string pattern(int n) {
  std::string s(n, '\0');
  for (int i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 1);
  return s;
}

bool is_open(int fd) { return fcntl(fd, F_GETFD) >= 0; }

TEST(Handover, MalformedAddressesAreNoAddress) {
  std::string path = temp_file(pattern(100));
  int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 3);
  std::string seg = std::to_string(fd);
  int closed = open(path.c_str(), O_RDONLY);
  close(closed);
  int dir = open("/tmp", O_RDONLY | O_DIRECTORY);
  // Offset and segment come as text, as a program gets them in its arguments. The file has 100
  // bytes, so 10 bytes from offset 95 would need 105; 4294967296 is 2 to the 32nd and would become
  // 0 if cut to 32 bits.
  struct Case { const char* what; std::string offset, segment; int count; };
  const Case cases[] = {
      {"offset not a number", "abc", seg, 10},
      {"segment not a number", "0", "x3", 10},
      {"negative offset", "-1", seg, 10},
      {"signed offset", "+1", seg, 10},
      {"offset with blank", " 1", seg, 10},
      {"empty offset", "", seg, 10},
      {"offset too large", "99999999999999999999", seg, 10},
      {"segment too large", "0", "4294967296", 10},
      {"closed descriptor", "0", std::to_string(closed), 10},
      {"directory", "0", std::to_string(dir), 10},
      {"too short", "95", seg, 10},
      {"past the end", "1000", seg, 1},
  };
  for (const Case& c : cases) {
    char dest[16];
    // The fill shows that a refused address leaves the destination untouched, with no partial
    // copy.
    std::memset(dest, 0x5A, sizeof dest);
    EXPECT_EQ(handover_read(c.offset.c_str(), c.segment.c_str(), dest, c.count), -1) << c.what;
    EXPECT_EQ(std::string(dest, sizeof dest), std::string(sizeof dest, 0x5A)) << c.what;
    long off = 0;
    EXPECT_EQ(handover_read_keep(c.offset.c_str(), c.segment.c_str(), dest, c.count, &off), -1) << c.what;
  }
  EXPECT_EQ(handover_read(nullptr, seg.c_str(), nullptr, 1), -1);
  // A refused read leaves the descriptor open; a successful handover_read closes it, as the next
  // test checks.
  EXPECT_TRUE(is_open(fd));
  close(fd);
  close(dir);
  unlink(path.c_str());
}

TEST(Handover, ReadCopiesOnceAndClosesTheDescriptor) {
  std::string bytes = pattern(2000);
  std::string path = temp_file(bytes);
  int fd = open(path.c_str(), O_RDONLY);
  char dest[811];
  ASSERT_EQ(handover_read("208", std::to_string(fd).c_str(), dest, 811), 0);
  EXPECT_EQ(std::string(dest, 811), bytes.substr(208, 811));
  EXPECT_FALSE(is_open(fd));
  unlink(path.c_str());
}

TEST(Handover, KeptDescriptorWritesBackAndReportsFailure) {
  std::string path = temp_file(pattern(1044));
  int fd = open(path.c_str(), O_RDWR);
  char block[1044];
  long offset = -1;
  // Unlike handover_read, this returns the descriptor still open, with the offset, for a later
  // write back. The caller closes it.
  ASSERT_EQ(handover_read_keep("0", std::to_string(fd).c_str(), block, 1044, &offset), fd);
  EXPECT_EQ(offset, 0);
  // The file was opened without the flag, so the read has set it: a program started meanwhile does
  // not inherit the descriptor.
  EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  block[75] = 'Z';
  ASSERT_EQ(handover_write_back(fd, offset, block, 1044), 0);
  EXPECT_EQ(read_file(path)[75], 'Z');
  close(fd);

  int ro = open(path.c_str(), O_RDONLY);
  ASSERT_EQ(handover_read_keep("0", std::to_string(ro).c_str(), block, 1044, &offset), ro);
  // Reading works on a read-only descriptor; the failure appears at the write back and has to
  // reach the caller as -1.
  EXPECT_EQ(handover_write_back(ro, offset, block, 1044), -1);
  close(ro);
  EXPECT_EQ(handover_write_back(-1, 0, block, 1044), -1);
  unlink(path.c_str());
}

TEST(Handover, PublishedBlockIsSharedAndTheTailRightAligned) {
  std::string bytes = pattern(1044);
  uint8_t* live = handover_publish(bytes.data(), 1044);
  ASSERT_NE(live, nullptr);
  int fd = handover_fd();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);  // only proc_run's child inherits it
  EXPECT_EQ(std::string(reinterpret_cast<char*>(live), 1044), bytes);

  // A write through a descriptor (as the set-up program's) is seen in the live copy at once.
  char marked[4] = {'N', 'E', 'W', '!'};
  ASSERT_EQ(pwrite(fd, marked, 4, 100), 4);
  EXPECT_EQ(std::memcmp(live + 100, marked, 4), 0);

  char tail[15];
  handover_tail(208, tail);
  char want[32];
  // Seven places for the offset, a blank and six for the descriptor make 14 characters, which fill
  // tail[15] with the NUL.
  std::snprintf(want, sizeof want, "    208 %6d", fd);
  EXPECT_STREQ(tail, want);
  handover_tail(0, tail);
  EXPECT_EQ(std::string(tail).substr(0, 7), "      0");
  EXPECT_EQ(std::strlen(tail), 14u);

  // Publishing again refreshes the same mapping.
  EXPECT_EQ(handover_publish(bytes.data(), 1044), live);
  EXPECT_EQ(handover_fd(), fd);
  // The bytes overwritten through the descriptor are back: publishing again copies the whole
  // block, not just the address.
  EXPECT_EQ(live[100], static_cast<uint8_t>(bytes[100]));
}

// A program that reads a block and publishes blocks in one process (the archive
// does both; so do tests) always hands its children a live descriptor.
TEST(Handover, PublishAndReadInOneProcessStaySound) {
  std::string bytes = pattern(1044);
  uint8_t* live = handover_publish(bytes.data(), 1044);
  ASSERT_NE(live, nullptr);
  std::string seg = std::to_string(handover_fd());
  char dest[14];
  ASSERT_EQ(handover_read("208", seg.c_str(), dest, 14), 0);
  EXPECT_TRUE(is_open(handover_fd())) << "reading its own block must not close it";

  // Closed behind its back, its number taken by another file: published anew,
  // at the same address, and the other file left alone.
  close(handover_fd());
  std::string path = temp_file("other");
  int other = open(path.c_str(), O_RDONLY);
  // open takes the lowest free number, which is the one just closed. Without this clash the rest
  // of the test would prove nothing.
  ASSERT_EQ(std::to_string(other), seg);
  // The block published next is the live copy itself, so its bytes must survive while the mapping
  // at that address is replaced; the Q is looked for afterwards.
  live[0] = 'Q';
  EXPECT_EQ(handover_publish(live, 1044), live);
  ASSERT_NE(handover_fd(), other);
  EXPECT_TRUE(is_open(other));
  char copy[1044];
  // The offset pointer may be null when the caller does not write back.
  ASSERT_EQ(handover_read_keep("0", std::to_string(handover_fd()).c_str(), copy, 1044, nullptr), handover_fd());
  EXPECT_EQ(copy[0], 'Q');
  EXPECT_EQ(std::string(copy + 1, 1043), bytes.substr(1));
  char mark = 'W';
  ASSERT_EQ(pwrite(handover_fd(), &mark, 1, 5), 1);
  EXPECT_EQ(live[5], 'W') << "the live copy is the new descriptor's mapping";
  close(other);
  unlink(path.c_str());
}

}  // namespace
