// A print run to a text print queue with TARVEL_LPT1_CHARSET=UTF-8: the queue
// receives the document as UTF-8 text, line ends as they are.
#include <stdlib.h>

#include "lib/text.h"
#include "tests/print/print_fixture.h"

namespace {

class CharsetRun : public ::testing::Test {
 protected:
  PrintFixture f;
  void SetUp() override {
    f.setUp();
    lpt_capture_stop();
    printJob.outputKind = OUTPUT_PRINTER;
    setenv("TARVEL_LPT1", ("|cat >" + f.dir + "/OUT").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TARVEL_LPT1");
    unsetenv("TARVEL_LPT1_CHARSET");
    lpt_capture_start();
  }
};

TEST_F(CharsetRun, QueueGetsUtf8TextByteForByte) {
  write_file(f.dir + "/DOC.TXT", doc({"Письмо №7"_t, "┌──┐ ab"_t}));
  setenv("TARVEL_LPT1_CHARSET", "UTF-8", 1);
  EXPECT_EQ(printRun(), 0);
  EXPECT_EQ(read_file(f.dir + "/OUT"), "Письмо №7\r\n┌──┐ ab\r\n\r\n\r\n");
}

TEST_F(CharsetRun, WithoutTheSettingTheBytesGoAsTheyAre) {
  write_file(f.dir + "/DOC.TXT", doc({"Письмо №7"_t}));
  EXPECT_EQ(printRun(), 0);
  EXPECT_EQ(read_file(f.dir + "/OUT"), std::string("Письмо №7"_t) + "\r\n\r\n\r\n\r\n");
}

}  // namespace
