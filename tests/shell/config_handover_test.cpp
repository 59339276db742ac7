// The block handed to real children: each copies exactly its part once and
// lets go of the descriptor; the set-up program writes back; without an
// address each program has what it must.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/handover.h"
#include "lib/process.h"
#include "shell/config_block.h"
#include "tests/support/harness.h"

namespace {

const std::string kChild = std::string(TARVEL_BIN_DIR) + "/tool_config_child";

std::string bytes_of(const ConfigBlock& b) { return std::string(reinterpret_cast<const char*>(&b), sizeof b); }

// A published block whose every byte differs from the shipped one, so a
// child's copy shows exactly which bytes came through the descriptor.
ConfigBlock distinct_block() {
  ConfigBlock b = shipped_config();
  uint8_t* p = reinterpret_cast<uint8_t*>(&b);
  for (int i = CONFIG_MARKER_SIZE; i < CONFIG_SIZE; ++i) p[i] = static_cast<uint8_t>(p[i] ^ 0xA5);
  return b;
}

class ConfigHandover : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = sandbox_drives();
    published_ = distinct_block();
    live_ = config_publish(&published_);
    ASSERT_NE(live_, nullptr);
  }
  // Runs the child as kind with the address of part; returns its exit code.
  int run(const char* kind, ConfigPart part, bool with_address = true) {
    char tail[256];
    std::snprintf(tail, sizeof tail, "%s %s/out.bin", kind, root_.c_str());
    if (with_address) {
      EXPECT_EQ(config_append_address(part, tail, sizeof tail), 0);
    }
    return proc_run(kChild.c_str(), tail);
  }
  std::string received() { return read_file(root_ + "/out.bin"); }
  std::string descriptor_after_start() { return read_file(root_ + "/out.bin.fds"); }

  std::string root_;
  ConfigBlock published_;
  ConfigBlock* live_ = nullptr;
};

TEST_F(ConfigHandover, TailHoldsBothNumbersRightAlignedInSixCharacters) {
  char tail[64] = "E:\\A.TXT E:\\A.TXT 0";
  ASSERT_EQ(config_append_address(CONFIG_PART_EDITOR, tail, sizeof tail), 0);
  char want[64];
  std::snprintf(want, sizeof want, "E:\\A.TXT E:\\A.TXT 0    208 %6d", handover_fd());
  EXPECT_STREQ(tail, want);
  char all[16] = "";
  ASSERT_EQ(config_append_address(CONFIG_PART_ALL, all, sizeof all), 0);
  EXPECT_EQ(std::string(all).substr(0, 8), "      0 ");
  char small[10] = "ABC";
  EXPECT_EQ(config_append_address(CONFIG_PART_ALL, small, sizeof small), -1);
  EXPECT_STREQ(small, "ABC");
}

TEST_F(ConfigHandover, EachChildSeesExactlyTheBytesOfItsPart) {
  std::string shipped = bytes_of(shipped_config());
  std::string sent = bytes_of(published_);
  struct Case { const char* kind; ConfigPart part; int from, to; };  // [from, to) from the shell
  const Case cases[] = {
      {"editor", CONFIG_PART_EDITOR, 208, 1019},
      {"addr", CONFIG_PART_ADDR, 208, 222},
      {"print", CONFIG_PART_ALL, 0, CONFIG_SIZE},
      {"arch", CONFIG_PART_ALL, 0, CONFIG_SIZE},
      {"setup", CONFIG_PART_ALL, 0, CONFIG_SIZE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_EQ(run(c.kind, c.part), 0);
    std::string got = received();
    ASSERT_EQ(got.size(), static_cast<size_t>(CONFIG_SIZE));
    std::string want = shipped;
    want.replace(c.from, c.to - c.from, sent.substr(c.from, c.to - c.from));
    EXPECT_EQ(got, want);
    // Only the set-up program keeps its descriptor (close-on-exec) for the write back.
    bool setup = std::string(c.kind) == "setup";
    EXPECT_EQ(descriptor_after_start(), setup ? "open" : "closed");
    if (!setup) {
      EXPECT_EQ(bytes_of(*live_), sent) << "only the set-up program writes back";
    }
  }
}

TEST_F(ConfigHandover, SetupWritesBackIntoTheShellsLiveBlock) {
  ASSERT_EQ(run("setup", CONFIG_PART_ALL), 0);
  char dir[80];
  ASSERT_EQ(config_dir_name(live_->textDir, dir, sizeof dir), 0);
  EXPECT_STREQ(dir, "C:\\WRITTEN");
  EXPECT_EQ(live_->colourSet[0], published_.colourSet[0]);
}

TEST_F(ConfigHandover, WithoutAnAddressEachProgramHasWhatItNeeds) {
  std::string shipped = bytes_of(shipped_config());
  // The set-up program keeps its template: the shipped values under a marker
  // the store never looks for.
  std::string setup = "12345678" + shipped.substr(CONFIG_MARKER_SIZE);
  struct Case { const char* kind; std::string want; };
  const Case cases[] = {
      {"editor", shipped}, {"addr", shipped}, {"arch", shipped}, {"setup", setup},
      {"print", std::string(CONFIG_SIZE, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(run(c.kind, CONFIG_PART_ALL, false), 2);
    EXPECT_EQ(received(), c.want);
  }
}

TEST(ConfigStart, GarbageAddressesKeepTheFallbackInProcess) {
  ConfigBlock b;
  std::string shipped = bytes_of(shipped_config());
  const char* bad[][2] = {{"abc", "3"}, {"0", "-1"}, {"999999", "0"}, {"0", "987"}, {nullptr, nullptr}};
  for (auto& a : bad) {
    std::memset(&b, 0x77, sizeof b);
    EXPECT_EQ(config_start_editor(a[0], a[1], &b), -1);
    EXPECT_EQ(bytes_of(b), shipped);
    EXPECT_EQ(config_start_print(a[0], a[1], &b), -1);
    EXPECT_EQ(bytes_of(b), std::string(CONFIG_SIZE, '\0'));
    SetupLink link{7, 7};
    EXPECT_EQ(config_start_setup(a[0], a[1], &b, &link), -1);
    EXPECT_EQ(link.fd, -1);
    EXPECT_EQ(std::string(b.marker, CONFIG_MARKER_SIZE), "12345678");
    EXPECT_EQ(config_write_back(&link, &b), -1);
  }
}

TEST(ConfigStart, SetupReportsAWriteBackThatCannotBeMade) {
  char tmpl[] = "/tmp/tarvel-block-XXXXXX";
  int w = mkstemp(tmpl);
  ConfigBlock sent = distinct_block();
  ASSERT_EQ(write(w, &sent, sizeof sent), static_cast<ssize_t>(sizeof sent));
  close(w);
  int ro = open(tmpl, O_RDONLY);
  ConfigBlock b;
  SetupLink link;
  ASSERT_EQ(config_start_setup("0", std::to_string(ro).c_str(), &b, &link), 0);
  EXPECT_EQ(bytes_of(b), bytes_of(sent));
  EXPECT_EQ(config_write_back(&link, &b), -1);
  close(ro);
  unlink(tmpl);
}

}  // namespace
