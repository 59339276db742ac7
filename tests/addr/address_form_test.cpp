// N.frm written byte for byte, read back with every value checked, and saved
// together with the emptied N.inx and N.dat so that a failure loses nothing.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "addr/address_form.h"
#include "lib/dos.h"
#include "tests/addr/address_fixture.h"

namespace {

class AddressForm : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_reset();
    dir = sandbox_drives();
    form_clear(&page, 1);
  }
  // The fault switches outlive a test, and a failed ASSERT leaves the test body at once, so they
  // are turned off here for the next test's sake.
  void TearDown() override {
    dos_fail_writes_on_drive(-1);
    dos_fail_creates_on_drive(-1);
    dos_fail_syncs_on_drive(-1);
    dos_fail_renames_on_drive(-1);
    dos_fail_directory_syncs_on_drive(-1);
    dos_fail_closes_on_drive(-1);
  }
  std::string file(const std::string& n) { return read_file(dir + "/" + n); }
  std::string dir;
  FormPage page;
};

TEST_F(AddressForm, OneKeyFieldGivesTheThreeFilesOfTheAnchor) {
  form_place_field(&page, make_field("ФАМ", fieldText, 1, 20, 20, 0, 0));
  ASSERT_EQ(form_save("ADR", &page, formNew, nullptr), 0);
  std::string expected = raw({0x01, 0x00, 0x00, 0x27, 0x00, 0x94, 0x80, 0x8C, 0x00}) + std::string(11, '\0') +
                         raw({0, 0, 1, 0, 0x14, 0, 0x14, 0, 1, 0}) + std::string(14, '\0');
  ASSERT_EQ(expected.size(), 44u);
  EXPECT_EQ(file("ADR.frm"), expected);
  // The header is two words, the record length and the record count. The only field is a key
  // field, so N.inx has length 20 and N.dat length 0, both with no records.
  EXPECT_EQ(file("ADR.inx"), raw({0x14, 0, 0, 0}));
  EXPECT_EQ(file("ADR.dat"), raw({0, 0, 0, 0}));
  EXPECT_EQ(dir_names(dir), (std::vector<std::string>{"ADR.dat", "ADR.frm", "ADR.inx"}));
}

// One page and the exact bytes of the three files that saving it must give; build receives a page
// that has just been cleared.
struct SaveCase {
  const char* what;
  void (*build)(FormPage*);
  std::string frm, inx, dat;
};

std::vector<SaveCase> saveCases() {
  return {
      {"a label of three words is three items",
       [](FormPage* p) {
         // The blanks at columns 8 and 16 part the words, so the items start at columns 2, 9 and
         // 17.
         put_text(p, 0, 2, "Список адресов города");
         form_place_field(p, make_field("ФАМ", fieldText, 1, 20, 20, 2, 0));
       },
       text_item(0, 2, "Список") + text_item(0, 9, "адресов") + text_item(0, 17, "города") +
           field_item(2, 0, "ФАМ", 0, 1, 20, 20, 1),
       word_le(20) + word_le(0), word_le(0) + word_le(0)},
      {"a text run ending at a field's start is its own item",
       [](FormPage* p) {
         // The text fills columns 0 to 3 and the field starts at 4. No blank parts them, so it is
         // the field that ends the run.
         put_text(p, 3, 0, "Тел.");
         form_place_field(p, make_field("Т", fieldNumber, 1, 7, 7, 3, 4));
       },
       text_item(3, 0, "Тел.") + field_item(3, 4, "Т", 1, 1, 7, 7, 1), word_le(7) + word_le(0),
       word_le(0) + word_le(0)},
      {"key and data fields of both kinds over several lines, in reading order",
       [](FormPage* p) {
         // Placed out of order on purpose: the file must have them by line and then by column,
         // with the place numbers following that order. The key lengths 20 + 15 give 35 for N.inx,
         // and the 9 of the data field goes to N.dat.
         form_place_field(p, make_field("ТЕЛ", fieldNumber, 0, 9, 5, 4, 10));
         form_place_field(p, make_field("ГОРОД", fieldText, 1, 15, 10, 1, 40));
         form_place_field(p, make_field("ФАМ", fieldText, 1, 20, 20, 1, 0));
         put_text(p, 4, 0, "Звонить:");
       },
       field_item(1, 0, "ФАМ", 0, 1, 20, 20, 1) + field_item(1, 40, "ГОРОД", 0, 1, 15, 10, 2) +
           text_item(4, 0, "Звонить:") + field_item(4, 10, "ТЕЛ", 1, 0, 9, 5, 3),
       word_le(35) + word_le(0), word_le(9) + word_le(0)},
      {"key fields only leave N.dat its header alone",
       [](FormPage* p) {
         // The record length adds up the lengths, 3 + 4 = 7, and not the screen lengths, which
         // would give 5.
         form_place_field(p, make_field("A", fieldText, 1, 3, 3, 0, 0));
         form_place_field(p, make_field("B", fieldText, 1, 4, 2, 0, 10));
       },
       field_item(0, 0, "A", 0, 1, 3, 3, 1) + field_item(0, 10, "B", 0, 1, 4, 2, 2), word_le(7) + word_le(0),
       raw({0, 0, 0, 0})},
  };
}

TEST_F(AddressForm, SavedPagesGiveTheirBytesAndLoadBackToTheSameBytes) {
  for (const SaveCase& c : saveCases()) {
    SCOPED_TRACE(c.what);
    // formNew refuses a form that already exists, so each case needs an empty directory.
    sandbox_drives();
    form_clear(&page, 1);
    c.build(&page);
    ASSERT_EQ(form_save("ADR", &page, formNew, nullptr), 0);
    // dir still holds the directory from SetUp, so the current one is read from TARVEL_DRIVES,
    // past its first two characters.
    std::string d = std::string(getenv("TARVEL_DRIVES")).substr(2);
    EXPECT_EQ(read_file(d + "/ADR.frm"), c.frm);
    EXPECT_EQ(read_file(d + "/ADR.inx"), c.inx);
    EXPECT_EQ(read_file(d + "/ADR.dat"), c.dat);

    FormPage back;
    ASSERT_EQ(form_load("ADR", &back, 1), 0);
    EXPECT_EQ(std::memcmp(back.text, page.text, sizeof page.text), 0);
    EXPECT_EQ(back.fields.size(), page.fields.size());
    EXPECT_EQ(bytes_of(form_bytes(&back)), c.frm);
    for (size_t i = 0; i < back.fields.size(); ++i) {
      EXPECT_EQ(back.fields[i].number, static_cast<int>(i) + 1);  // fresh numbers in file order
      EXPECT_STREQ(back.fields[i].mask, "*");
    }
    // Saving the loaded page over its own form must change nothing, which shows that loading loses
    // nothing the writer needs.
    ASSERT_EQ(form_save("ADR", &back, formChange, nullptr), 0);
    EXPECT_EQ(read_file(d + "/ADR.frm"), c.frm);
  }
}

// The last argument of form_load is the number the first field gets. The places 7 and 9 stored in
// the file have no say in it.
TEST_F(AddressForm, TheTransferNumbersFromZero) {
  write_file(dir + "/T.frm", field_item(0, 0, "A", 0, 1, 3, 3, 7) + field_item(1, 0, "B", 0, 0, 3, 3, 9));
  ASSERT_EQ(form_load("T", &page, 0), 0);
  ASSERT_EQ(page.fields.size(), 2u);
  EXPECT_EQ(page.fields[0].number, 0);
  EXPECT_EQ(page.fields[1].number, 1);
}

// Each of these makes a form unreadable; none may crash or overrun.
TEST_F(AddressForm, BrokenFormFilesAreRefused) {
  // A valid item that the cases spoil in one respect each, so a refusal can be put down to that
  // one change.
  std::string good = field_item(0, 0, "ФАМ", 0, 1, 20, 20, 1);
  auto withByte = [&](int at, int value) {
    std::string s = good;
    s[at] = static_cast<char>(value);
    return s;
  };
  auto withWord = [&](int at, int value) {
    std::string s = good;
    s.replace(at, 2, word_le(value));
    return s;
  };
  // The type, line, column and a two-byte size come before it. The name takes 15 bytes from here,
  // so the kind is at d + 15, the key flag at d + 17, the length at d + 19 and the screen length
  // at d + 21.
  const int d = 5;  // the descriptor's offset in the item
  // The column cases miss by one cell: a field of 20 cells at column 60, or a text of 10 at column
  // 70, would end in column 79. The number of 10 has both its lengths changed, so that its screen
  // length still agrees with its length.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a text item of length 80", raw({0, 0, 0}) + word_le(80) + std::string(80, 'x')},
      {"a text of length 0", raw({0, 0, 0}) + word_le(0)},
      {"a text running past column 78", raw({0, 0, 70}) + word_le(10) + std::string(10, 'x')},
      {"a line of 80", raw({0, 80, 0}) + word_le(1) + "x"},
      {"a column of 79", raw({0, 0, 79}) + word_le(1) + "x"},
      {"a text byte below 0x20", raw({0, 0, 0}) + word_le(2) + raw({'a', 0x15})},
      {"a field of 38 bytes", raw({1, 0, 0}) + word_le(38) + std::string(38, 'A')},
      {"an item cut in its head", good.substr(0, 3)},
      {"an item cut in its data", good.substr(0, 30)},
      {"a field running past column 78", withByte(2, 60)},
      {"a name without its NUL", good.substr(0, d) + std::string(15, 'A') + good.substr(d + 15)},
      {"an empty name", withByte(d, 0)},
      {"a blank in the name", withByte(d + 1, ' ')},
      {"a control byte in the name", withByte(d + 1, 0x15)},
      {"a kind of 2", withWord(d + 15, 2)},
      {"a key of 2", withWord(d + 17, 2)},
      {"a length of 0", withWord(d + 19, 0)},
      {"a length of 256", withWord(d + 19, 256)},
      {"a number of 10", withWord(d + 15, 1).replace(d + 19, 2, word_le(10)).replace(d + 21, 2, word_le(10))},
      {"a screen length of 0", withWord(d + 21, 0)},
      {"a screen length above the length", withWord(d + 21, 21)},
      {"two fields on the same cells", good + good},
      {"a text over a field", good + raw({0, 0, 5}) + word_le(1) + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir + "/BAD.frm", c.bytes);
    // Gives the page a field beforehand, so that the empty list below proves a refused load clears
    // what was there.
    page.fields.push_back(make_field("X", 0, 1, 1, 1, 0, 0));
    EXPECT_EQ(form_load("BAD", &page, 1), addrNotForm);
    EXPECT_TRUE(page.fields.empty());
    char m[200];
    addr_message(addrNotForm, m, sizeof m);
    EXPECT_EQ(utf8(m), "Входной файл не содержит описания формы");
  }
}

// Neither 7 nor 0xFF nor 2 is an item type. Each is passed over as a single byte, so the field
// right after the first two is still found, and the last one does no harm at the end of the file.
TEST_F(AddressForm, UnknownItemTypesAreSkippedByteByByte) {
  write_file(dir + "/A.frm", raw({7, 0xFF}) + field_item(0, 0, "ФАМ", 0, 1, 20, 20, 1) + raw({2}));
  ASSERT_EQ(form_load("A", &page, 1), 0);
  ASSERT_EQ(page.fields.size(), 1u);
  EXPECT_EQ(utf8(page.fields[0].name), "ФАМ");
}

TEST_F(AddressForm, AMillionItemsAreRefusedQuickly) {
  std::string item = raw({0, 5, 5}) + word_le(1) + "x";
  std::string big;
  for (int i = 0; i < 1000000; ++i) big += item;
  write_file(dir + "/BIG.frm", big);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(form_load("BIG", &page, 1), addrNotForm);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  write_file(dir + "/JUNK.frm", std::string(3000000, '\x07') + field_item(0, 0, "A", 0, 1, 3, 3, 1));
  EXPECT_EQ(form_load("JUNK", &page, 1), 0);
  EXPECT_EQ(page.fields.size(), 1u);
}

TEST_F(AddressForm, AMissingFormNamesItsFile) {
  EXPECT_EQ(form_load("NONE", &page, 1), addrOpenFailed);
  char m[200];
  // The code alone does not carry the file's name; the message takes it from the failed load just
  // before.
  addr_message(addrOpenFailed, m, sizeof m);
  EXPECT_EQ(utf8(m), "Ошибка при открытии файла: NONE.frm");
}

TEST_F(AddressForm, SavingRefusesWhatCannotBeAnArray) {
  EXPECT_EQ(form_save("ADR", &page, formNew, nullptr), addrNoField);
  form_place_field(&page, make_field("A", fieldText, 0, 3, 3, 0, 0));
  EXPECT_EQ(form_save("ADR", &page, formNew, nullptr), addrNoKeyField);
  // There is no ADR form yet, and still the missing key field is what gets reported: the page is
  // checked before the files are.
  EXPECT_EQ(form_save("ADR", &page, formChange, nullptr), addrNoKeyField);
  form_clear(&page, 1);
  for (int i = 0; i < 129; ++i) {  // 129 × 255 key bytes
    FormField f = make_field("K", fieldText, 1, 255, 1, i % 80, (i / 80) * 10);
    std::snprintf(f.name, sizeof f.name, "K%d", i);
    form_place_field(&page, f);
  }
  EXPECT_EQ(form_save("ADR", &page, formNew, nullptr), addrRecordTooLong);
  // None of the refusals so far may have left a file behind.
  EXPECT_TRUE(dir_names(dir).empty());

  form_clear(&page, 1);
  form_place_field(&page, make_field("A", fieldText, 1, 3, 3, 0, 0));
  // formChange needs a form that exists and formNew one that does not, so the same page fails
  // first one way and then the other, with a good save between them.
  EXPECT_EQ(form_save("ADR", &page, formChange, nullptr), addrOpenFailed);
  EXPECT_STREQ(addr_failed_file, "ADR.frm");
  ASSERT_EQ(form_save("ADR", &page, formNew, nullptr), 0);
  EXPECT_EQ(form_save("ADR", &page, formNew, nullptr), addrFormExists);
  char m[200];
  addr_message(addrNoField, m, sizeof m);
  EXPECT_EQ(m, cp866("В форм") + "e" + cp866(" нет ни одного поля!"));  // a Latin e, as the program has it
}

bool answer;
int asked;
// Stands in for the user: gives the answer set beforehand and counts how often it was asked.
bool askUser() {
  ++asked;
  return answer;
}

TEST_F(AddressForm, RecordsAreDestroyedOnlyWhenTheUserSaysSo) {
  form_place_field(&page, make_field("A", fieldText, 1, 3, 3, 0, 0));
  ASSERT_EQ(form_save("ADR", &page, formNew, nullptr), 0);
  asked = 0;
  ASSERT_EQ(form_save("ADR", &page, formChange, askUser), 0);
  EXPECT_EQ(asked, 0);  // headers only: nothing to lose
  // A header with record length 3 and count 1, then the one record. The count is what now makes
  // the save ask.
  std::string records = word_le(3) + word_le(1) + "abc";
  write_file(dir + "/ADR.inx", records);
  std::string frm = file("ADR.frm");
  // The new key field brings the record length to 3 + 5 = 8, so the last check can tell a
  // rewritten header from the old one.
  form_place_field(&page, make_field("B", fieldText, 1, 5, 3, 1, 0));
  answer = false;
  EXPECT_EQ(form_save("ADR", &page, formChange, askUser), addrCancelled);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(file("ADR.inx"), records);
  EXPECT_EQ(file("ADR.frm"), frm);
  answer = true;
  EXPECT_EQ(form_save("ADR", &page, formChange, askUser), 0);
  EXPECT_EQ(file("ADR.inx"), word_le(8) + word_le(0));
}

// Every step of the replacement failing leaves the three old files as they were.
TEST_F(AddressForm, AFailedSaveLeavesTheOldFilesByteForByte) {
  form_place_field(&page, make_field("A", fieldText, 1, 3, 3, 0, 0));
  form_place_field(&page, make_field("B", fieldText, 0, 3, 3, 1, 0));
  ASSERT_EQ(form_save("ADR", &page, formNew, nullptr), 0);
  std::string inx = word_le(3) + word_le(1) + "abc", dat = word_le(3) + word_le(1) + "def";
  write_file(dir + "/ADR.inx", inx);
  write_file(dir + "/ADR.dat", dat);
  std::string frm = file("ADR.frm");
  // With this field a save that got through would change N.frm and the record length in N.inx, so
  // equal bytes below prove that nothing was replaced.
  form_place_field(&page, make_field("C", fieldText, 1, 9, 3, 2, 0));
  struct Fault {
    const char* what;
    void (*set)(int);
    int result;
  } faults[] = {
      {"write", dos_fail_writes_on_drive, addrWriteFailed},
      {"create", dos_fail_creates_on_drive, addrWriteFailed},
      {"sync", dos_fail_syncs_on_drive, addrWriteFailed},
      {"rename", dos_fail_renames_on_drive, addrWriteFailed},
      {"directory sync", dos_fail_directory_syncs_on_drive, addrWriteFailed},
      {"close", dos_fail_closes_on_drive, addrWriteFailed},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    // Drives count from A as 0, so 2 is C; -1 turns the fault off again before the files are read.
    f.set(2);
    EXPECT_EQ(form_save("ADR", &page, formChange, nullptr), f.result);
    f.set(-1);
    EXPECT_EQ(file("ADR.frm"), frm);
    EXPECT_EQ(file("ADR.inx"), inx);
    EXPECT_EQ(file("ADR.dat"), dat);
    // No temporary file may stay behind either.
    EXPECT_EQ(dir_names(dir), (std::vector<std::string>{"ADR.dat", "ADR.frm", "ADR.inx"}));
  }
  char m[200];
  addr_message(addrWriteFailed, m, sizeof m);
  EXPECT_EQ(utf8(m), "Ошибка при записи на диск!");
}

TEST_F(AddressForm, AFullDiskLeavesTheOldFiles) {
  FormPage big;
  form_clear(&big, 1);
  // Six columns, 0 to 60, on each of 80 lines make 480 fields. At 44 bytes each the form needs
  // over 21000 bytes, far above the limit of 2000 set below.
  for (int line = 0; line < 80; ++line)
    for (int col = 0; col + 10 <= 79; col += 12) {
      FormField f = make_field("N", fieldText, 1, 5, 5, line, col);
      std::snprintf(f.name, sizeof f.name, "N%d_%d", line, col);
      // Name and screen length add up to 9: "N0_0" gets 5, which just fits the length of 5, and
      // "N79_60" gets 3.
      f.screenLen = 9 - static_cast<int>(std::strlen(f.name)) > 0 ? 9 - static_cast<int>(std::strlen(f.name)) : 1;
      form_place_field(&big, f);
    }
  form_place_field(&page, make_field("A", fieldText, 1, 3, 3, 0, 0));
  ASSERT_EQ(form_save("ADR", &page, formNew, nullptr), 0);
  std::string frm = file("ADR.frm");
  // The size limit holds for the whole process, and a lowered hard limit cannot be raised again
  // without privilege, so only a child gets it.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    rlimit limit{2000, 2000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    dos_init();
    // _exit skips the exit handlers and buffered output copied from the parent. Code 10 means the
    // limit could not be set, 11 that the save gave another result.
    _exit(form_save("ADR", &big, formChange, nullptr) == addrWriteFailed ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A write past the limit raises SIGXFSZ, which by default ends the process; a child ended that
  // way fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(file("ADR.frm"), frm);
  EXPECT_EQ(dir_names(dir), (std::vector<std::string>{"ADR.dat", "ADR.frm", "ADR.inx"}));
}

TEST_F(AddressForm, SavingKeepsTheOldFilesModes) {
  form_place_field(&page, make_field("A", fieldText, 1, 3, 3, 0, 0));
  ASSERT_EQ(form_save("ADR", &page, formNew, nullptr), 0);
  // The two modes differ from each other, so mixing them up would show as well as falling back to
  // a default.
  chmod((dir + "/ADR.frm").c_str(), 0640);
  chmod((dir + "/ADR.inx").c_str(), 0604);
  ASSERT_EQ(form_save("ADR", &page, formChange, nullptr), 0);
  struct stat st;
  ASSERT_EQ(stat((dir + "/ADR.frm").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_EQ(stat((dir + "/ADR.inx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
}

}  // namespace
