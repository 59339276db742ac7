// Data maintenance driven by keys: the screen after each command and the
// bytes of N.inx and N.dat after each change.
#include <gtest/gtest.h>
#include <unistd.h>

#include "addr/addr.h"
#include "lib/dos.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "tests/addr/address_fixture.h"

namespace {

std::vector<std::string> shots;
std::vector<std::string> messages;
// Index of the shot at which reads start to fail; -1 never equals a number of shots, so it means
// no failure.
int failReadsAtShot = -1;

class DataMaintenance : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(start_on_adr(&dir), 0);
    shots.clear();
    messages.clear();
    failReadsAtShot = -1;
    // The hook runs when a command key is awaited, but not for keys typed into a record, a
    // question or a message. shots[0] is therefore the first screen, and shots[n] the screen after
    // n commands.
    addrKeyWatch = [] {
      // The failure is switched on before the shot is stored, so it first touches the command
      // given at that prompt.
      if (static_cast<int>(shots.size()) == failReadsAtShot) dos_fail_reads_on_drive(2);
      shots.push_back(screen_text());
    };
    addrMessageWatch = [](const char* t) { messages.push_back(utf8(t)); };
    // ФАМ (key, 10) on line 0, ГОРОД (8) on line 1, ТЕЛ (number, 5) on line 2.
    form_clear(&page, 1);
    // The key is 10 bytes and the data 8 + 5 = 13, the two lengths at the head of the files in
    // every comparison below.
    form_place_field(&page, make_field("ФАМ", fieldText, 1, 10, 10, 0, 0));
    form_place_field(&page, make_field("ГОРОД", fieldText, 0, 8, 8, 1, 0));
    form_place_field(&page, make_field("ТЕЛ", fieldNumber, 0, 5, 5, 2, 0));
    ASSERT_EQ(form_save("ADR", &page, formNew, nullptr), 0);
    ASSERT_EQ(form_load("ADR", &page, 1), 0);
  }
  void TearDown() override {
    addrKeyWatch = nullptr;
    addrMessageWatch = nullptr;
    dos_fail_writes_on_drive(-1);
    dos_fail_reads_on_drive(-1);
  }
  void add(const std::string& fam, const std::string& city, const std::string& tel) {
    AddressArray a;
    // The array is opened and closed for each record, because one still open for writing would
    // lock maintain() out.
    ASSERT_EQ(array_open(&a, "ADR", &page, arrayWrite), 0);
    set_value(&page, 0, fam);
    set_value(&page, 1, city);
    set_value(&page, 2, tel);
    ASSERT_EQ(rec_append(&a, &page), 0);
    ASSERT_EQ(array_close(&a), 0);
  }
  void run(const std::string& script) {
    // The keys are queued before maintain() starts, so a script must also hold the answers to
    // questions, the key that dismisses each message and the Esc that leaves.
    keys(script);
    maintain();
  }
  std::string file(const std::string& n) { return read_file(dir + "/" + n); }
  // The key part of a record: ФАМ's 10 bytes.
  std::string key(const std::string& fam) {
    std::string v = cp866(fam);
    v.resize(10, '\0');
    return v;
  }
  std::string data(const std::string& city, const std::string& tel) {
    // Each Cyrillic letter is one byte in cp866, so "Москва" takes 6 bytes and 2 zeros, and "123"
    // is followed by 2 more.
    std::string c = cp866(city), t = tel;
    c.resize(8, '\0');
    t.resize(5, '\0');
    return c + t;
  }
  std::string dir;
  FormPage page;
};

std::string rowOf(const std::string& s, int r) {
  size_t at = 0;
  // The row must exist: after the last newline find gives npos, npos + 1 is 0, and the walk would
  // start again at the top.
  for (int i = 0; i < r; ++i) at = s.find('\n', at) + 1;
  return s.substr(at, s.find('\n', at) - at);
}

std::string padded(const std::string& utf8Text) {
  int glyphs = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. "ТЕЛ:123" is 10
  // bytes but 7 glyphs, so it gets 73 spaces. The text must not exceed 80 glyphs.
  for (unsigned char c : utf8Text) glyphs += (c & 0xC0) != 0x80;
  return utf8Text + std::string(80 - glyphs, ' ');
}

TEST_F(DataMaintenance, AnEmptyArrayShowsThePlaceholder) {
  int bells = bell_count;
  run("PgDn Space F3 Del Esc");
  // Five keys give four shots, because Space only dismisses the message after PgDn.
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(rowOf(shots[0], 0), padded("ФАМ:$$$$$$$$$$"));
  EXPECT_EQ(rowOf(shots[0], 1), padded("ГОРОД:$$$$$$$$"));
  EXPECT_EQ(rowOf(shots[0], 2), padded("ТЕЛ:$$$$$"));
  EXPECT_EQ(rowOf(shots[0], 19).find("*** Введите команду ***─"), 0u);
  EXPECT_EQ(rowOf(shots[0], 20), padded("Для позиционирования на запись в файле используйте клавиши:"));
  EXPECT_EQ(rowOf(shots[0], 24), padded("КЛЧВыход ↑,↓, Упр /PgUp, Упр /PgDn - Просмотр записи"));
  EXPECT_EQ(messages, std::vector<std::string>{"Эта запись последняя!"});
  EXPECT_EQ(bell_count - bells, 3);  // the message, F3 and Del
  EXPECT_EQ(file("ADR.inx"), word_le(10) + word_le(0));
  EXPECT_EQ(file("ADR.dat"), word_le(13) + word_le(0));
}

TEST_F(DataMaintenance, DeletingTheFirstOfThreeMovesTheLastIntoItsPlace) {
  add("Иванов", "Москва", "123");
  add("Петров", "Тверь", "456");
  add("Сидоров", "Клин", "789");
  int bells = bell_count;
  run("Del \"Д\" F3 Del PgUp Space PgDn Esc");
  // The last record is copied over the first and the count drops from 3 to 2, but the file is not
  // shortened: the old bytes of the third record remain beyond the count.
  EXPECT_EQ(file("ADR.inx"), word_le(10) + word_le(2) + key("Сидоров") + key("Петров") + key("Сидоров"));
  EXPECT_EQ(file("ADR.dat"), word_le(13) + word_le(2) + data("Клин", "789") + data("Тверь", "456") +
                                 data("Клин", "789"));
  EXPECT_EQ(rowOf(shots[1], 0), padded("ФАМ:$$$$$$$$$$"));  // the placeholder
  EXPECT_EQ(bell_count - bells, 3);                        // F3, Del and the message's bell
  // The message has a Latin e among its Cyrillic letters; the literal is split to keep that
  // visible, since the Cyrillic letter would not compare equal.
  EXPECT_EQ(messages, std::vector<std::string>{"Нет предыдущ" "e" "й записи!"});
  EXPECT_EQ(rowOf(shots.back(), 0), padded("ФАМ:Сидоров   "));
}

TEST_F(DataMaintenance, CorrectingTwiceYesAppendsTheCorrectedCopy) {
  add("Иванов", "Москва", "123");
  // Typing replaces the letter under the cursor, so "Иванов" becomes "Жванов". The first "Д"
  // accepts the correction, and the second adds it as a new record and leaves the original alone.
  run("F3 \"Ж\" Esc \"Д\" \"Д\" Esc");
  EXPECT_EQ(file("ADR.inx"), word_le(10) + word_le(2) + key("Иванов") + key("Жванов"));
  EXPECT_EQ(file("ADR.dat"), word_le(13) + word_le(2) + data("Москва", "123") + data("Москва", "123"));
}

TEST_F(DataMaintenance, CorrectingInPlaceRewritesTheRecordWhereItStands) {
  add("Иванов", "Москва", "123");
  add("Петров", "Тверь", "456");
  // "Ржев" typed over "Тверь" leaves "Ржевь", and Del removes the last letter. In the number, Del
  // turns "456" into "56", and 9 over the 5 gives "96". "Н" at the second question writes the
  // record back in its place.
  run("PgDn F3 Down \"Ржев\" Del Del Enter Del \"9\" Esc \"Д\" \"Н\" Esc");
  EXPECT_EQ(file("ADR.inx"), word_le(10) + word_le(2) + key("Иванов") + key("Петров"));
  EXPECT_EQ(file("ADR.dat"), word_le(13) + word_le(2) + data("Москва", "123") + data("Ржев", "96"));
  // "Нет" at the first question reads the record back.
  run("F3 \"X\" Esc \"Н\" Esc");
  EXPECT_EQ(file("ADR.inx"), word_le(10) + word_le(2) + key("Иванов") + key("Петров"));
  EXPECT_EQ(rowOf(shots.back(), 0), padded("ФАМ:Иванов    "));
}

TEST_F(DataMaintenance, SteppingAndSearchingByMasks) {
  add("Иванов", "Москва", "123");
  add("Петров", "Тверь", "456");
  add("Ивлев", "Клин", "789");
  // F1: the mask "Ив*" for ФАМ; F2 from the first record, F2 from the next;
  // no more: the message and the last found comes back.
  run("F1 \"Ив*\" Esc F2 F2 F2 Space Home F2 PgDn F2 End PgDn Space Home PgUp Space Esc");
  auto fam = [](const std::string& shot) { return rowOf(shot, 0); };
  // Typing the mask gives no shot and each of the three messages takes one Space, which leaves 13
  // command prompts, the one answered by the last Esc included.
  ASSERT_EQ(shots.size(), 13u);
  EXPECT_EQ(fam(shots[2]), padded("ФАМ:Иванов"));
  EXPECT_EQ(fam(shots[3]), padded("ФАМ:Ивлев"));
  EXPECT_EQ(fam(shots[4]), padded("ФАМ:Ивлев"));  // not found: the current record again
  EXPECT_EQ(fam(shots[6]), padded("ФАМ:Иванов"));  // Home set the search start flag
  EXPECT_EQ(fam(shots[8]), padded("ФАМ:Ивлев"));  // after PgDn to Петров, the search starts after it
  EXPECT_EQ(fam(shots[9]), padded("ФАМ:Ивлев"));  // End
  EXPECT_EQ(messages, (std::vector<std::string>{"Не найдена запись, соответствующая маске!", "Эта запись последняя!",
                                                "Нет предыдущ" "e" "й записи!"}));
}

TEST_F(DataMaintenance, TheRecordEditorsKeys) {
  // Enter and Down to the next field, Up back, round from the last to the first;
  // a number value takes digits only, a number mask digits, "*" and "?".
  run("F4 \"Ан\" Enter \"Орёл\" Down \"1a2*3\" Enter \"я\" Up Up \"б\" Esc \"Д\" "
      "F1 Down Down Del \"1?*x\" Esc Esc");
  // Going from the last field round to the first puts the cursor on its first letter, so "я" turns
  // "Ан" into "ян". Two steps up then reach the city, where "б" turns "Орёл" into "брёл". The
  // number drops "a" and "*" and keeps 123.
  EXPECT_EQ(file("ADR.inx"), word_le(10) + word_le(1) + key("ян"));
  EXPECT_EQ(file("ADR.dat"), word_le(13) + word_le(1) + data("брёл", "123"));
  // Editing the mask for this field leaves the value of the record shown unchanged.
  EXPECT_EQ(rowOf(shots.back(), 2), padded("ТЕЛ:123"));
}

TEST_F(DataMaintenance, AnAdditionRefusedAtTheQuestionLeavesTheArray) {
  add("Иванов", "Москва", "123");
  run("F4 \"X\" Esc \"Н\" Esc");
  EXPECT_EQ(file("ADR.inx"), word_le(10) + word_le(1) + key("Иванов"));
  EXPECT_EQ(rowOf(shots.back(), 0), padded("ФАМ:Иванов    "));
}

TEST_F(DataMaintenance, ScrollingToTheLastLineShowsBlankRowsBelow) {
  add("Иванов", "Москва", "123");
  std::string downs;
  for (int i = 0; i < 79; ++i) downs += "Down ";
  int bells = bell_count;
  run(downs + "Down Ctrl+PgUp Ctrl+PgUp Ctrl+PgUp Ctrl+PgUp Ctrl+PgUp Esc");
  EXPECT_EQ(bell_count - bells, 2);  // one Down past 79, the fifth Ctrl+PgUp
  const std::string& last = shots[79];
  for (int r = 0; r < 19; ++r) EXPECT_EQ(rowOf(last, r), std::string(80, ' ')) << r;
  for (int r = 0; r < 19; ++r) EXPECT_EQ(rowOf(shots[84], r), std::string(80, ' ')) << r;  // top 3
}

TEST_F(DataMaintenance, AValueHoldingAMarkerByteIsShownAsItsGlyph) {
  // The literal is split after \x02 because a following b would be read as another hex digit. The
  // name and colon fill columns 0 to 3, so the byte stands in column 5 between a and b.
  write_file(dir + "/ADR.inx", word_le(10) + word_le(1) + std::string("a\x02" "b", 3) + std::string(7, '\0'));
  write_file(dir + "/ADR.dat", word_le(13) + word_le(1) + std::string(13, '\0'));
  run("Esc");
  EXPECT_EQ(char_at(0, 5), 0x02);
  EXPECT_EQ(attr_at(0, 5), attr_at(0, 4));
  EXPECT_EQ(attr_at(0, 6), attr_at(0, 4));
}

TEST_F(DataMaintenance, AFailedAppendKeepsTheCountAndShowsTheCurrentRecord) {
  add("Иванов", "Москва", "123");
  std::string inx = file("ADR.inx");
  dos_fail_writes_on_drive(2);
  run("F4 \"Петров\" Esc \"Д\" Space Esc");
  dos_fail_writes_on_drive(-1);
  EXPECT_EQ(messages.front(), "Ошибка при записи на диск!");
  EXPECT_EQ(file("ADR.inx"), inx);
  EXPECT_EQ(rowOf(shots.back(), 0), padded("ФАМ:Иванов    "));
}

TEST_F(DataMaintenance, AFailingReadIsReported) {
  // More records than one piece read ahead, so the first and the last are
  // read apart.
  AddressArray a;
  ASSERT_EQ(array_open(&a, "ADR", &page, arrayWrite), 0);
  for (int i = 0; i < 4000; ++i) {
    set_value(&page, 0, "r" + std::to_string(i));
    ASSERT_EQ(rec_append(&a, &page), 0);
  }
  ASSERT_EQ(array_close(&a), 0);
  // The first prompt is shot 0, so End still reads the last record; reads fail from the second
  // prompt on, where PgUp is given.
  failReadsAtShot = 1;
  run("End PgUp Space Esc");
  EXPECT_EQ(messages, std::vector<std::string>{"Ошибка при чтении с диска!"});
  // The record before cannot be read again either: no record is current.
  EXPECT_EQ(rowOf(shots.back(), 0), padded("ФАМ:$$$$$$$$$$"));
}

TEST_F(DataMaintenance, BrokenArraysAreRefusedWithNothingWritten) {
  add("Иванов", "Москва", "123");
  std::string inx = word_le(11) + word_le(1) + std::string(11, 'x');
  write_file(dir + "/ADR.inx", inx);
  run("Space");
  EXPECT_EQ(messages, std::vector<std::string>{"Данные испорчены!"});
  EXPECT_EQ(file("ADR.inx"), inx);
  // No shot means that maintain() returned before it waited for a single command.
  EXPECT_TRUE(shots.empty());

  unlink((dir + "/ADR.inx").c_str());
  messages.clear();
  run("Space");
  EXPECT_EQ(messages, std::vector<std::string>{"Ошибка при открытии файла: ADR.inx"});
  EXPECT_EQ(dir_names(dir), (std::vector<std::string>{"ADR.dat", "ADR.frm"}));
}

}  // namespace
