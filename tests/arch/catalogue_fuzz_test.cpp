// Random and cut catalogues as outside input: fields without NUL, hostile
// names and dates, counts that lie. Each input goes through opening, reading
// to the end, the name a child would get, every field match and deletions,
// then a share of them through the whole program on random keys. Under the
// sanitizers an access outside a field is a failure; the checks here are the
// properties every input keeps: nothing beyond the file is listed, deletions
// keep every real entry, a name for a child names a file.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "arch/field_match.h"
#include "lib/dos.h"
#include "lib/dos_durable.h"
#include "tests/arch/arch_fixture.h"

namespace {

const int fieldSizes[] = {12, 3, 65, 9, 5, 40, 20, 100, 3, 5, 6};
enum { fLabel, fDrive, fDir, fName, fExt, fDocName, fAuthor, fKeys, fDepartment, fPosition, fDate };

// xorshift: cheap enough that the inputs, not their making, take the time.
struct Gen {
  uint64_t state;
  explicit Gen(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  int below(int n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<int>((state >> 11) % static_cast<uint64_t>(n));
  }
  char byte() { return static_cast<char>(below(256)); }
  char nonNul() { return static_cast<char>(1 + below(255)); }
  // Bytes a hostile name likes: blanks, separators, markers, '-', wildcards.
  char nasty() {
    static const char set[] = " \\:.-*?\x01\x02\x03\x04\x05\x06\"<>|+=;,/ABCZ09\xA0\xE0\xFF";
    return set[below(sizeof set - 1)];
  }
  std::string pick(std::initializer_list<const char*> options) {
    const char* const* p = options.begin() + below(static_cast<int>(options.size()));
    return std::string(*p, std::strlen(*p) + 1);  // with its NUL
  }
};

// A field of `size` bytes: a text (its NUL included or not), the rest random.
std::string fill(Gen& g, std::string text, size_t size) {
  text = text.substr(0, size);
  while (text.size() < size) text += g.below(2) ? ' ' : g.byte();
  return text;
}

std::string hostileField(Gen& g, int which) {
  size_t size = static_cast<size_t>(fieldSizes[which]);
  std::string s;
  switch (g.below(6)) {
    case 0:  // random bytes
      for (size_t i = 0; i < size; ++i) s += g.byte();
      return s;
    case 1:  // no NUL anywhere
      for (size_t i = 0; i < size; ++i) s += g.below(3) ? g.nasty() : g.nonNul();
      return s;
    case 2:  // a short hostile text
      for (int i = g.below(static_cast<int>(size)); i > 0; --i) s += g.nasty();
      return fill(g, s + '\0', size);
    default: break;
  }
  // Plausible texts, usable or nearly so.
  switch (which) {
    case fDrive: s = g.pick({"E:", "e:", "C:", "Q:", "1:", "E:X", "::"}); break;
    case fDir: s = g.pick({"\\", "\\DOCS\\", "\\DOCS", "DOCS\\", "\\..\\", "\\A B\\", "\\.\\", "\\\\", ""}); break;
    case fName: s = g.pick({"A", "B", "-X", "-", "A B", "CON", "A.B", "12345678", "*", "LONGNAME9"}); break;
    case fExt: s = g.pick({".DOC", "", ".", "DOC", ".D O", ".TXT", ".-", ".ABCD"}); break;
    case fDate: s = g.pick({"891231", "000229", "010229", "991301", "250101", "800101", "12345", "9912310"}); break;
    case fLabel: s = g.pick({"ARCHIV01", "", " ", "DISK\x01\x02", "ABCDEFGHIJKL"}); break;
    default:
      for (int i = g.below(static_cast<int>(size) + 1); i > 0; --i) s += g.below(4) ? static_cast<char>('A' + g.below(26)) : g.nasty();
      if (g.below(2)) s += '\0';
  }
  return fill(g, s, size);
}

std::string hostileEntry(Gen& g) {
  std::string e;
  for (int f = 0; f < 11; ++f) e += hostileField(g, f);
  return e;
}

struct Input {
  std::string bytes;
  std::vector<std::string> entries;  // the whole entries the file holds, counted or not
  long expected;                     // the count a reader must take, −1 for no catalogue
};

Input hostileCatalogue(Gen& g) {
  Input in;
  int n = g.below(4) == 0 ? g.below(45) : g.below(12);
  for (int i = 0; i < n; ++i) in.entries.push_back(hostileEntry(g));
  long count;
  switch (g.below(4)) {
    case 0: count = n; break;
    case 1: count = g.below(n + 1); break;
    case 2: count = 65535; break;
    default: count = g.below(65536);
  }
  in.bytes = catHeader(static_cast<int>(count));
  if (g.below(8) == 0) {
    // A changed byte after the identification's NUL still identifies.
    in.bytes[2 + g.below(16)] ^= static_cast<char>(1 + g.below(255));
  }
  for (const std::string& e : in.entries) in.bytes += e;
  if (g.below(3) == 0) {
    // Cut anywhere: inside the header, inside an entry, or a few bytes more.
    size_t at = static_cast<size_t>(g.below(static_cast<int>(in.bytes.size()) + 1));
    in.bytes.resize(at);
    if (g.below(4) == 0) in.bytes += std::string(static_cast<size_t>(g.below(300)), '\xEE');
  }
  long whole = in.bytes.size() < catHeaderSize ? -1 : static_cast<long>((in.bytes.size() - catHeaderSize) / catEntrySize);
  // What the file holds after the cut, in whole entries.
  in.entries.clear();
  for (long i = 0; i < whole; ++i)
    in.entries.push_back(in.bytes.substr(static_cast<size_t>(catHeaderSize + i * catEntrySize), catEntrySize));
  // The identification is the text and its NUL; the bytes after it do not count.
  bool identified = whole >= 0 && in.bytes.compare(2, 11, catHeader(0), 2, 11) == 0;
  if (identified) count = static_cast<uint8_t>(in.bytes[0]) | static_cast<uint8_t>(in.bytes[1]) << 8;
  in.expected = identified ? std::min(count, whole) : -1;
  return in;
}

std::string entryAt(const std::string& file, long index0) {
  return file.substr(static_cast<size_t>(catHeaderSize + index0 * catEntrySize), catEntrySize);
}

// A mask for the field match: wildcards, blanks, letters of both cases.
std::string mask(Gen& g) {
  static const char set[] = "*?  AaZ\x80\xA0\xE0\xEF\xF1-/";
  std::string m;
  for (int i = g.below(12); i > 0; --i) m += set[g.below(sizeof set - 1)];
  return m;
}

// A name a child may be given: a drive, an absolute directory, no blank or
// control byte, inside its buffer.
void expectUsableName(const char* full, int size) {
  const void* nul = std::memchr(full, 0, static_cast<size_t>(size));
  ASSERT_NE(nul, nullptr);
  std::string n(full);
  ASSERT_GE(n.size(), 4u) << n;
  EXPECT_TRUE(n[0] >= 'A' && n[0] <= 'Z' && n[1] == ':' && n[2] == '\\') << n;
  for (char c : n) EXPECT_GT(static_cast<uint8_t>(c), 0x20) << n;
  EXPECT_NE(n.back(), '\\') << n;
}

}  // namespace

class ArchFuzzTest : public ArchTest {
 protected:
  std::string shm;  // drive E on tmpfs when there is one: the durable writes' syncs cost nothing there
  void SetUp() override {
    ArchTest::SetUp();
    char tmpl[] = "/dev/shm/tarvel-arch-XXXXXX";
    if (mkdtemp(tmpl)) {
      shm = tmpl;
      mkdir((shm + "/DOCS").c_str(), 0755);
      std::string map = "C=" + base + ";D=" + base + "/D;E=" + shm + "|ARCHIV01";
      setenv("TARVEL_DRIVES", map.c_str(), 1);
      ASSERT_EQ(chdir(shm.c_str()), 0);
      dos_init();
    }
  }
  void TearDown() override {
    if (!shm.empty()) {
      for (const char* f : {"/CAT", "/A.DOC", "/DOCS/B.DOC", "/-X.DOC", "/w1", "/w2"}) unlink((shm + f).c_str());
      rmdir((shm + "/DOCS").c_str());
      rmdir(shm.c_str());
    }
    ArchTest::TearDown();
  }
  std::string eDir() { return shm.empty() ? host("E") : shm; }
};

TEST_F(ArchFuzzTest, HostileCataloguesOpenReadMatchAndDeleteWithinTheirFields) {
  const std::string cat = eDir() + "/CAT";
  Gen g(20251);
  for (int round = 0; round < 2500; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Input in = hostileCatalogue(g);
    write_file(cat, in.bytes);
    Catalogue c;
    int r = cat_open("CAT", &c);
    if (r != 0) {
      EXPECT_TRUE(r == catNotCatalogue || r == catCannotOpen) << r;
      EXPECT_EQ(in.expected, -1) << r << " size " << in.bytes.size();
      EXPECT_EQ(read_file(cat), in.bytes);  // untouched
      continue;
    }
    ASSERT_EQ(c.count, in.expected);
    // Reading to the end lists exactly the counted entries, as they stand.
    std::vector<std::string> model;
    CatEntry e;
    cat_rewind(&c);
    while (cat_next(&c, &e)) {
      std::string bytes(reinterpret_cast<const char*>(&e), catEntrySize);
      ASSERT_LT(static_cast<long>(model.size()), c.count);
      EXPECT_EQ(bytes, in.entries[model.size()]);
      model.push_back(bytes);

      char full[dosHostPathSize];
      if (entry_full_name(e, full, sizeof full) == 0) expectUsableName(full, sizeof full);
      long date = entry_date(e);
      if (date >= 0) {
        EXPECT_TRUE(date >= 19800101 && date <= 20791231) << date;
      }
      entry_line(e, static_cast<long>(model.size()), 3);
      std::string m = mask(g);
      int len = static_cast<int>(m.size());
      field_match(m.data(), len, e.doc_name, sizeof e.doc_name);
      field_match(m.data(), len, e.author, sizeof e.author);
      field_match(m.data(), len, e.department, sizeof e.department);
      field_match(m.data(), len, e.position, sizeof e.position);
      for (int k = 0; k < 10; ++k) field_match(m.data(), len, e.keys + 10 * k, 10);
    }
    ASSERT_EQ(static_cast<long>(model.size()), c.count);

    // Deletions: the last entry takes the deleted one's place, nothing else moves.
    for (int d = g.below(4); d > 0 && !model.empty(); --d) {
      long index = 1 + g.below(static_cast<int>(model.size()));
      ASSERT_EQ(cat_delete(&c, index), 0);
      model[static_cast<size_t>(index - 1)] = model.back();
      model.pop_back();
    }
    EXPECT_EQ(cat_delete(&c, static_cast<long>(model.size()) + 1), DOS_EFUNC);
    long left = static_cast<long>(model.size());
    ASSERT_EQ(cat_close(&c, true), 0);
    std::string after = read_file(cat);
    if (left == 0) {
      EXPECT_NE(access(cat.c_str(), F_OK), 0) << "an empty catalogue stays";
      continue;
    }
    ASSERT_EQ(after.size(), in.bytes.size());
    EXPECT_EQ(after.substr(0, catHeaderSize), catHeader(static_cast<int>(left)));
    for (long i = 0; i < left; ++i) EXPECT_EQ(entryAt(after, i), model[static_cast<size_t>(i)]) << i;
  }
}

// The whole program on random keys over hostile catalogues: paging, every
// criterion with random input, deletions, F9 and F10 into a recording child.
TEST_F(ArchFuzzTest, WholeRunsOnRandomKeysKeepTheCataloguesEntries) {
  std::string stub = read_file(TARVEL_BIN_DIR "/tool_shell_child");
  ASSERT_FALSE(stub.empty()) << "tool_shell_child not built";
  for (const char* p : {"TR-EDIT", "TR-PRINT"}) {
    std::string path = host("D/TARVEL/") + p + ".EXE";
    write_file(path, stub);
    chmod(path.c_str(), 0755);
  }
  const std::string record = host("record.txt");
  setenv("SHELL_CHILD_RECORD", record.c_str(), 1);
  unsetenv("SHELL_CHILD_MODE");
  const std::string dir = eDir();
  write_file(dir + "/A.DOC", ".01\r\nтекст A\r\n");
  write_file(dir + "/DOCS/B.DOC", ".01\r\n" + std::string(300, 'x') + "AB\r\n");
  write_file(dir + "/-X.DOC", ".01\r\n");
  const std::string cat = dir + "/CAT";
  static const char* const moves[] = {"PgDn", "PgDn", "PgUp", "Up", "Down", "Down", "Home", "Enter", "\"x\""};
  static const char* const criteria[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"};
  Gen g(7);
  int children = 0, deletions = 0;  // the runs reach what they are for
  for (int round = 0; round < 250; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Input in = hostileCatalogue(g);
    // Some entries name the documents that are there.
    for (size_t i = 0; i < in.entries.size() && in.expected > 0; ++i) {
      if (g.below(3)) continue;
      EntryText t;
      t.name = g.below(3) == 0 ? "-X" : "A";
      t.date = "950101";
      t.docName = "имя", t.author = "Автор";
      if (g.below(2)) t.dir = "\\DOCS\\", t.name = "B";
      in.entries[i] = entryBytes(t);
      in.bytes.replace(static_cast<size_t>(catHeaderSize) + i * catEntrySize, catEntrySize, in.entries[i]);
    }
    write_file(cat, in.bytes);
    std::string script = "\"CAT\" Enter";
    for (int k = 2 + g.below(14); k > 0; --k) {
      switch (g.below(7)) {
        case 0: script += " F2 \"" + std::string(g.below(2) ? "Д" : "Н") + "\""; break;
        case 1:
        case 2: {
          script += " F3";
          for (int c = 1 + g.below(3); c > 0; --c) {
            int which = g.below(8);
            script += std::string(" ") + criteria[which];
            if (which == 5 || which == 6)
              script += " \"" + std::to_string(10000000 + g.below(90000000)) + "\" Enter Esc";
            else
              script += std::string(" \"") + (g.below(2) ? "*" : "?") + (g.below(2) ? "А" : "") + "\" Enter";
            if (g.below(3) == 0) script += std::string(" ") + moves[g.below(9)];
          }
          if (g.below(3) == 0) script += g.below(2) ? " F9" : " F10";
          script += " Esc";
          break;
        }
        case 3: script += g.below(2) ? " F9" : " F10"; break;
        default: script += std::string(" ") + moves[g.below(9)];
      }
    }
    // A criterion's field is left only by Enter, a yes/no question only by its answers.
    for (int k = 0; k < 6; ++k) script += " Enter \"Н\" Esc";
    std::remove(record.c_str());
    ProgramRun r = run(script);
    EXPECT_TRUE(r.code == 0 || r.code == 1) << r.code << " " << script;
    EXPECT_NE(access((dir + "/w1").c_str(), F_OK), 0) << script;
    EXPECT_NE(access((dir + "/w2").c_str(), F_OK), 0) << script;
    // A child got a name, never an option or "no input".
    std::istringstream rec(read_file(record));
    std::vector<std::string> args;
    for (std::string line; std::getline(rec, line);)
      if (line.rfind("arg=", 0) == 0) args.push_back(line.substr(4));
    if (!args.empty()) {
      ++children;
      ASSERT_GE(args.size(), 4u) << script;
      EXPECT_NE(args[0][0], '-') << args[0];
      EXPECT_EQ(args[0].find(' '), std::string::npos) << args[0];
      EXPECT_TRUE(args[1] == "-" || (args[1] == args[0] && args[2] == "1")) << args[1];
    }
    // Whatever was deleted, what is counted now was an entry before.
    std::string after = read_file(cat);
    if (in.expected < 0) {
      EXPECT_EQ(after, in.bytes) << script;
      continue;
    }
    if (after.empty()) continue;  // every entry deleted: the catalogue went
    ASSERT_EQ(after.size(), in.bytes.size()) << script;
    long left = static_cast<uint8_t>(after[0]) | static_cast<uint8_t>(after[1]) << 8;
    ASSERT_LE(left, in.expected) << script;
    if (left < in.expected) ++deletions;
    std::vector<std::string> was(in.entries.begin(), in.entries.begin() + in.expected);
    for (long i = 0; i < left; ++i) {
      auto at = std::find(was.begin(), was.end(), entryAt(after, i));
      ASSERT_NE(at, was.end()) << "entry " << i << " is none of the old ones: " << script;
      was.erase(at);
    }
  }
  EXPECT_GT(children, 10);
  EXPECT_GT(deletions, 10);
}
