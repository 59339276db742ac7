// Archiving: the entry bytes a document and a typed path give, and the refusals.
#include <unistd.h>

#include "lib/text.h"
#include "tests/arch/arch_fixture.h"

TEST_F(ArchTest, ArchivingWritesEachFieldWithinItsPlace) {
  // Five times the 40 bytes of the document name field, so LONG.DOC shows the name cut there and
  // the author still starting in its own place.
  std::string longName(200, 'N');
  std::string dir62(62, 'L'), dir63(63, 'M');
  // Directories of 64 characters with both backslashes (accepted) and of 65 (asked again).
  mkdir(host("E/" + dir62).c_str(), 0755);
  mkdir(host("E/" + dir63).c_str(), 0755);
  struct Case {
    std::string path, file, bytes;  // typed path, host file, its contents
    EntryText entry;                // what the catalogue must hold
    const char* cwd = "";           // E:'s current directory (host, under E)
  } cases[] = {
      {"FULL.DOC", "E/FULL.DOC",
       ".01240\r\n.04" + cp866("Письмо") + "\r\n.05" + cp866("Иванов") + "\r\n.06K1\r\n.15K10\r\n.16OTD\r\n.17POSIT\r\n.182501151030\r\n",
       {.label = "ARCHIV01", .name = "FULL", .docName = "Письмо", .author = "Иванов",
        .keys = {"K1", "", "", "", "", "", "", "", "", "K10"}, .department = "OTD", .position = "POSIT", .date = "250115"}},
      {"C:\\LONG.DOC", "LONG.DOC", ".01\n.04" + longName + "\n.05" + cp866("Петров") + "\n.183\n",
       {.drive = "C:", .name = "LONG", .docName = std::string(40, 'N'), .author = "Петров", .date = "3"}},
      {"DOCS\\.\\CR.TXT", "E/DOCS/CR.TXT", ".01\r.04CR\r.1800\r",
       {.label = "ARCHIV01", .dir = "\\DOCS\\", .name = "CR", .ext = ".TXT", .docName = "CR", .date = "00"}},
      {"DEEP", "E/" + dir62 + "/DEEP", ".01\r\n.04D\r\n",
       {.label = "ARCHIV01", .dir = "\\" + dir62 + "\\", .name = "DEEP", .ext = "", .docName = "D"}, "E/LLL"},
  };
  for (Case& k : cases) {
    write_file(host(k.file), k.bytes);
    // A catalogue left by the previous case would be added to, while the comparison below wants
    // exactly one entry.
    std::remove(host("E/CAT").c_str());
    // A non-empty cwd makes dos_init take dir62 as E:'s current directory, so the bare name DEEP
    // is found there.
    if (k.cwd[0]) {
      EXPECT_EQ(chdir(host("E/" + dir62).c_str()), 0);
      dos_init();
      EXPECT_EQ(chdir(host("E").c_str()), 0);  // host cwd back; E:'s current directory stays
    }
    // With dir62 current, a bare CAT would land in it; the root path keeps the file where
    // host("E/CAT") looks.
    std::string cat = k.cwd[0] ? "E:\\CAT" : "CAT";
    run(typed(cat) + " Enter F1 " + typed(k.path) + " Enter Esc");
    // The whole file is compared, 18 header bytes and one entry of 268, so a field that overruns
    // its place spoils what follows. FULL.DOC's 2501151030 is cut to 250115; LONG.DOC's 3 is
    // padded with blanks to six bytes.
    EXPECT_EQ(read_file(host("E/CAT")), catalogueOf({k.entry})) << k.path;
    // The host is back in E's root, so this also resets E:'s current directory, on which the next
    // relative path depends.
    dos_init();
  }
  // 65 characters: asked again, nothing stored.
  write_file(host("E/" + dir63 + "/DEEP"), ".01\r\n.04D\r\n");
  std::remove(host("E/CAT").c_str());
  int bells = bell_count;
  run("\"CAT\" Enter F1 " + typed(dir63 + "\\DEEP") + " Enter Esc Esc");
  EXPECT_GE(bell_count - bells, 1);
  EXPECT_NE(access(host("E/CAT").c_str(), F_OK), 0);
}

TEST_F(ArchTest, ArchivingRefusals) {
  write_file(host("E/PLAIN.TXT"), "просто текст\r\n");
  // Begins with .01 like a document but lacks the .04 line that carries the name.
  write_file(host("E/NONAME.DOC"), ".01\r\n.05Author\r\n");
  write_file(host("E/GOOD.DOC"), ".01\r\n.04Name\r\n");
  struct Case {
    const char* path;
    const char* message;
  } cases[] = {
      {"MISSING.DOC", "Файл не существует !"},
      {"PLAIN.TXT", "Этот файл не документ !"},
      {"NONAME.DOC", "Не задано имя документа!"},
  };
  for (const Case& k : cases) {
    run(std::string("\"CAT\" Enter F1 \"") + k.path + "\" Enter Enter Esc Esc");
    EXPECT_EQ(lastBox(), k.message) << k.path;
    EXPECT_NE(access(host("E/CAT").c_str(), F_OK), 0) << k.path;  // left empty, so gone
  }
  run("\"CAT\" Enter F1 \"GOOD.DOC\" Enter F1 \"GOOD.DOC\" Enter Enter Esc Esc");
  EXPECT_EQ(lastBox(), "В архиве уже есть такой файл !");
  // 286 bytes are the header and one entry, so the repeated document added nothing.
  EXPECT_EQ(read_file(host("E/CAT")).size(), 18u + 268u);
}
