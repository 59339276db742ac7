// F9 and F10: the child, its command tail and block part, its directory.
#include <sys/stat.h>

#include <sstream>

#include "lib/text.h"
#include "tests/arch/arch_fixture.h"

// Puts a stub in place of the editor and printer programs and checks what TR-ARCH hands it. SetUp
// installs the stub and names a record file through the environment; run then plays keys against a
// catalogue, the stub writes its arguments, directory and block there, and seen reads them back.
// Because seen deletes the record, a later look finds a new start or no file, which is how the
// refusal cases prove that no child ran.
class ArchChildTest : public ArchTest {
 protected:
  std::string record;
  void SetUp() override {
    ArchTest::SetUp();
    // A missing stub fails here, and a fatal failure in SetUp keeps the test body from running.
    std::string stub = read_file(TARVEL_BIN_DIR "/tool_shell_child");
    ASSERT_FALSE(stub.empty()) << "tool_shell_child not built";
    for (const char* p : {"TR-EDIT", "TR-PRINT"}) {
      std::string path = host("D/TARVEL/") + p + ".EXE";
      write_file(path, stub);
      chmod(path.c_str(), 0755);
    }
    record = host("record.txt");
    setenv("SHELL_CHILD_RECORD", record.c_str(), 1);
    // One test sets this mode and leaves it set in the process, so it is cleared before each test.
    unsetenv("SHELL_CHILD_MODE");
  }
  // The out parameters stay untouched when their line is absent, so callers pass fresh strings.
  std::vector<std::string> seen(std::string* cwd, std::string* block) {
    std::vector<std::string> args;
    std::istringstream in(read_file(record));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("arg=", 0) == 0) args.push_back(line.substr(4));
      if (line.rfind("cwd=", 0) == 0) *cwd = line.substr(4);
      if (line.rfind("block=", 0) == 0) *block = line.substr(6);
    }
    std::remove(record.c_str());
    return args;
  }
};

TEST_F(ArchChildTest, EditAndPrintStartTheirChildInTheDocumentsDirectory) {
  write_file(host("E/DOCS/LETTER.DOC"), ".01\r\n.04Letter\r\n");
  EntryText e;
  e.label = "ARCHIV01", e.dir = "\\DOCS\\", e.name = "LETTER", e.docName = "Letter";
  EntryText dash = e;
  dash.name = "-NAME";
  write_file(host("E/DOCS/-NAME.DOC"), ".01\r\n");
  write_file(host("E/CAT"), catalogueOf({e, dash}));
  struct Case {
    const char* key;
    std::vector<std::string> args;
    // The block is recorded as hex, two characters a byte: 811 bytes give 1622 characters.
    size_t blockHex;
    int down;
  } cases[] = {{"F9", {"LETTER.DOC", "LETTER.DOC", "1"}, 811 * 2, 0},
               {"F10", {"LETTER.DOC", "-"}, 1044 * 2, 0},
               // A name beginning with '-' reaches the child as a name, never as "no input".
               {"F9", {".\\-NAME.DOC", ".\\-NAME.DOC", "1"}, 811 * 2, 1},
               {"F10", {".\\-NAME.DOC", "-"}, 1044 * 2, 1}};
  for (const Case& k : cases) {
    run(std::string("\"CAT\" Enter ") + (k.down ? "Down " : "") + k.key + " Esc");
    std::string cwd, block;
    std::vector<std::string> args = seen(&cwd, &block);
    // The address adds two trailing arguments, so F9 expects 3 + 2 = 5 and F10 2 + 2 = 4; the loop
    // compares just the leading ones.
    ASSERT_EQ(args.size(), k.args.size() + 2) << k.key;  // and the block's address
    for (size_t i = 0; i < k.args.size(); ++i) EXPECT_EQ(args[i], k.args[i]) << k.key;
    EXPECT_EQ(cwd, host("E/DOCS")) << k.key;
    EXPECT_EQ(block.size(), k.blockHex) << k.key;
    // TR-ARCH's own directory is back: its work catalogues were there and are gone.
    EXPECT_NE(access(host("E/w1").c_str(), F_OK), 0);
  }
}

TEST_F(ArchChildTest, MissingDocumentsAndUnusableNamesStartNoChild) {
  EntryText withLabel, noLabel, blank;
  withLabel.label = "DISK7", withLabel.name = "GONE", withLabel.docName = "x";
  noLabel.name = "GONE", noLabel.docName = "y";
  blank.name = "A B", blank.docName = "z";
  // This file exists, so the refusal of the third entry comes from the blank in its name.
  write_file(host("E/A B.DOC"), ".01\r\n");
  write_file(host("E/CAT"), catalogueOf({withLabel, noLabel, blank}));
  struct Case {
    const char* keys;
    const char* message;
  } cases[] = {
      {"F9 Enter", "Файл каталогирован с дискеты с меткой: DISK7!"},
      {"Down F9 Enter", "Нет данного файла!"},
      {"Down Down F10 Enter", "Нет данного файла!"},
  };
  for (const Case& k : cases) {
    // The Enter after F9 or F10 closes the message box; Esc then leaves the list.
    run(std::string("\"CAT\" Enter ") + k.keys + " Esc");
    EXPECT_EQ(lastBox(), k.message) << k.keys;
    EXPECT_NE(access(record.c_str(), F_OK), 0) << k.keys;
  }
  // A child that cannot be started.
  write_file(host("E/HERE.DOC"), ".01\r\n");
  EntryText here;
  here.name = "HERE", here.docName = "h";
  write_file(host("E/CAT"), catalogueOf({here}));
  setenv("SHELL_CHILD_MODE", "exit127", 1);
  run("\"CAT\" Enter F9 Enter Esc");
  EXPECT_EQ(lastBox(), "Нельзя стартировать D:\\TARVEL\\TR-EDIT.EXE");
}
