// The import and export commands on a scratch installation.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_command.h"

namespace {

// Gives each test a directory tree of its own, with host files under `host` and stored texts under
// `texts`. Only `host` is made here: an import creates the drive directories itself, and tests
// that need them earlier make them first.
struct Scratch : testing::Test {
  std::string dir, texts, host;
  void SetUp() override {
    char t[] = "/tmp/tarvel-host-XXXXXX";
    // mkdtemp writes the chosen name into its argument, so the template has to be a writable
    // array.
    dir = mkdtemp(t);
    texts = dir + "/tarvel/E";
    host = dir + "/host";
    mkdir(host.c_str(), 0755);
    setenv("TARVEL_HOME", (dir + "/tarvel").c_str(), 1);
    // An inherited drive map could send E: somewhere outside the scratch tree.
    unsetenv("TARVEL_DRIVES");
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  std::string get(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // Lets a test tell an absent file from an empty one.
    if (!f) return "<missing>";
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::vector<std::string> entries(const std::string& d) {
    std::vector<std::string> names;
    // A directory that cannot be opened gives an empty list, so a check that nothing was written
    // also holds when E was never made.
    if (DIR* h = opendir(d.c_str())) {
      while (dirent* e = readdir(h))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(h);
    }
    // readdir promises no order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Runs the command part; out and err get what it said.
  int run(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, a copy that belongs to this call, so the
    // command gets writable arguments that last until it returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int rc = tarvelMain(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    // Both captures are ended even when the caller wants neither text, because a capture left open
    // would stop the next run from starting one.
    std::string o = testing::internal::GetCapturedStdout(), e = testing::internal::GetCapturedStderr();
    if (out) *out = o;
    if (err) *err = e;
    return rc;
  }
};

TEST_F(Scratch, ImportListsEachFileWithItsDosNameAndMakesClashesUnique) {
  put(host + "/Письмо директору.txt", "Здравствуйте!\n");
  put(host + "/Письмо директору 2.txt", "Ещё одно\n");  // Ё: refused below with --approximate off
  put(host + "/notes.md", "a\r\nb\r");
  std::string out, err;
  // The option stands between the files, so its place on the command line does not matter.
  EXPECT_EQ(run({"tarvel", "import", host + "/Письмо директору.txt", host + "/notes.md", "--approximate",
                 host + "/Письмо директору 2.txt"},
                &out, &err),
            0)
      << err;
  // Both letters shorten to PISMO_DI. The second gives up two characters for "_1", and since the
  // sixth character is already an underscore, the name has two of them.
  EXPECT_EQ(out, host + "/Письмо директору.txt -> E:\\PISMO_DI.TXT\n" + host + "/notes.md -> E:\\NOTES.MD\n" + host +
                     "/Письмо директору 2.txt -> E:\\PISMO__1.TXT (заменено ближайшими: 1; approximated: 1)\n");
  EXPECT_EQ(get(texts + "/PISMO_DI.TXT"), "\x87\xA4\xE0\xA0\xA2\xE1\xE2\xA2\xE3\xA9\xE2\xA5!\r\n\x1A");
  EXPECT_EQ(get(texts + "/PISMO__1.TXT"), "\x85\xE9\xA5 \xAE\xA4\xAD\xAE\r\n\x1A");
  EXPECT_EQ(get(texts + "/NOTES.MD"), "a\r\nb\r\n\x1A");
}

// An existing name is never written over: the text takes the next free name,
// one the package's programs can type; --replace replaces the name itself.
TEST_F(Scratch, ImportNeverReplacesWithoutBeingAsked) {
  put(host + "/a.txt", "new\n");
  // This first import also creates the E directory, which the next line needs in order to write
  // there.
  ASSERT_EQ(run({"tarvel", "import", host + "/a.txt"}), 0);
  put(texts + "/A.TXT", "old\r\n\x1A");
  std::string out;
  EXPECT_EQ(run({"tarvel", "import", host + "/a.txt"}, &out), 0);
  EXPECT_EQ(out, host + "/a.txt -> E:\\A_1.TXT\n");
  EXPECT_EQ(get(texts + "/A.TXT"), "old\r\n\x1A");
  EXPECT_EQ(get(texts + "/A_1.TXT"), "new\r\n\x1A");
  // The name itself is replaced although A_1.TXT exists, so the search for a free name is skipped
  // altogether.
  EXPECT_EQ(run({"tarvel", "import", "--replace", host + "/a.txt"}), 0);
  EXPECT_EQ(get(texts + "/A.TXT"), "new\r\n\x1A");
  EXPECT_EQ(entries(texts), (std::vector<std::string>{"A.TXT", "A_1.TXT"}));  // no work file left
}

TEST_F(Scratch, RefusedInputWritesNothing) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> options;
    // Characters are reported as line and column, both from 1: in "10 €, «" the euro sign is
    // fourth and the quote seventh. Bad UTF-8 is reported by byte offset from 0, and "ok" with its
    // line end fills bytes 0 to 2.
    std::string said;
  } cases[] = {
      {"a character without a byte", "Цена\n10 €, «скидка»\n", {}, ":2:4: «€» (U+20AC)"},
      {"its neighbour is listed too", "Цена\n10 €, «скидка»\n", {}, ":2:7: ««» (U+00AB)"},
      {"no nearest byte either", "10 €\n", {"--approximate"}, ":1:4: «€»"},
      {"not UTF-8", "ok\n\xCF\xF0\xE8\n", {}, "байт 3: это не UTF-8"},
  };
  for (const Case& c : cases) {
    put(host + "/bad.txt", c.bytes);
    std::vector<std::string> args{"tarvel", "import", host + "/bad.txt"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::string err;
    EXPECT_EQ(run(args, nullptr, &err), 1) << c.what;
    EXPECT_NE(err.find(c.said), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find("ничего не записано"), std::string::npos) << c.what;
    // Nothing may be left under E, not even the part of the text that came before the bad
    // character.
    EXPECT_TRUE(entries(texts).empty()) << c.what;
  }
  // The same bytes as the package's own.
  put(host + "/bad.txt", "ok\n\x8F\xE0\xA8\n");
  // These bytes are not valid UTF-8, so the import succeeds only because the option names their
  // encoding.
  EXPECT_EQ(run({"tarvel", "import", host + "/bad.txt", "--from", "cp866"}), 0);
  EXPECT_EQ(get(texts + "/BAD.TXT"), "ok\r\n\x8F\xE0\xA8\r\n\x1A");
}

TEST_F(Scratch, ImportIntoAnotherDirectoryAndBadCommandLines) {
  // mkdir makes one level at a time, so the parents come first.
  mkdir((dir + "/tarvel").c_str(), 0755);
  mkdir(texts.c_str(), 0755);
  mkdir((texts + "/LETTERS").c_str(), 0755);
  put(host + "/b.txt", "b\n");
  EXPECT_EQ(run({"tarvel", "import", host + "/b.txt", "--to", "E:\\LETTERS"}), 0);
  EXPECT_EQ(get(texts + "/LETTERS/B.TXT"), "b\r\n\x1A");
  // A target directory that does not exist is an error and is not created.
  EXPECT_EQ(run({"tarvel", "import", host + "/b.txt", "--to", "E:\\NONE"}), 1);
  EXPECT_EQ(run({"tarvel", "import", host + "/missing.txt"}), 1);
  // Mistakes in the command line give 2, failures in the work give 1. The file "x" does not exist,
  // so getting 2 also shows that the options are checked before files are opened.
  for (std::vector<std::string> wrong : std::vector<std::vector<std::string>>{
           {"tarvel", "import"}, {"tarvel", "import", "x", "--to"}, {"tarvel", "import", "x", "--from", "koi8"},
           {"tarvel", "export", "--plain"}, {"tarvel", "export", "A", "--bogus"}, {"tarvel", "frobnicate"}})
    EXPECT_EQ(run(wrong), 2) << wrong.back();
}

TEST_F(Scratch, ExportWritesUtf8FilesAndNeverReplacesWithoutBeingAsked) {
  mkdir((dir + "/tarvel").c_str(), 0755);
  mkdir(texts.c_str(), 0755);
  put(texts + "/DOC.TXT", ".01\x8F\xA8\xE1\xEC\xAC\xAE\r\n\x92\xA5\xAA\xE1\xE2 \xD5 1\r\n\x1A");
  put(texts + "/PLAIN.TXT", "\xC9\xCD\xD7\r\n\x1A");
  std::string out;
  // No shell is involved here, so the command itself matches the pattern against the names on E.
  EXPECT_EQ(run({"tarvel", "export", "*.TXT", "--to", host}, &out), 0);
  EXPECT_EQ(out, "E:\\DOC.TXT -> " + host + "/DOC.TXT\nE:\\PLAIN.TXT -> " + host + "/PLAIN.TXT\n");
  EXPECT_EQ(get(host + "/DOC.TXT"), ".01Письмо\nТекст № 1\n");
  EXPECT_EQ(get(host + "/PLAIN.TXT"), "╔═╗\n");
  std::string err;
  // The lower-case name finds DOC.TXT, but the host file is already there. With --plain a wrongly
  // written file would lack its first line, so the next check would notice it.
  EXPECT_EQ(run({"tarvel", "export", "doc.txt", "--plain", "--to", host}, nullptr, &err), 1);
  EXPECT_EQ(get(host + "/DOC.TXT"), ".01Письмо\nТекст № 1\n");
  EXPECT_EQ(run({"tarvel", "export", "E:\\DOC.TXT", "--plain", "--replace", "--to", host}), 0);
  EXPECT_EQ(get(host + "/DOC.TXT"), "Текст № 1\n");
  EXPECT_EQ(entries(host), (std::vector<std::string>{"DOC.TXT", "PLAIN.TXT"}));
  EXPECT_EQ(run({"tarvel", "export", "NONE.TXT", "--to", host}), 1);
  // To standard output: the text alone there, the listing on standard error.
  EXPECT_EQ(run({"tarvel", "export", "PLAIN.TXT", "--to", "-"}, &out, &err), 0);
  // Standard output holds nothing but the text, so it can be piped on.
  EXPECT_EQ(out, "╔═╗\n");
  EXPECT_EQ(err, "E:\\PLAIN.TXT -> -\n");
}

TEST_F(Scratch, HelpAndVersion) {
  std::string out;
  EXPECT_EQ(run({"tarvel", "--help"}, &out), 0);
  EXPECT_NE(out.find("tarvel import"), std::string::npos);
  EXPECT_NE(out.find("переносит тексты"), std::string::npos);
  EXPECT_NE(out.find("brings UTF-8 texts in"), std::string::npos);
  EXPECT_EQ(run({"tarvel", "--version"}, &out), 0);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the version number open.
  EXPECT_EQ(out.rfind("tarvel ", 0), 0u);
}

}  // namespace
