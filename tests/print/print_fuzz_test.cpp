// Random and truncated documents and printer descriptions through the whole
// engine: no crash, no hang (a time limit per input), no buffer overrun (the
// sanitizers watch).
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/print/print_fixture.h"

namespace {

// Each seed from 1 to 1000 drives one print run: the printer description, settings, job and
// document are drawn one after another from a single generator, then printed. The test judges how
// a run ends, not what it prints: it must return a known result within the time limits. A hang or
// a failed check names its seed, and that seed can be run alone. All helpers draw from this shared
// state, so adding, removing or reordering a draw changes the input behind every seed.
uint64_t state;
// A zero state would stay zero for good. The test multiplies the seed by an odd constant, which
// keeps any nonzero seed nonzero modulo 2^64.
uint32_t rnd() {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return static_cast<uint32_t>(state);
}
// Gives 0 to n - 1, so n must be positive; the remainder is taken unsigned to keep the result from
// going negative.
int pick(int n) { return static_cast<int>(rnd() % static_cast<uint32_t>(n)); }

uint64_t currentSeed;
void onAlarm(int) {
  char msg[96];
  int n = std::snprintf(msg, sizeof msg, "print fuzz: input with seed %llu hangs\n",
                        static_cast<unsigned long long>(currentSeed));
  // The empty branch only consumes write's result. _exit then ends the process at once, as the
  // interrupted run would never return.
  if (write(2, msg, static_cast<size_t>(n)) < 0) {}
  _exit(1);
}

std::string number() {
  static const char* const numbers[] = {"0", "1", "2", "3", "-1", "-5", "10", "40", "99", "255", "32767", "99999", "-32768", ""};
  // The argument must equal the number of table entries.
  return numbers[pick(14)];
}

std::string formatLine() {
  static const int commands[] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                                 36, 37, 38, 39, 40, 41, 42, 50, 51, 1, 18, 99};
  int c = commands[pick(27)];
  char head[8];
  std::snprintf(head, sizeof head, ".%02d", c);
  std::string s = head;
  switch (pick(6)) {
    case 0: s += number(); break;
    case 1: s += number() + "/" + number(); break;
    case 2: s += "-" + std::to_string(pick(10)) + (pick(2) ? "-" : "") + std::to_string(pick(10)) +
                 (pick(2) ? "-" : "") + std::to_string(pick(10)) + "," + std::string(static_cast<size_t>(pick(300)), '#');
      break;
    case 3: {
      char r[16];
      // At most eight digits: draws of 2, 5, 7 and 40 give "25007040".
      std::snprintf(r, sizeof r, "%d%d%03d%03d", pick(4), pick(10), pick(1000), pick(1000));
      s += r;
      break;
    }
    case 4: s += std::to_string(pick(10)) + (pick(2) ? "-1" : "-2"); break;
    default:
      // Raw bytes may include line ends or zeros, so one format line can turn into several.
      for (int i = pick(20); i > 0; --i) s.push_back(static_cast<char>(rnd()));
  }
  return s;
}

std::string textLine() {
  std::string s;
  int len = pick(8) == 0 ? 200 + pick(400) : pick(80);
  for (int i = 0; i < len; ++i) {
    int k = pick(20);
    s.push_back(k == 0 ? '\x08' : k == 1 ? '\xFF' : k == 2 ? '\x16' : k == 3 ? static_cast<char>(rnd()) : 'a' + pick(26));
  }
  return s;
}

std::string document() {
  std::string d;
  for (int i = pick(60); i > 0; --i) {
    d += pick(3) ? textLine() : formatLine();
    static const char* const ends[] = {"\r\n", "\r", "\n", ""};
    // With the empty ending the next line joins this one, so a format command can land in
    // mid-line.
    d += ends[pick(4)];
  }
  if (pick(2)) d += "\x1A";
  return d;
}

std::string description() {
  std::string d = fullDescription();
  switch (pick(4)) {
    // The + 1 lets the cut fall anywhere from an empty description to the whole one.
    case 0: d.resize(static_cast<size_t>(pick(static_cast<int>(d.size()) + 1))); break;
    case 1:
      for (int i = pick(6) + 1; i > 0; --i) d[static_cast<size_t>(pick(static_cast<int>(d.size())))] = static_cast<char>(rnd());
      break;
    case 2:
      d.clear();
      for (int i = pick(200); i > 0; --i) d.push_back(static_cast<char>(rnd()));
      break;
    default: break;
  }
  return d;
}

TEST(PrintFuzz, RandomInputsNeverCrashOrHang) {
  signal(SIGALRM, onAlarm);
  auto start = std::chrono::steady_clock::now();
  int inputs = 0;
  // PRINT_FUZZ_SEED=n repeats one input.
  const char* only = getenv("PRINT_FUZZ_SEED");
  uint64_t first = only ? std::strtoull(only, nullptr, 10) : 1, last = only ? first : 1000;
  for (uint64_t seed = first; seed <= last; ++seed) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) break;  // a short while
    currentSeed = seed;
    state = seed * 0x9E3779B97F4A7C15ull;
    PrintFixture f;
    f.setUp();
    if (pick(3)) f.description(description());
    // Zeroing comes before the random parameters, so some runs have a few wild values in an
    // otherwise empty block.
    if (pick(4) == 0) std::memset(&printConfig, 0, sizeof printConfig);
    for (int w = 0; w < 14; ++w)
      if (pick(4) == 0) set_doc_param(printConfig, w, static_cast<int16_t>(rnd()));
    printEngineStart();
    printJob.outputKind = pick(4) == 0 ? OUTPUT_PRINTER : OUTPUT_FILE;
    std::strcpy(printJob.outputFile, "OUT.PRN");
    std::strcpy(printJob.documentName, "DOC.TXT");
    printConfig.printParams.printOffset = static_cast<uint8_t>(pick(3) ? 0 : rnd());
    int manners[] = {0, 127, 1 + pick(126)};
    printJob.manner = static_cast<uint8_t>(manners[pick(3)]);
    printJob.copies = 1 + pick(2);
    printJob.singleSheets = false;  // its waits want keys
    printJob.firstNumber = pick(4) ? 1 : pick(5);
    printJob.firstPage = printJob.firstNumber + pick(3);
    // A few pages: a field of 32767 lines on every page is long output, not a hang.
    printJob.lastPage = printJob.firstPage + pick(5);
    if (pick(3) == 0) std::strcpy(printJob.extraFiles[0], "DOC.TXT");
    std::string input = document();
    write_file(f.dir + "/DOC.TXT", input);
    alarm(10);
    auto t0 = std::chrono::steady_clock::now();
    int r = printRun();
    alarm(0);
    // Catches a slow run that still finishes; the 10 second alarm is for one that never does.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5)) << "seed " << seed;
    EXPECT_TRUE(r == 0 || r == PRINT_STOP || r == -1) << "seed " << seed;
    ++inputs;
  }
  EXPECT_GT(inputs, 20);
}

}  // namespace
