// Heading numbers kept true by plain movement: the counters at the cursor are
// those of a pass from the top after any move, a heading is only renumbered
// to its true number, and a renumbered row is drawn as it now is.
#include <random>
#include <string>
#include <vector>

#include "tests/edit/edit_session.h"
#include "tests/edit/text_rows.h"

namespace {
const char* const save = " F2 \"С\"";

struct Heading {
  int level;
  int body;  // body lines after its text
};

// The number a pass from the top writes before a heading of each level.
std::vector<std::string> trueNumbers(const std::vector<Heading>& hs) {
  std::vector<int> c(6, 0);
  std::vector<std::string> out;
  for (const Heading& h : hs) {
    c[h.level] = 0;
    ++c[h.level - 1];
    std::string n;
    for (int k = 0; k < h.level; ++k) n += std::to_string(c[k]) + ".";
    out.push_back(n);
  }
  return out;
}

// A document with its headings already numbered as a pass numbers them
// (paragraph indent 5), so any wrong renumbering changes the saved text.
std::string numberedDocument(const std::vector<Heading>& hs, std::vector<std::string>& textLines) {
  std::vector<std::string> numbers = trueNumbers(hs);
  std::string doc = ".01240\r\n";
  textLines.clear();
  for (size_t i = 0; i < hs.size(); ++i) {
    std::string head = "     " + numbers[i] + " Head " + std::to_string(i);
    doc += ".35" + std::to_string(hs[i].level) + "\r\n" + head + "\r\n";
    textLines.push_back(head);
    for (int b = 0; b < hs[i].body; ++b) {
      std::string body = "body " + std::to_string(i) + "." + std::to_string(b);
      doc += body + "\r\n";
      textLines.push_back(body);
    }
  }
  return doc + "\x1a";
}

// Five sections of three sub-headings, six body lines under each sub-heading.
std::vector<Heading> sectionsOfThree() {
  std::vector<Heading> hs;
  for (int s = 0; s < 5; ++s) {
    hs.push_back({1, 0});
    for (int j = 0; j < 3; ++j) hs.push_back({2, 6});
  }
  return hs;
}

void expectTrueState(const std::string& when) {
  EXPECT_EQ(countersAtTheCursor(), countersFromTheTop()) << when;
  expectRowsShowTheText(when);
}
}  // namespace

// Up over headings and down again, and to the end and a page back: the
// numbers the file gets are the ones the screen shows, the true ones.
TEST(HeadingNumbers, MovingUpAndDownAgainKeepsTheTrueNumbers) {
  const char* const roads[] = {
      "Esc \"23\" Down Esc \"10\" Up Esc \"10\" Down",
      "Ctrl+End PgUp",
      "Ctrl+End PgUp PgUp Esc \"30\" Down PgUp",
  };
  for (const char* road : roads) {
    EditSession s;
    std::vector<std::string> lines;
    s.put("A.TXT", numberedDocument(sectionsOfThree(), lines));
    ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
    runCommands(road);
    expectTrueState(road);
    runKeys(save);
    editorFinish();
    EXPECT_EQ(text_lines(s.get("A.TXT")), lines) << road;
  }
}

// A heading line typed in hidden mode is obeyed when the cursor leaves it:
// the line after it becomes a heading, the heading below counts one up, and
// both rows show their new numbers.
TEST(HeadingNumbers, TypedHeadingLineRenumbersTheRowsBelow) {
  EditSession s;
  s.put("A.TXT", ".01240\r\nintro\r\n.351\r\n     1. Head\r\nbody\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runCommands("\".351\" Enter");
  expectTrueState("after Enter");
  EXPECT_EQ(screen_span(2, 0, 13), "     1. intro");
  EXPECT_EQ(screen_span(3, 0, 12), "     2. Head");
  runKeys(save);
  editorFinish();
  EXPECT_EQ(text_lines(s.get("A.TXT")), (std::vector<std::string>{"     1. intro", "     2. Head", "body"}));
}

// A random walk of moves over nested headings (a skipped level among them):
// after every step the counters are those of a pass from the top and the
// rows show the text; the saved numbers are the true ones.
TEST(HeadingNumbers, RandomWalkKeepsCountersOfAPassFromTheTop) {
  std::mt19937 rng(12);
  std::vector<Heading> hs;
  int level = 1;
  for (int i = 0; i < 60; ++i) {
    int next = 1 + static_cast<int>(rng() % 4);
    level = next > level + 1 ? level + 1 : next;
    if (i == 30) level = 3;  // a level skipped: .351 then .353
    hs.push_back({level, static_cast<int>(rng() % 4)});
  }
  EditSession s;
  std::vector<std::string> lines;
  s.put("A.TXT", numberedDocument(hs, lines));
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  const char* const moves[] = {"Up", "Down", "PgUp", "PgDn", "Ctrl+End", "Esc \"7\" Up", "Esc \"9\" Down", "Up Up Up"};
  for (int step = 0; step < 150; ++step) {
    const char* move = moves[rng() % (sizeof moves / sizeof *moves)];
    runCommands(move);
    expectTrueState("step " + std::to_string(step) + ": " + move);
    if (::testing::Test::HasFailure()) break;
  }
  runKeys(save);
  editorFinish();
  EXPECT_EQ(text_lines(s.get("A.TXT")), lines);
}
