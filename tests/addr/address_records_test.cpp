// The records of N.inx and N.dat: values round trip, writes land at their
// offsets, headers are checked before they are trusted, the count is on disk
// after every append, and one writer at a time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "addr/address_records.h"
#include "lib/dos.h"
#include "tests/addr/address_fixture.h"

namespace {

class AddressRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_reset();
    dir = sandbox_drives();
    form_clear(&page, 1);
  }
  // Runs even after a failed ASSERT, so write failures switched on by one test cannot reach the
  // next.
  void TearDown() override { dos_fail_writes_on_drive(-1); }
  // A form of the given fields saved as ADR, loaded back for data work.
  void makeArray(const std::vector<FormField>& fields) {
    // Saving with formNew also creates N.inx and N.dat with a count of 0, which the tests rely on:
    // array_open does not create them.
    form_clear(&page, 1);
    for (const FormField& f : fields) form_place_field(&page, f);
    ASSERT_EQ(form_save("ADR", &page, formNew, nullptr), 0);
    ASSERT_EQ(form_load("ADR", &page, 1), 0);
  }
  std::string file(const std::string& n) { return read_file(dir + "/" + n); }
  std::string dir;
  FormPage page;
  AddressArray a;
};

TEST_F(AddressRecords, ValuesRoundTripInFieldOrder) {
  struct Case {
    const char* what;
    std::vector<FormField> fields;
    std::vector<std::string> values;
    std::string inx, dat;  // the record parts after the headers
  } cases[] = {
      {"a value of exactly its length has no NUL",
       {make_field("A", fieldText, 1, 3, 3, 0, 0), make_field("B", fieldText, 0, 2, 2, 1, 0)},
       {"abc", "de"}, "abc", "de"},
      {"a shorter value ends in NUL and zeros",
       {make_field("A", fieldText, 1, 5, 5, 0, 0), make_field("B", fieldNumber, 0, 4, 4, 1, 0)},
       {"ab", "7"}, raw({'a', 'b', 0, 0, 0}), raw({'7', 0, 0, 0})},
      {"key and data fields interleaved",
       {make_field("K1", fieldText, 1, 2, 2, 0, 0), make_field("D1", fieldText, 0, 2, 2, 0, 10),
        make_field("K2", fieldText, 1, 2, 2, 0, 20), make_field("D2", fieldText, 0, 2, 2, 0, 30)},
       {"k1", "d1", "k2", "d2"}, "k1k2", "d1d2"},
      {"all key fields", {make_field("A", fieldText, 1, 2, 2, 0, 0), make_field("B", fieldText, 1, 3, 3, 0, 10)},
       {"Ив", "Пет"}, cp866("ИвПет"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox_drives();
    // Each case gets a new sandbox, so dir has to follow it or file() would read the directory
    // made in SetUp. The path is the variable's value without its first two characters.
    dir = std::string(getenv("TARVEL_DRIVES")).substr(2);
    makeArray(c.fields);
    ASSERT_EQ(array_open(&a, "ADR", &page, arrayWrite), 0);
    for (size_t i = 0; i < c.values.size(); ++i) set_value(&page, static_cast<int>(i), c.values[i]);
    ASSERT_EQ(rec_append(&a, &page), 0);
    ASSERT_EQ(array_close(&a), 0);
    int keyLen = form_key_length(&page), dataLen = form_data_length(&page);
    EXPECT_EQ(file("ADR.inx"), word_le(keyLen) + word_le(1) + c.inx);
    // With no data fields the record length is 0 and N.dat keeps a count of 0 although N.inx
    // counts one record, as in the last case.
    EXPECT_EQ(file("ADR.dat"), word_le(dataLen) + word_le(dataLen ? 1 : 0) + c.dat);

    // The buffers are filled with no NUL in them, so rec_read has to end each value itself. A
    // value as long as its field, such as "abc" in 3 bytes, has no NUL on disk to copy.
    for (FormField& f : page.fields) std::memset(f.value, 'x', sizeof f.value);
    ASSERT_EQ(array_open(&a, "ADR", &page, arrayRead), 0);
    EXPECT_EQ(a.count, 1);
    ASSERT_EQ(rec_read(&a, &page), 0);
    // One record was counted, so a single read must bring the array to its end.
    EXPECT_TRUE(rec_at_end(&a));
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(utf8(page.fields[i].value), c.values[i]);
    array_close(&a);
  }
}

TEST_F(AddressRecords, ACorrectionIsWrittenInPlace) {
  makeArray({make_field("A", fieldText, 1, 3, 3, 0, 0), make_field("B", fieldText, 0, 2, 2, 1, 0)});
  ASSERT_EQ(array_open(&a, "ADR", &page, arrayWrite), 0);
  const char* values[3][2] = {{"aa1", "b1"}, {"aa2", "b2"}, {"aa3", "b3"}};
  for (auto& v : values) {
    set_value(&page, 0, v[0]);
    set_value(&page, 1, v[1]);
    ASSERT_EQ(rec_append(&a, &page), 0);
  }
  // The files are compared while the array is still open: each append has already put its record
  // and the new count on disk.
  EXPECT_EQ(file("ADR.inx"), word_le(3) + word_le(3) + "aa1aa2aa3");
  EXPECT_EQ(file("ADR.dat"), word_le(2) + word_le(3) + "b1b2b3");
  // Records are numbered from 0. With 4 bytes of header, record 1 starts at 4 + 3 = 7 in N.inx and
  // at 4 + 2 = 6 in N.dat.
  rec_seek(&a, 1);
  set_value(&page, 0, "X");
  set_value(&page, 1, "Y");
  ASSERT_EQ(rec_write(&a, &page), 0);
  ASSERT_EQ(array_close(&a), 0);
  // The shorter value is padded with zeros over the whole field, so nothing of "aa2" remains, and
  // the count stays 3.
  EXPECT_EQ(file("ADR.inx"), word_le(3) + word_le(3) + "aa1" + raw({'X', 0, 0}) + "aa3");
  EXPECT_EQ(file("ADR.dat"), word_le(2) + word_le(3) + "b1" + raw({'Y', 0}) + "b3");
}

TEST_F(AddressRecords, DamagedHeadersAreRefusedWithNothingWritten) {
  makeArray({make_field("A", fieldText, 1, 3, 3, 0, 0), make_field("B", fieldText, 0, 2, 2, 1, 0)});
  // The form has a key of 3 bytes and data of 2, and each case breaks one rule against it. A count
  // of 2, for example, needs 4 + 2 * 3 = 10 bytes in N.inx, but "abc" makes only 7.
  struct Case {
    const char* what;
    std::string inx, dat;
  } cases[] = {
      {"a key length one off", word_le(4) + word_le(1) + "abc", word_le(2) + word_le(1) + "de"},
      {"a data length one off", word_le(3) + word_le(1) + "abc", word_le(1) + word_le(1) + "de"},
      {"a negative count", word_le(3) + word_le(-1) + "abc", word_le(2) + word_le(1) + "de"},
      {"a count beyond N.inx", word_le(3) + word_le(2) + "abc", word_le(2) + word_le(2) + "dede"},
      {"a count beyond N.dat", word_le(3) + word_le(2) + "abcabc", word_le(2) + word_le(2) + "de"},
      {"a header of 3 bytes", raw({3, 0, 1}), word_le(2) + word_le(0)},
      {"an empty N.dat", word_le(3) + word_le(0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir + "/ADR.inx", c.inx);
    write_file(dir + "/ADR.dat", c.dat);
    EXPECT_EQ(array_open(&a, "ADR", &page, arrayWrite), addrDamaged);
    // After a refusal the handle is -1, so there is no open file left to close.
    EXPECT_EQ(a.inx, -1);
    EXPECT_EQ(file("ADR.inx"), c.inx);
    EXPECT_EQ(file("ADR.dat"), c.dat);
  }
  char m[100];
  addr_message(addrDamaged, m, sizeof m);
  EXPECT_EQ(utf8(m), "Данные испорчены!");
}

TEST_F(AddressRecords, NDatCountOneOffIsAcceptedAndRepaired) {
  makeArray({make_field("A", fieldText, 1, 3, 3, 0, 0), make_field("B", fieldText, 0, 2, 2, 1, 0)});
  write_file(dir + "/ADR.inx", word_le(3) + word_le(1) + "abc");
  write_file(dir + "/ADR.dat", word_le(2) + word_le(2) + "de");
  ASSERT_EQ(array_open(&a, "ADR", &page, arrayWrite), 0);
  // The count of N.inx is the one used. N.dat claims 2 records but holds the bytes of one, which
  // is enough for a count of 1.
  EXPECT_EQ(a.count, 1);
  // hdr_write puts the count in memory into the headers, which turns the 2 in N.dat into 1.
  ASSERT_EQ(hdr_write(&a), 0);
  EXPECT_EQ(file("ADR.dat"), word_le(2) + word_le(1) + "de");
  array_close(&a);
}

TEST_F(AddressRecords, MissingFilesAreNamedAndNeverCreated) {
  makeArray({make_field("A", fieldText, 1, 3, 3, 0, 0)});
  unlink((dir + "/ADR.dat").c_str());
  EXPECT_EQ(array_open(&a, "ADR", &page, arrayWrite), addrOpenFailed);
  // N.inx is still there at this point, so N.dat is the file named; once both are gone, N.inx is
  // named.
  EXPECT_STREQ(addr_failed_file, "ADR.dat");
  unlink((dir + "/ADR.inx").c_str());
  EXPECT_EQ(array_open(&a, "ADR", &page, arrayRead), addrOpenFailed);
  EXPECT_STREQ(addr_failed_file, "ADR.inx");
  EXPECT_EQ(dir_names(dir), std::vector<std::string>{"ADR.frm"});
}

TEST_F(AddressRecords, TheAppendIsRefusedAt32767Records) {
  makeArray({make_field("A", fieldText, 1, 1, 1, 0, 0)});
  // 32767 is the largest count a signed 16-bit header word can hold; one more would read back as
  // negative and be refused as damage. One-byte keys keep the file at 32771 bytes, and with no
  // data fields N.dat needs only its header.
  std::string full = word_le(1) + word_le(32767) + std::string(32767, 'x');
  write_file(dir + "/ADR.inx", full);
  ASSERT_EQ(array_open(&a, "ADR", &page, arrayWrite), 0);
  set_value(&page, 0, "y");
  EXPECT_EQ(rec_append(&a, &page), addrWriteFailed);
  EXPECT_EQ(a.count, 32767);
  array_close(&a);
  EXPECT_EQ(file("ADR.inx"), full);
}

TEST_F(AddressRecords, AFailedAppendLeavesTheCount) {
  makeArray({make_field("A", fieldText, 1, 2, 2, 0, 0)});
  ASSERT_EQ(array_open(&a, "ADR", &page, arrayWrite), 0);
  set_value(&page, 0, "ab");
  ASSERT_EQ(rec_append(&a, &page), 0);
  dos_fail_writes_on_drive(2);
  EXPECT_EQ(rec_append(&a, &page), addrWriteFailed);
  // Writes work again before the array is closed, so the file compared below has been through a
  // normal close. It must hold the first record alone.
  dos_fail_writes_on_drive(-1);
  EXPECT_EQ(a.count, 1);
  array_close(&a);
  EXPECT_EQ(file("ADR.inx"), word_le(2) + word_le(1) + "ab");
}

TEST_F(AddressRecords, AKilledProgramLeavesEveryAppendedRecord) {
  makeArray({make_field("A", fieldText, 1, 2, 2, 0, 0), make_field("B", fieldText, 0, 1, 1, 1, 0)});
  // The writer is a child process because it has to die without any cleanup while the test goes on
  // to look at the files.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    AddressArray w;
    if (array_open(&w, "ADR", &page, arrayWrite) != 0) _exit(1);
    const char* v[3] = {"a1", "a2", "a3"};
    for (const char* s : v) {
      set_value(&page, 0, s);
      set_value(&page, 1, "z");
      if (rec_append(&w, &page) != 0) _exit(2);
    }
    // SIGKILL cannot be caught, so no destructor runs and nothing buffered in the process is
    // flushed. What the parent finds was handed to the system by rec_append itself.
    kill(getpid(), SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child that left through _exit, with code 1 for a failed open or 2 for a failed append, did
  // not end by a signal and fails here.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(array_open(&a, "ADR", &page, arrayRead), 0);
  EXPECT_EQ(a.count, 3);
  rec_seek(&a, 2);
  ASSERT_EQ(rec_read(&a, &page), 0);
  EXPECT_STREQ(page.fields[0].value, "a3");
  array_close(&a);
}

TEST_F(AddressRecords, OneWriterAtATime) {
  makeArray({make_field("A", fieldText, 1, 2, 2, 0, 0)});
  // One pipe each way keeps the processes in step: the child reports its open, then waits for a
  // byte, so it holds the lock during all the checks made by the parent.
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    AddressArray w;
    char c = array_open(&w, "ADR", &page, arrayWrite) == 0 ? 'y' : 'n';
    if (write(fromChild[1], &c, 1) != 1) _exit(1);
    if (read(toChild[0], &c, 1) != 1) _exit(1);
    _exit(0);  // the lock goes with the process
  }
  char c = 0;
  ASSERT_EQ(read(fromChild[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  // A lock held elsewhere gives the same result as a file that cannot be opened, with N.inx as the
  // file named.
  EXPECT_EQ(array_open(&a, "ADR", &page, arrayWrite), addrOpenFailed);
  EXPECT_STREQ(addr_failed_file, "ADR.inx");
  EXPECT_EQ(array_open(&a, "ADR", &page, arrayRead), addrOpenFailed);  // no reading beside a writer
  EXPECT_EQ(form_save("ADR", &page, formChange, nullptr), addrOpenFailed);
  ASSERT_EQ(write(toChild[1], "x", 1), 1);
  int status;
  // The lock ends with the child, so the parent must wait for its exit; opening straight after the
  // write to the pipe could still be refused.
  waitpid(pid, &status, 0);
  EXPECT_EQ(array_open(&a, "ADR", &page, arrayWrite), 0);
  array_close(&a);
  // Readers share.
  AddressArray r1, r2;
  ASSERT_EQ(array_open(&r1, "ADR", &page, arrayRead), 0);
  EXPECT_EQ(array_open(&r2, "ADR", &page, arrayRead), 0);
  array_close(&r2);
  array_close(&r1);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
}

}  // namespace
