// The catalogue file: its bytes after each operation, the opening's refusals,
// the work catalogues, the bounds of the count and the full disk.
#include <fcntl.h>
#include <sys/file.h>

#include <cstring>

#include "lib/text.h"
#include "tests/arch/arch_fixture.h"

namespace {

// Name and document name carry the number, so a test can tell which entry ended up in which slot.
std::vector<EntryText> numbered(int n) {
  std::vector<EntryText> v;
  for (int i = 1; i <= n; ++i) {
    EntryText e;
    e.name = "DOC" + std::to_string(i);
    e.docName = "Документ " + std::to_string(i);
    e.date = "950101";
    v.push_back(e);
  }
  return v;
}

}  // namespace

TEST_F(ArchTest, NewCatalogueHasItsHeaderAndGoesWhenLeftEmpty) {
  Catalogue c;
  ASSERT_EQ(cat_open("NEW", &c), 0);
  // Read while the catalogue is still open, so the header must already be on disk. The length 18
  // is given because the text starts with NULs, at which a plain C string would end. Spelling the
  // bytes out also keeps this check independent of catHeader.
  EXPECT_EQ(read_file(host("E/NEW")), std::string("\x00\x00\x8F\x8F\x8F\x20\x92\x80\x90\x82\x85\x8B\x00\x20\x20\x20\x20\x20", 18));
  cat_close(&c, true);
  EXPECT_NE(access(host("E/NEW").c_str(), F_OK), 0);

  // The same through the program, w1 and w2 gone too.
  ProgramRun r = run("\"ARCHIV\" Enter Esc");
  EXPECT_TRUE(r.exited);
  for (const char* f : {"E/ARCHIV", "E/w1", "E/w2"}) EXPECT_NE(access(host(f).c_str(), F_OK), 0) << f;
}

TEST_F(ArchTest, DeletingEntryTwoOfFiveMovesTheLastAndKeepsTheLength) {
  std::vector<EntryText> v = numbered(5);
  write_file(host("E/CAT"), catalogueOf(v));
  run("\"CAT\" Enter Down F2 \"Д\" Esc");
  // The count drops to 4 and entry 5 is copied into slot 2, but the file is not shortened: the old
  // entry 5 stays behind the counted ones, 18 + 5 * 268 = 1358 bytes in all.
  EXPECT_EQ(read_file(host("E/CAT")),
            catHeader(4) + entryBytes(v[0]) + entryBytes(v[4]) + entryBytes(v[2]) + entryBytes(v[3]) + entryBytes(v[4]));
}

// SHORT is one byte under a full header. W1 is a valid catalogue, refused because its name,
// whatever the case of the letter, is that of the work catalogue w1.
TEST_F(ArchTest, OpeningRefusesWithoutTouchingTheFile) {
  struct Case {
    const char* name;
    std::string bytes;
    mode_t mode;
    const char* message;
  } cases[] = {
      {"TEXT.TXT", "Просто текст, не каталог, длиннее восемнадцати", 0644, "Этот файл не каталог !"},
      {"EMPTY", "", 0644, "Этот файл не каталог !"},
      {"SHORT", catHeader(0).substr(0, 17), 0644, "Этот файл не каталог !"},
      {"WONLY", catHeader(0), 0200, "Ошибка при открытии файла-каталога !"},
      {"RONLY", catHeader(0), 0444, "Ошибка при открытии файла-каталога !"},
      {"W1", catHeader(0), 0644, "Ошибка при открытии файла-каталога !"},
  };
  for (const Case& k : cases) {
    if (k.mode == 0200 && geteuid() == 0) continue;  // root reads it all the same
    std::string path = host(std::string("E/") + k.name);
    write_file(path, k.bytes);
    chmod(path.c_str(), k.mode);
    ProgramRun r = run(std::string("\"") + k.name + "\" Enter Enter Esc");
    EXPECT_TRUE(r.exited) << k.name;
    EXPECT_EQ(lastBox(), k.message) << k.name;
    // The mode must be opened up again before reading, or WONLY's bytes could not be compared.
    chmod(path.c_str(), 0644);
    EXPECT_EQ(read_file(path), k.bytes) << k.name;
    std::remove(path.c_str());
  }
}

TEST_F(ArchTest, ASecondProgramOnTheSameCatalogueIsRefused) {
  write_file(host("E/CAT"), catalogueOf(numbered(2)));
  int fd = open(host("E/CAT").c_str(), O_RDWR);
  // A flock belongs to the open file description, so this descriptor conflicts with the program's
  // own open even inside one process and can play the second program.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  run("\"CAT\" Enter Enter Esc");
  EXPECT_EQ(lastBox(), "Ошибка при открытии файла-каталога !");
  close(fd);
  EXPECT_EQ(read_file(host("E/CAT")), catalogueOf(numbered(2)));
}

TEST_F(ArchTest, WorkCatalogueNamesThatAreNoLeftoverSurviveAndEndTheStart) {
  write_file(host("E/CAT"), catalogueOf(numbered(1)));
  write_file(host("E/W1"), "Письмо пользователя");
  // The script has no Esc: after the box is answered the program has to end by itself.
  ProgramRun r = run("\"CAT\" Enter Enter");
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(lastBox(), "Ошибка при открытии файла !");
  EXPECT_EQ(read_file(host("E/W1")), "Письмо пользователя");
  EXPECT_EQ(read_file(host("E/CAT")), catalogueOf(numbered(1)));

  // A leftover of a crashed run is replaced and gone at the end.
  std::remove(host("E/W1").c_str());
  // Unlike the letter above, this holds a real catalogue header, which marks it as a leftover that
  // may be replaced.
  write_file(host("E/w2"), catalogueOf(numbered(3)));
  run("\"CAT\" Enter Esc");
  EXPECT_NE(access(host("E/w2").c_str(), F_OK), 0);
}

TEST_F(ArchTest, AHeaderCountingMoreThanTheFileHoldsIsReadAsWhatIsThere) {
  std::vector<EntryText> v = numbered(10);
  std::string bytes = catalogueOf(v);
  // 1000 is 0x03E8, stored low byte first as E8 03, while only ten entries follow.
  bytes[0] = static_cast<char>(1000 & 0xFF), bytes[1] = static_cast<char>(1000 >> 8);
  write_file(host("E/CAT"), bytes);
  run("\"CAT\" Enter F2 \"Д\" Esc");
  EXPECT_NE(scrRow(0).find("Число документов: 9"), std::string::npos) << scrRow(0);
  std::string after = read_file(host("E/CAT"));
  ASSERT_EQ(after.size(), bytes.size());
  EXPECT_EQ(after.substr(0, 18), catHeader(9));
  // Deleting entry 1 must fetch the last entry present, the tenth, not the thousandth that the
  // header claimed.
  EXPECT_EQ(after.substr(18, 268), entryBytes(v[9]));
  for (int i = 1; i < 9; ++i) EXPECT_EQ(after.substr(18 + 268 * i, 268), entryBytes(v[i])) << i;
}

TEST_F(ArchTest, AFullCatalogueRefusesTheNextEntryUnchanged) {
  std::string one = entryBytes(numbered(1)[0]);
  // 65535 is the most the two count bytes can hold; one more entry would wrap the count to 0.
  std::string bytes = catHeader(65535);
  bytes.reserve(18 + 65535 * 268);
  for (int i = 0; i < 65535; ++i) bytes += one;
  write_file(host("E/CAT"), bytes);
  write_file(host("E/NEWDOC.DOC"), ".01\r\n.04Новый\r\n");
  // No path is typed after F1: the refusal comes at once and Enter answers its box.
  run("\"CAT\" Enter F1 Enter Esc");
  EXPECT_EQ(lastBox(), "Каталог заполнен !");
  // A plain comparison keeps a failure from printing two strings of over 17 million bytes.
  EXPECT_TRUE(read_file(host("E/CAT")) == bytes);
}

TEST_F(ArchTest, AFailedAppendEndsWithDiskFullAndTheOldCount) {
  // The catalogue on C:, where every write fails; the work catalogues on E:.
  std::vector<EntryText> v = numbered(2);
  write_file(host("CAT"), catalogueOf(v));
  write_file(host("E/NEWDOC.DOC"), ".01\r\n.04Новый\r\n");
  // Drive 2 is C:, counted from A as 0; TearDown switches the failure off with -1.
  dos_fail_writes_on_drive(2);
  ProgramRun r = run("\"C:\\CAT\" Enter F1 \"NEWDOC.DOC\" Enter Enter");
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(lastBox(), "Диск полный !");
  // Only the header and the two old entries, 554 bytes, are compared; anything behind them is not
  // counted by the header.
  EXPECT_EQ(read_file(host("CAT")).substr(0, 18 + 2 * 268), catalogueOf(v));
  for (const char* f : {"E/w1", "E/w2"}) EXPECT_NE(access(host(f).c_str(), F_OK), 0) << f;
}
