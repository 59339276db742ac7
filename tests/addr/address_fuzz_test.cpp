// Random, cut and mutated form files and headers for a short while: never a
// crash, an accepted form always saves to bytes that read back the same, and
// an accepted header always lets every counted record be read.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "addr/address_records.h"
#include "tests/addr/address_fixture.h"

namespace {

// Key fields of 20 and 15 bytes and a data field of 7 give Headers below its record sizes: 35
// bytes in N.inx and 7 in N.dat.
std::string validForm() {
  return text_item(0, 2, "Список") + field_item(1, 0, "ФАМ", 0, 1, 20, 20, 1) +
         field_item(1, 30, "ГОРОД", 0, 1, 15, 10, 2) + text_item(2, 0, "Тел.") + field_item(2, 4, "ТЕЛ", 1, 0, 7, 7, 3);
}

std::string mutate(std::mt19937& rng, std::string s) {
  int kind = static_cast<int>(rng() % 4);
  if (kind == 0) {  // random bytes
    s.resize(rng() % 200);
    // About one byte in four is 0 or 1, so small values turn up far more often than even chance
    // would give.
    for (char& c : s) c = static_cast<char>(rng() % 4 == 0 ? rng() % 2 : rng());
  } else if (kind == 1) {  // cut
    // The empty case is kept apart because rng() % 0 is undefined; any other string comes out at
    // least one byte shorter.
    s.resize(s.empty() ? 0 : rng() % s.size());
  } else {  // a few bytes changed
    int n = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < n && !s.empty(); ++i) s[rng() % s.size()] = static_cast<char>(rng() % 8 == 0 ? rng() % 80 : rng());
  }
  return s;
}

TEST(AddressFuzz, FormFiles) {
  std::mt19937 rng(20261225);
  std::string valid = validForm();
  FormPage page, again;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int accepted = 0, runs = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::string s = mutate(rng, valid);
    ++runs;
    int rc = form_parse(reinterpret_cast<const uint8_t*>(s.data()), static_cast<long>(s.size()), &page, 1);
    ASSERT_TRUE(rc == 0 || rc == addrNotForm);
    if (rc != 0) {
      // page is reused from run to run, so a refused file must also clear the fields an earlier
      // accepted one left in it.
      ASSERT_TRUE(page.fields.empty());
      continue;
    }
    ++accepted;
    std::vector<uint8_t> b = form_bytes(&page);
    ASSERT_EQ(form_parse(b.data(), static_cast<long>(b.size()), &again, 1), 0);
    // The first save is compared with the second, not with s, so an accepted file may differ from
    // the form's own way of writing it.
    ASSERT_EQ(form_bytes(&again), b);
    for (const FormField& f : page.fields) {
      ASSERT_LE(f.col + field_cells(f), formCols);
      ASSERT_GE(f.length, f.screenLen);
    }
  }
  // These two floors keep the test from passing because the loop hardly ran or every input was
  // refused.
  EXPECT_GT(runs, 1000);
  EXPECT_GT(accepted, 0);
}

TEST(AddressFuzz, Headers) {
  harness_reset();
  std::string dir = sandbox_drives();
  write_file(dir + "/F.frm", validForm());
  FormPage page;
  ASSERT_EQ(form_load("F", &page, 1), 0);
  std::string inx = word_le(35) + word_le(2) + std::string(70, 'k');
  std::string dat = word_le(7) + word_le(2) + std::string(14, 'd');
  std::mt19937 rng(7);
  for (int i = 0; i < 1500; ++i) {
    write_file(dir + "/F.inx", rng() % 2 ? mutate(rng, inx) : inx);
    write_file(dir + "/F.dat", rng() % 2 ? mutate(rng, dat) : dat);
    AddressArray a;
    int rc = array_open(&a, "F", &page, arrayRead);
    ASSERT_TRUE(rc == 0 || rc == addrDamaged) << rc;
    if (rc != 0) continue;
    while (!rec_at_end(&a)) ASSERT_EQ(rec_read(&a, &page), 0);
    array_close(&a);
  }
}

}  // namespace
