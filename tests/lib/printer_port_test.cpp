// The printer port over TARVEL_LPT1: files, devices, spooler pipes, the test capture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "lib/clock.h"
#include "lib/printer_port.h"

namespace {

std::string tempDir() {
  char tmpl[] = "/tmp/tarvel-lpt-XXXXXX";
  return mkdtemp(tmpl);
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

uint8_t send(const std::string& bytes) {
  return lpt_write_block(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

const uint8_t ready = LPT_NOTBUSY | LPT_SELECTED;

TEST(PrinterPort, UnsetOrUnopenableIsATimeOut) {
  unsetenv("TARVEL_LPT1");
  EXPECT_EQ(lpt_status(), LPT_TIMEOUT);
  EXPECT_TRUE(lpt_write('x') & LPT_TIMEOUT);
  setenv("TARVEL_LPT1", "/nonexistent-dir/lpt", 1);
  EXPECT_EQ(lpt_job_begin(), -1);
  EXPECT_EQ(lpt_status(), LPT_TIMEOUT);
}

TEST(PrinterPort, FileIsAppendedTo) {
  std::string path = tempDir() + "/lpt1.prn";
  setenv("TARVEL_LPT1", path.c_str(), 1);
  for (const char* job : {"first\r\n", "\x1b@second\x0c"}) {
    ASSERT_EQ(lpt_job_begin(), 0);
    EXPECT_EQ(lpt_status(), ready);
    EXPECT_EQ(send(job), ready);
    EXPECT_EQ(lpt_job_end(), 0);
  }
  EXPECT_EQ(slurp(path), "first\r\n\x1b@second\x0c");
}

TEST(PrinterPort, DeviceWithoutPrinterStatusIsReady) {
  setenv("TARVEL_LPT1", "/dev/null", 1);
  ASSERT_EQ(lpt_job_begin(), 0);
  EXPECT_EQ(lpt_status(), ready);
  EXPECT_EQ(send("abc"), ready);
  EXPECT_EQ(lpt_job_end(), 0);
}

TEST(PrinterPort, SpoolerGetsOneJobPerRunUnchanged) {
  std::string dir = tempDir();
  std::string cmd = "|cat >> " + dir + "/spool";
  setenv("TARVEL_LPT1", cmd.c_str(), 1);
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  ASSERT_EQ(lpt_job_begin(), 0);
  EXPECT_EQ(send(all), ready);
  EXPECT_EQ(lpt_job_end(), 0);  // waited for: the bytes are there now
  EXPECT_EQ(slurp(dir + "/spool"), all);
}

TEST(PrinterPort, SpoolerEndingEarlyIsAnErrorNotADeadProgram) {
  setenv("TARVEL_LPT1", "|exit 0", 1);
  ASSERT_EQ(lpt_job_begin(), 0);
  std::string big(1 << 20, 'x');
  uint8_t st = send(big);  // EPIPE, not SIGPIPE
  EXPECT_TRUE(st & LPT_IOERROR);
  EXPECT_TRUE(lpt_status() & LPT_IOERROR);
  EXPECT_EQ(lpt_job_end(), -1);
}

TEST(PrinterPort, SpoolerFailureExitIsReported) {
  setenv("TARVEL_LPT1", "|cat >/dev/null; exit 3", 1);
  ASSERT_EQ(lpt_job_begin(), 0);
  EXPECT_EQ(send("page"), ready);
  EXPECT_EQ(lpt_job_end(), -1);
  setenv("TARVEL_LPT1", "|cat >/dev/null", 1);
  ASSERT_EQ(lpt_job_begin(), 0);
  EXPECT_EQ(lpt_job_end(), 0);
}

// What a spooler says (lp's "request id is …", its errors) must not reach the
// terminal the program draws on: here the test's own standard output and error.
TEST(PrinterPort, SpoolerMessagesStayOffTheTerminal) {
  std::string dir = tempDir();
  std::string cmd = "|echo request id is office-1; echo lp: warning >&2; cat > " + dir + "/spool";
  setenv("TARVEL_LPT1", cmd.c_str(), 1);
  std::fflush(stdout);
  std::fflush(stderr);
  int saved_out = dup(1), saved_err = dup(2);
  std::string terminal = dir + "/terminal";
  int t = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(t, 0);
  dup2(t, 1);
  dup2(t, 2);
  close(t);
  int begun = lpt_job_begin();
  uint8_t st = send("page");
  int ended = lpt_job_end();
  dup2(saved_out, 1);
  dup2(saved_err, 2);
  close(saved_out);
  close(saved_err);
  EXPECT_EQ(begun, 0);
  EXPECT_EQ(st, ready);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(slurp(dir + "/spool"), "page");
  EXPECT_EQ(slurp(terminal), "");
}

// Sends bytes as the print program does, each after a ready status; returns
// whether the port was ever busy.
bool sendWhenReady(const std::string& bytes) {
  bool busy = false;
  for (char c : bytes) {
    uint8_t st;
    while (!((st = lpt_status()) & LPT_NOTBUSY)) {
      busy = true;
      usleep(1000);
    }
    if (st & (LPT_IOERROR | LPT_TIMEOUT)) return busy;
    lpt_write(static_cast<uint8_t>(c));
  }
  return busy;
}

// A spooler that does not read yet is a busy printer, never a blocked program;
// what it is sent arrives whole once it reads.
TEST(PrinterPort, SpoolerNotReadingIsBusyAndLosesNoByte) {
  std::string dir = tempDir();
  std::string cmd = "|sleep 1; cat > " + dir + "/spool";
  setenv("TARVEL_LPT1", cmd.c_str(), 1);
  std::string all;
  for (int i = 0; i < 300000; ++i) all.push_back(static_cast<char>('a' + i % 26));
  ASSERT_EQ(lpt_job_begin(), 0);
  EXPECT_TRUE(sendWhenReady(all));
  EXPECT_EQ(lpt_job_end(), 0);
  EXPECT_EQ(slurp(dir + "/spool"), all);
}

TEST(PrinterPort, SpoolerThatNeverReadsFailsTheJobWithoutAHang) {
  setenv("TARVEL_LPT1", "|exec sleep 2", 1);
  ASSERT_EQ(lpt_job_begin(), 0);
  std::string big(200000, 'x');
  int sent = 0;
  while (sent < static_cast<int>(big.size()) && (lpt_status() & LPT_NOTBUSY)) lpt_write(big[sent++]);
  EXPECT_LT(sent, static_cast<int>(big.size()));
  EXPECT_EQ(lpt_job_end(), -1);  // the bytes never went: the spooler ended unread
}

TEST(PrinterPort, CaptureAnswersScriptedStatuses) {
  lpt_capture_start();
  lpt_capture_status(LPT_PAPEROUT | ready, 2);
  lpt_capture_status(ready, 1);
  EXPECT_EQ(lpt_status(), LPT_PAPEROUT | ready);
  EXPECT_EQ(lpt_status(), LPT_PAPEROUT | ready);
  EXPECT_EQ(lpt_status(), ready);
  EXPECT_EQ(lpt_status(), ready);  // the last one for ever
  EXPECT_EQ(send("ab"), ready);
  EXPECT_EQ(lpt_captured(), "ab");
}

TEST(PrinterPort, BusyWaitEndsWhenTakenOrAfter180Ticks) {
  fake_clock_start(1000);
  lpt_capture_start();
  lpt_capture_status(LPT_SELECTED, 5);
  lpt_capture_status(ready, 1);
  uint32_t start = bios_ticks();
  EXPECT_EQ(lpt_wait_while_busy(LPT_SELECTED), ready);
  EXPECT_LT(bios_ticks() - start, 20u);
  lpt_capture_start();
  lpt_capture_status(LPT_SELECTED, 1);  // busy for good
  start = bios_ticks();
  EXPECT_EQ(lpt_wait_while_busy(LPT_SELECTED), LPT_SELECTED);
  EXPECT_GE(bios_ticks() - start, 180u);
  EXPECT_LT(bios_ticks() - start, 400u);
}

}  // namespace
