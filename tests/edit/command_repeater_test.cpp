// The command repeater: counts, refused digits, typed digits, the row-0 display.
#include "edit/dialogue.h"
#include "lib/platform.h"
#include "tests/edit/edit_session.h"

namespace {
struct RepeaterRun {
  long line;
  int column;
  std::string saved;
  int bells;
};

RepeaterRun run(const std::string& script) {
  EditSession s;
  s.put("A.TXT", numberedLines(60));
  RepeaterRun r{};
  if (openEditor({"A.TXT", "A.TXT", "0"}) != 0) return r;
  runKeys(script + " F2 \"С\"");
  r.line = editor.lineNumber;
  r.column = editor.cursorCol;
  r.bells = bell_count;
  editorFinish();
  r.saved = s.get("A.TXT");
  return r;
}
}  // namespace

TEST(CommandRepeater, CountsAndTypedDigits) {
  std::string plain = numberedLines(60);
  struct Case {
    const char* keys;
    long line;
    int column;
    std::string saved;
    int bells;
  } cases[] = {
      {"Esc \"12\" Down", 13, 1, plain, 0},
      {"Esc Down", 2, 1, plain, 0},
      {"Esc Esc \"3\" Down", 4, 1, plain, 0},            // the second Escape starts a new repeater
      {"Esc \"5\" Esc \"7\"", 1, 6, "77777" + plain, 0},  // a digit typed five times
      {"Esc \"5\" Esc Right", 1, 2, plain, 0},            // carried out once
      {"Esc \"0\" PgDn", 1, 1, plain, 0},                 // a count of 0 does nothing
      {"Esc \"0\" \"x\"", 1, 1, plain, 0},
      {"Esc \"3\" Right Right", 1, 5, plain, 0},
  };
  for (const Case& c : cases) {
    RepeaterRun r = run(c.keys);
    EXPECT_EQ(r.line, c.line) << c.keys;
    EXPECT_EQ(r.column, c.column) << c.keys;
    EXPECT_EQ(r.saved, c.saved) << c.keys;
    EXPECT_EQ(r.bells, c.bells) << c.keys;
  }
}

TEST(CommandRepeater, CountLimit) {
  EditSession s;
  s.put("A.TXT", "x\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  keys("Esc \"32015\" Right");
  readCommand(1);
  EXPECT_EQ(editor.repeatCount, 3201);
  EXPECT_EQ(bell_count, 1);
  keys("Esc \"32005\" Right");
  readCommand(1);
  EXPECT_EQ(editor.repeatCount, 32005);
  EXPECT_EQ(bell_count, 1);
  editorFinish();
}

TEST(CommandRepeater, DisplayStaysInColumnsZeroToEighteen) {
  EditSession s;
  s.put("A.TXT", "x\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  std::string status = screen_span(0, 19, 61);
  // Forty zeros, then a long chain of "Escape 1": the status line beside the
  // repeater's display stays as it was.
  keys("Esc " + std::string(40, '0').insert(0, "\"").append("\""));
  keys("Esc \"1\" Esc \"1\" Esc \"1\" Esc \"1\" Esc \"1\" Esc \"1\" Esc \"1\" Esc \"1\" Esc \"1\" Esc \"1\" Esc \"1\"");
  keys("Right");
  readCommand(1);
  EXPECT_EQ(screen_span(0, 19, 61), status);
  EXPECT_EQ(screen_span(0, 0, 19), std::string(19, ' ')) << "cleared before returning";
  editorFinish();
}
