// The transfer between arrays: fixture arrays, the user's answers, and the
// output files' bytes; every refusal leaves the output as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "addr/addr.h"
#include "lib/dos.h"
#include "lib/screen.h"
#include "tests/addr/address_fixture.h"

namespace {

std::vector<std::string> messages;

struct Rec {
  std::vector<std::string> values;
};

class DataTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(start_on_adr(&dir), 0);
    messages.clear();
    addrMessageWatch = [](const char* t) { messages.push_back(utf8(t)); };
  }
  void TearDown() override { addrMessageWatch = nullptr; }

 public:
  // An array of the fields (one per line) and records.
  void makeArray(const char* name, const std::vector<FormField>& fields, const std::vector<Rec>& records) {
    // The form is saved and loaded back before the array is opened, so the records are written
    // through the form as it stands on disk.
    FormPage p;
    form_clear(&p, 1);
    for (const FormField& f : fields) form_place_field(&p, f);
    ASSERT_EQ(form_save(name, &p, formNew, nullptr), 0);
    ASSERT_EQ(form_load(name, &p, 1), 0);
    AddressArray a;
    ASSERT_EQ(array_open(&a, name, &p, arrayWrite), 0);
    for (const Rec& r : records) {
      // Values go to fields by position, so a record must list them in the order of the form's
      // fields.
      for (size_t i = 0; i < r.values.size(); ++i) set_value(&p, static_cast<int>(i), r.values[i]);
      ASSERT_EQ(rec_append(&a, &p), 0);
    }
    ASSERT_EQ(array_close(&a), 0);
  }
  void run(const std::string& script) {
    keys(script);
    // transfer() takes its answers from the queued keys: the input name, the output name, then a
    // question about an output that already has records, and a last question before the copy.
    transfer();
  }

 protected:
  std::string file(const std::string& n) { return read_file(dir + "/" + n); }
  std::string dir;
};

std::string value(const std::string& utf8Text, int length) {
  std::string v = cp866(utf8Text);
  // resize both pads and cuts: a short text gets zeros up to the field length, and an empty one
  // becomes a field of zeros alone.
  v.resize(length, '\0');
  return v;
}

void inputArray(DataTransfer* t) {
  // The first name is exactly 30 letters and signs long, so it fills its key field with no NUL and
  // shows what happens when the output field is shorter.
  t->makeArray("ADR",
               {make_field("ФАМ", fieldText, 1, 30, 20, 0, 0), make_field("ГОРОД", fieldText, 0, 10, 10, 1, 0),
                make_field("ТЕЛ", fieldText, 0, 7, 7, 2, 0)},
               {{{"Константинопольский-Великий-01", "Москва", "12-34"}}, {{"Петров", "Тверь", "5"}}});
}

TEST_F(DataTransfer, ValuesGoByNameIntoAnotherForm) {
  inputArray(this);
  // Fields in another order, a key of its own, a shorter ФАМ, a number ТЕЛ and an extra field.
  makeArray("ADR2",
            {make_field("ГОРОД", fieldText, 1, 10, 10, 0, 0), make_field("ФАМ", fieldText, 0, 20, 20, 1, 0),
             make_field("ТЕЛ", fieldNumber, 0, 7, 7, 2, 0), make_field("ИНДЕКС", fieldNumber, 0, 6, 6, 3, 0)},
            {});
  std::string input = file("ADR.inx") + file("ADR.dat");
  // One "Д" is enough here: ADR2 has no records, so the question about a full output is not asked.
  run("Enter \"ADR2\" Enter \"Д\"");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(file("ADR2.inx"), word_le(10) + word_le(2) + value("Москва", 10) + value("Тверь", 10));
  // The data part is 20 + 7 + 6 = 33 bytes. The name is cut from 30 bytes to 20, "12-34" is copied
  // unchanged although its field is a number there, and the field without a source stays zero.
  EXPECT_EQ(file("ADR2.dat"), word_le(33) + word_le(2) + value("Константинопольский-", 20) + value("12-34", 7) +
                                  value("", 6) + value("Петров", 20) + value("5", 7) + value("", 6));
  EXPECT_EQ(file("ADR.inx") + file("ADR.dat"), input);
  EXPECT_EQ(dir_names(dir),
            (std::vector<std::string>{"ADR.dat", "ADR.frm", "ADR.inx", "ADR2.dat", "ADR2.frm", "ADR2.inx"}));
  EXPECT_EQ(screen_span(6, 2, 45), "Пересылка данных будет выполняться по полям: ");
  // The common fields are listed in the order of the output form, 18 columns apart. The fourth
  // place is blank because its field has no partner in the input.
  EXPECT_EQ(screen_span(8, 2, 5), "ГОРОД");
  EXPECT_EQ(screen_span(8, 20, 3), "ФАМ");
  EXPECT_EQ(screen_span(8, 38, 3), "ТЕЛ");
  EXPECT_EQ(screen_span(8, 56, 6), "      ");
}

TEST_F(DataTransfer, RefusalsLeaveTheOutputAsItWas) {
  inputArray(this);
  makeArray("ADR2", {make_field("ФАМ", fieldText, 1, 5, 5, 0, 0)}, {{{"old"}}});
  makeArray("ADR3", {make_field("ДРУГОЕ", fieldText, 1, 5, 5, 0, 0)}, {{{"old"}}});
  // Both outputs are kept as they were before the cases, and each case is compared with these
  // copies, so damage by one case cannot pass as the starting state of the next.
  std::string two = file("ADR2.inx") + file("ADR2.dat"), three = file("ADR3.inx") + file("ADR3.dat");
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> messages;
  } cases[] = {
      {"\"Нет\" to a full output", "Enter \"ADR2\" Enter \"Н\"", {}},
      {"\"Да\", then no common fields", "Enter \"ADR3\" Enter \"Д\" Space", {"Данные формы не имеют общие поля!"}},
      {"\"Нет\" at the last question", "Enter \"ADR2\" Enter \"Д\" \"Н\"", {}},
      {"Escape at the output name", "Enter Esc", {}},
      {"a missing output", "Enter \"NONE\" Enter Space", {"Ошибка при открытии файла: NONE.frm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    run(c.script);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(file("ADR2.inx") + file("ADR2.dat"), two);
    EXPECT_EQ(file("ADR3.inx") + file("ADR3.dat"), three);
  }
  // Nothing stays open or locked: the output can be written now.
  FormPage p;
  ASSERT_EQ(form_load("ADR2", &p, 1), 0);
  AddressArray a;
  EXPECT_EQ(array_open(&a, "ADR2", &p, arrayWrite), 0);
  array_close(&a);
  // The form of ADR2 has a key of 5 bytes and ADR one of 30, hence the damage code; a lock still
  // held would have given addrOpenFailed.
  EXPECT_EQ(array_open(&a, "ADR", &p, arrayWrite), addrDamaged);  // another form, but not locked
}

TEST_F(DataTransfer, TheSameArrayUnderAnotherNameIsRefused) {
  inputArray(this);
  for (const char* ext : {"frm", "inx", "dat"})
    ASSERT_EQ(symlink((dir + "/ADR." + ext).c_str(), (dir + "/LINK." + ext).c_str()), 0);
  // Only N.dat is shared here, while the form and N.inx are separate copies, so the match has to
  // be found from the data file itself and not from names or from N.inx.
  ASSERT_EQ(link((dir + "/ADR.dat").c_str(), (dir + "/HARD.dat").c_str()), 0);
  write_file(dir + "/HARD.frm", file("ADR.frm"));
  write_file(dir + "/HARD.inx", file("ADR.inx"));
  std::string input = file("ADR.inx") + file("ADR.dat");
  for (const char* name : {"adr", ".\\\\ADR", "LINK", "HARD"}) {
    SCOPED_TRACE(name);
    messages.clear();
    run(std::string("Enter Del Del Del \"") + name + "\" Enter Space");
    EXPECT_EQ(messages, std::vector<std::string>{"Входная и выходная формы имеют одно и то же имя!"});
    EXPECT_EQ(file("ADR.inx") + file("ADR.dat"), input);
  }
}

TEST_F(DataTransfer, AnUnreadableInputFormIsRefused) {
  write_file(dir + "/ADR.frm", raw({0, 0, 0}) + word_le(80) + std::string(80, 'x'));
  // The refusal comes right after the input name: the script has no output name, just the key that
  // dismisses the message.
  run("Enter Space");
  EXPECT_EQ(messages, std::vector<std::string>{"Входной файл не содержит описания формы"});
}

TEST_F(DataTransfer, AnInputShorterThanItsCountIsRefused) {
  inputArray(this);
  makeArray("ADR2", {make_field("ФАМ", fieldText, 1, 5, 5, 0, 0)}, {{{"old"}}});
  std::string inx = file("ADR.inx");
  // Two records of 30 bytes and the header make 64 bytes; with 63 the second record is incomplete,
  // and the input is refused before an output name is asked for.
  write_file(dir + "/ADR.inx", inx.substr(0, inx.size() - 1));
  std::string two = file("ADR2.inx");
  run("Enter Space");
  EXPECT_EQ(messages, std::vector<std::string>{"Данные испорчены!"});
  EXPECT_EQ(file("ADR2.inx"), two);
}

TEST_F(DataTransfer, AFullDiskDuringTheCopyLeavesTheOldOutput) {
  std::vector<Rec> many;
  for (int i = 0; i < 2000; ++i) many.push_back({{"value-" + std::to_string(i), "city", "1"}});
  makeArray("ADR",
            {make_field("ФАМ", fieldText, 1, 30, 20, 0, 0), make_field("ГОРОД", fieldText, 0, 10, 10, 1, 0),
             make_field("ТЕЛ", fieldText, 0, 7, 7, 2, 0)},
            many);
  makeArray("ADR2", {make_field("ФАМ", fieldText, 1, 30, 5, 0, 0)}, {{{"old"}}});
  std::string two = file("ADR2.inx") + file("ADR2.dat");
  // The size limit is set in a child because it applies to the whole process, and a lowered hard
  // limit cannot be raised again without privileges.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The copy needs 4 + 2000 * 30 = 60004 bytes in N.inx, so a limit of 20000 stops it about a
    // third of the way through.
    rlimit limit{20000, 20000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    dos_init();
    keys("Enter \"ADR2\" Enter \"Д\" \"Д\" Space");
    transfer();
    _exit(messages == std::vector<std::string>{"Ошибка при записи на диск!"} ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. A normal exit shows
  // that the failure came back as a write error and was reported.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(file("ADR2.inx") + file("ADR2.dat"), two);
  // Two arrays of three files each make the six names.
  EXPECT_EQ(dir_names(dir).size(), 6u);  // no work file left
}

TEST_F(DataTransfer, SixtyCommonFieldsStayWithinTheScreen) {
  std::vector<FormField> fields;
  for (int i = 0; i < 60; ++i) {
    // Ten fields to a line at steps of 7 columns put the last one at column 63, so all sixty fit
    // on six lines.
    FormField f = make_field("F", fieldText, 1, 1, 1, i / 10, (i % 10) * 7);
    std::snprintf(f.name, sizeof f.name, "F%02d", i);
    fields.push_back(f);
  }
  makeArray("ADR", fields, {});
  makeArray("ADR2", fields, {});
  run("Enter \"ADR2\" Enter \"Н\"");
  EXPECT_EQ(screen_span(8, 2, 3), "F00");
  // Rows 8 to 21 hold 14 * 4 = 56 names, so F55 takes the last place and the remaining four are
  // not shown. Row 22 must keep its frame.
  EXPECT_EQ(screen_span(21, 56, 3), "F55");
  EXPECT_EQ(screen_span(22, 0, 3), "╠══");
  EXPECT_EQ(screen_span(22, 2, 3), "═══");
}

}  // namespace
