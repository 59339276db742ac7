// The work catalogues while TR-ARCH runs, seen from a child started with F9
// (a stub that copies them, tries their lock and lists its descriptors): the
// rotation after each search step, their locks, and no catalogue descriptor
// in the child.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <sstream>

#include "tests/arch/arch_fixture.h"

namespace {

EntryText entry(const char* name, const char* author, const char* department) {
  EntryText e;
  e.name = name, e.docName = name, e.author = author, e.department = department;
  return e;
}

}  // namespace

class ArchWorkTest : public ArchTest {
 protected:
  std::string record;
  void SetUp() override {
    ArchTest::SetUp();
    std::string stub = read_file(TARVEL_BIN_DIR "/tool_fd_list");
    ASSERT_FALSE(stub.empty()) << "tool_fd_list not built";
    std::string path = host("D/TARVEL/TR-EDIT.EXE");
    write_file(path, stub);
    chmod(path.c_str(), 0755);
    record = host("fds.txt");
    setenv("FD_LIST_RECORD", record.c_str(), 1);
    setenv("FD_LIST_SNAPSHOT", (host("E/w1") + ":" + host("E/w2")).c_str(), 1);
  }
  void TearDown() override {
    unsetenv("FD_LIST_SNAPSHOT");
    ArchTest::TearDown();
  }
  // What a work catalogue counted at the child's start number k: its header and counted entries.
  std::string counted(const char* name, int k) {
    std::string bytes = read_file(host(std::string("E/") + name + "." + std::to_string(k)));
    if (bytes.size() < 18) return "(none)";
    size_t n = static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8;
    return bytes.substr(0, 18 + n * 268);
  }
};

TEST_F(ArchWorkTest, EachSearchStepLeavesItsResultInTheOtherWorkCatalogue) {
  std::vector<EntryText> v = {entry("IVANOV", "Иванов", "001"), entry("IVASHOV", "Ивашов", "002"),
                              entry("PETROV", "Петров", "001")};
  for (const EntryText& e : v) write_file(host("E/" + e.name + ".DOC"), ".01\r\n");
  write_file(host("E/CAT"), catalogueOf(v));
  // A child after the first step, after the second, and from the main list after Escape.
  run("\"CAT\" Enter F3 F4 \"001\" Enter F9 F2 \"П*\" Enter F9 Esc F9 Esc");
  EXPECT_EQ(counted("w1", 1), catalogueOf({v[0], v[2]}));
  EXPECT_EQ(counted("w2", 1), catHeader(0));
  EXPECT_EQ(counted("w1", 2), catHeader(0));
  EXPECT_EQ(counted("w2", 2), catalogueOf({v[2]}));
  EXPECT_EQ(counted("w1", 3), catHeader(0));
  EXPECT_EQ(counted("w2", 3), catHeader(0));

  // Every start: both work catalogues locked, no descriptor of them or of the catalogue.
  std::istringstream in(read_file(record));
  int starts = 0, locked = 0;
  for (std::string line; std::getline(in, line);) {
    if (line == "end") ++starts;
    if (line.rfind("locked=", 0) == 0 && line.back() == '1') ++locked;
    if (line.rfind("fd=", 0) != 0) continue;
    for (const char* f : {"E/CAT", "E/w1", "E/w2"}) EXPECT_EQ(line.find(host(f)), std::string::npos) << line;
  }
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(locked, 6);
  EXPECT_NE(access(host("E/w1").c_str(), F_OK), 0);
}

TEST_F(ArchWorkTest, ALockedWorkCatalogueOfARunningProgramIsLeftAlone) {
  write_file(host("E/CAT"), catalogueOf({entry("A", "", "")}));
  std::string results = catalogueOf({entry("B", "", ""), entry("C", "", "")});
  write_file(host("E/w2"), results);
  int fd = open(host("E/w2").c_str(), O_RDWR);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  ProgramRun r = run("\"CAT\" Enter Enter");
  close(fd);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(lastBox(), "Ошибка при открытии файла !");
  EXPECT_EQ(read_file(host("E/w2")), results);
  EXPECT_NE(access(host("E/w1").c_str(), F_OK), 0);  // its own first one is gone again
}
