// Search and replace: matching with '#', whole words, capitals, replacing
// with and without questions, the end of the text.
#include "edit/search.h"
#include "lib/clock.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "tests/edit/edit_session.h"

TEST(Search, MatchingInALine) {
  struct Case {
    const char* line;
    const char* pattern;
    int modes, from, at;
  } cases[] = {
      {"кот и кит", "к#т", 0, 0, 0},         {"кот и кит", "к#т", 0, 1, 6},
      {"домик гидом дом,", "дом", searchWords, 0, 12}, {"гидом дом", "дом", searchWords, 2, 6},
      {"дом 5", "дом", searchWords, 0, 0},   {"дом5", "дом", searchWords, 0, 0},
      {"ДОМ", "дом", searchCase, 0, 0},      {"РЯД", "ряд", searchCase, 0, 0},
      {"ДОМ", "дом", 0, 0, -1},
  };
  for (const Case& c : cases) {
    std::string line = cp866(c.line), pattern = cp866(c.pattern);
    EXPECT_EQ(searchInLine(line.c_str(), static_cast<int>(line.size()), c.from, pattern.c_str(), c.modes), c.at)
        << c.line << " / " << c.pattern << " from " << c.from;
  }
}

TEST(Search, ReplacingInTheText) {
  struct Case {
    const char* text;
    const char* keys;
    const char* saved;
    const char* why;
  } cases[] = {
      {".01\r\nДом ДОМ дом\r\n", "F9 \"дом\" Enter \"ПСЗФ\" Enter \"дно\" Enter", "Дно ДНО дно", "capitals in a document"},
      {".01\r\nДОМ\r\n", "F9 \"дом\" Enter \"ПСЗФ\" Enter \"дверь\" Enter", "ДВЕРЬ", "р–я upper-cased"},
      {"дом ДОМ\r\nдом\r\n", "F9 \"дом\" Enter \"ЗФ\" Enter \"x\" Enter", "x ДОМ\r\nx", "to the end, no capitals in a plain text"},
      {"дом дом дом\r\n", "F9 \"дом\" Enter \"ЗВ\" Enter \"x\" Enter \"Н\"", "дом дом дом", "В answered Н"},
      {"дом дом дом\r\n", "F9 \"дом\" Enter \"ЗВФ\" Enter \"x\" Enter \"Д\" Ctrl+C", "x дом дом", "Д, then Ctrl+C"},
      {"дом дом дом дом\r\n", "Esc \"3\" F9 \"дом\" Enter \"З\" Enter \"x\" Enter", "x x x дом", "repeat count 3"},
      {"дом дом\r\n", "F9 \"дом\" Enter \"ЗФ\" Enter Enter", " ", "empty replacement deletes"},
      {"дом дом\r\n", "F9 \"дом\" Enter \"Q\" Enter \"З\" Enter \"x\" Enter", "x дом", "a wrong mode asks again"},
      {"дом дом\r\n", "F9 \"дом\" Enter Enter F10 \"!\"", "дом !дом", "next search finds the next one"},
      {"ааа\r\nдом\r\n", "Right F9 \"дом\" Enter Enter F8 \"!\"", "а!аа\r\nдом", "back to where the search began"},
  };
  for (const Case& c : cases) {
    EditSession s;
    s.put("A.TXT", cp866(c.text) + "\x1a");
    ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, std::string(c.keys) + " F2 \"С\""), 0) << c.why;
    std::string saved = s.get("A.TXT");
    EXPECT_TRUE(saved.find(cp866(c.saved)) != std::string::npos) << c.why << ": " << utf8(saved);
  }
}

TEST(Search, NotFoundSaysSoUnlessToTheEnd) {
  EditSession s;
  s.put("A.TXT", "abc\r\n\x1a");
  // The message takes the "z"; with "Ф" there is none and "z" is typed.
  ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, "F9 \"xyz\" Enter Enter \"z\" F2 \"С\""), 0);
  EXPECT_EQ(s.get("A.TXT"), "abc\r\n\x1a");
  ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, "F9 \"xyz\" Enter \"Ф\" Enter \"z\" F2 \"С\""), 0);
  EXPECT_EQ(s.get("A.TXT"), "abc\r\nz\r\n\x1a");
}

TEST(Search, AReplacementPastTheLastColumnIsRefused) {
  EditSession s;
  std::string line = std::string(230, 'a') + " дом";
  s.put("A.TXT", cp866(line) + "\r\n\x1a");
  ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, "F9 \"дом\" Enter \"ЗФ\" Enter \"дверьдверь\" Enter F2 \"С\""), 0);
  EXPECT_EQ(s.get("A.TXT"), cp866(line) + "\r\n\x1a");
  EXPECT_EQ(bell_count, 1);
}

// The last column counts from the screen's edge, so a left border leaves less room.
TEST(Search, TheLastColumnHoldsBehindALeftBorder) {
  const std::string line = std::string(224, 'a') + " дом";  // columns 10–237
  struct Case {
    const char* replacement;
    bool fits;
  } cases[] = {{"домик", true}, {"домики", false}};
  for (const Case& c : cases) {
    EditSession s;
    s.put("A.TXT", cp866(".01\r\n.2610/10\r\n" + line + "\r\n") + "\x1a");
    ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"},
                        std::string("F9 \"дом\" Enter \"ЗФ\" Enter \"") + c.replacement + "\" Enter F2 \"С\""),
              0);
    std::string want = c.fits ? std::string(224, 'a') + " " + c.replacement : line;
    EXPECT_NE(s.get("A.TXT").find(cp866(want) + "\r\n"), std::string::npos) << c.replacement;
    EXPECT_EQ(bell_count, c.fits ? 0 : 1) << c.replacement;
  }
}

TEST(Search, TheMatchBlinksWhileTheQuestionWaits) {
  EditSession s;
  s.put("A.TXT", cp866("ааа дом\r\n") + "\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  editor.cursorCol = 5;
  placeTextCursor();
  const int matchRow = screen.cursor_row, matchCol = screen.cursor_col;
  fake_clock_start(0);
  std::string phases;  // M on the match, Q at the end of the question
  for (int t = 0; t < 24; ++t) {
    placeBlinkingCursor(30);
    bool onMatch = screen.cursor_row == matchRow && screen.cursor_col == matchCol;
    bool onQuestion = screen.cursor_row == 0 && screen.cursor_col == 30;
    phases += onMatch ? 'M' : onQuestion ? 'Q' : '?';
    fake_clock_advance(1);
  }
  // A few times a second, not at every poll.
  EXPECT_EQ(phases, "MMMQQQMMMQQQMMMQQQMMMQQQ");

  // The question waits as the clock runs, and the late answer still replaces.
  uint32_t start = bios_ticks();
  keys("F9 \"дом\" Enter \"ЗВ\" Enter \"x\" Enter");
  keys_at(start + 40, "\"Д\"");
  runCommands("");
  EXPECT_GE(bios_ticks(), start + 40);
  runKeys("F2 \"С\"");
  editorFinish();
  EXPECT_EQ(s.get("A.TXT"), cp866("ааа x\r\n") + "\x1a");
}

// Many refusals on one line: the run must not wait a tone per refusal, and
// the screen must show the result before anything else is asked.
TEST(Search, ManyRefusalsOnALongLineRingOnceAfterTheRedraw) {
  EditSession s;
  std::string ak;
  for (int i = 0; i < 78; ++i) ak += "ак ";
  const std::string line = cp866(ak).substr(0, 234);
  struct Case {
    const char* modes;
    const char* after;  // keys after the replacement string
    int bells;
  } cases[] = {
      {"ЗФ", "", 1},
      {"З", "", 1},                               // the first fits, the second is refused
      {"ЗВФ", "\"Д\" \"Д\" \"Н\" Ctrl+C", 1},     // asked: a bell at the refused answer
  };
  for (const Case& c : cases) {
    harness_reset();
    s.dir = sandbox_drives();
    s.put("L4.TXT", line + "\r\n");
    ASSERT_EQ(openEditor({"L4.TXT", "L4.TXT", "0"}), 0);
    uint32_t start = bios_ticks();
    std::string script = std::string("F9 \"к\" Enter \"") + c.modes + "\" Enter \"кккк\" Enter " + c.after;
    if (std::string(c.modes) == "З") script = "Esc \"2\" " + script;
    runCommands(script);
    EXPECT_EQ(bell_count, c.bells) << c.modes;
    EXPECT_LE(bios_ticks() - start, 6u) << c.modes << ": waited a tone per refusal";
    EXPECT_EQ(screen_row(1), utf8(cp866("акккк") + line.substr(2, 75))) << c.modes;
    if (std::string(c.modes) == "ЗФ") {
      EXPECT_EQ(screen_span(0, 19, 22), "Строка    1    Колонка") << "status line";
      EXPECT_EQ(screen.cursor_row, 1);
      EXPECT_EQ(screen.cursor_col, 0);
    }
    // The screen follows the next key, and the end dialogue shows.
    runCommands("Home \"x\"");
    EXPECT_EQ(screen_span(1, 0, 6), "xакккк") << c.modes;
    EXPECT_EQ(screen.cursor_col, 1) << c.modes;
    keys("\"С\"");
    EXPECT_EQ(endDialogue(), 1) << c.modes;
    EXPECT_EQ(screen_span(0, 0, 36), "Сохранить или Уничтожить ? < С / У >") << c.modes;
    editorFinish();
    EXPECT_EQ(s.get("L4.TXT"), "x" + cp866("акккк") + line.substr(2) + "\r\n\x1a") << c.modes;
  }
}
