/*
 * Runs key scripts through the field editor and the path prompt, then compares the buffer, the
 * returned value, the bell count and the screen cells. The fixture resets the harness and the
 * screen before each test; within a test bell_count keeps adding up until harness_reset is called
 * again. The last two tables call the path check and the character tests directly, without keys.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/forms.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "tests/support/harness.h"

class FormsInput : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_reset();
    sandbox_drives();
    scr_init();
  }
  // Exit keys are a zero-terminated list. Esc is not in this default, so it rings and the editing
  // goes on.
  const uint16_t enter_only[2] = {KEY_ENTER, 0};
  // Edits `text` at (3, 10) of scr and returns the buffer afterwards.
  std::string edit(const char* text, int maxlen, int width, const char* script, CharTest test = ok_printable,
                   uint16_t* exit_key = nullptr, const uint16_t* exits = nullptr) {
    char buffer[128];
    std::strcpy(buffer, text);
    keys(script);
    // The buffer is edited in place and the key that ended the field is returned, so a script has
    // to finish with a key from the exit list.
    uint16_t k = edit_field(buffer, maxlen, width, &scr, 3, 10, attr_hint, test, exits ? exits : enter_only);
    if (exit_key) *exit_key = k;
    return buffer;
  }
};

TEST_F(FormsInput, FieldTypingOverwriteInsertAndDeleting) {
  // "abc", two Lefts and X give "aXc"; after Ins, Y goes in before the c: "aXYc". Home Del takes
  // the a, End BS the c.
  EXPECT_EQ(edit("", 5, 5, "\"abc\" Left Left \"X\" Ins \"Y\" Home Del End BS Enter"), "XY");
  EXPECT_EQ(insert_mode, 0);
  EXPECT_EQ(bell_count, 0);
  // Typing at the last place keeps the cursor there: each key overwrites it.
  EXPECT_EQ(edit("", 3, 3, "\"abcd\" Enter"), "abd");
  EXPECT_EQ(screen.cursor_col, 12);
  EXPECT_EQ(bell_count, 0);
}

TEST_F(FormsInput, FullBufferEndAndInsertRefused) {
  // Five characters fill maxlen, so End stops on the last one, not behind it, and the insert is
  // refused with a bell.
  EXPECT_EQ(edit("ABCDE", 5, 10, "End Ins \"X\" Enter"), "ABCDE");
  EXPECT_EQ(bell_count, 1);
  EXPECT_EQ(screen.cursor_col, 14);  // on the last character
}

TEST_F(FormsInput, LongTextScrollsInItsFieldAndHomeShowsTheStart) {
  edit("0123456789ABCDEF", 20, 8, "Right Right Right Right Right Right Right Right Right Enter");
  EXPECT_EQ(screen_span(3, 10, 8), "23456789");
  // Nine Rights reach character 9. Eight cells show it once the text has moved by 2, which puts
  // the cursor in the field's last cell, column 17.
  EXPECT_EQ(screen.cursor_col, 10 + 9 - 2);
  edit("0123456789ABCDEF", 20, 8, "End Home Enter");
  EXPECT_EQ(screen_span(3, 10, 8), "01234567");
  EXPECT_EQ(screen.cursor_col, 10);
}

TEST_F(FormsInput, EscapeIsAnExitKeyOnlyWhenListed) {
  uint16_t key = 0;
  const uint16_t with_escape[] = {KEY_ESC, KEY_ENTER, 0};
  edit("", 5, 5, "\"a\" Esc", ok_printable, &key, with_escape);
  EXPECT_EQ(key, 0x011B);
  EXPECT_EQ(edit("", 5, 5, "Esc \"b\" Enter", ok_printable, &key), "b");
  EXPECT_EQ(key, KEY_ENTER);
  EXPECT_EQ(bell_count, 1);
  EXPECT_EQ(edit("", 5, 5, "\"1a2\" Enter", ok_digit), "12");
  // The refused a adds to the bell already rung by the unlisted Esc above.
  EXPECT_EQ(bell_count, 2);
}

TEST_F(FormsInput, TypedMarkerBytesShowAsGlyphs) {
  EXPECT_EQ(edit("", 5, 5, "Ctrl+A Ctrl+B \"x\" Enter", ok_any), "\x01\x02x");
  EXPECT_EQ(screen_span(3, 10, 3), "☺☻x");
  // win_put_text takes such bytes as colour marks; in a field they must leave the colour of all
  // five cells alone.
  for (int c = 10; c < 15; ++c) EXPECT_EQ(attr_at(3, c), attr_hint) << c;
}

TEST_F(FormsInput, InputPathCases) {
  struct Case {
    const char* script;
    int result;
    const char* buffer;
    int bells;
  } cases[] = {
      {"\"C:\" Enter", 0, "", 0},
      {"\"c:\\\\letters\\\\a.txt\" Enter", 16, "C:\\LETTERS\\A.TXT", 0},
      {"\"A.B.C\" Enter", 4, "A.BC", 1},           // a second '.' in one component
      {"\"ABCDEFGHI\" Enter", 8, "ABCDEFGH", 1},   // a ninth name character
      {"\"A.TXTX\" Enter", 5, "A.TXT", 1},         // a fourth extension character
      {"\"Q:X\" Enter", 1, "X", 1},                // no drive Q: start again
      {"\"AB\" Esc", -1, "", 0},
      {"BS \"A.\" BS \"BCDEFGHI\" Enter", 8, "ABCDEFGH", 2},
      {"\"Ж*\" Enter", 0, "", 2},
      {"\"\\\\\" Enter", 0, "", 0},
  };
  for (const Case& k : cases) {
    harness_reset();
    char buffer[65] = "junk";
    keys(k.script);
    EXPECT_EQ(input_path(buffer, &scr, 5, 3, attr_hint), k.result) << k.script;
    EXPECT_STREQ(buffer, k.buffer) << k.script;
    EXPECT_EQ(bell_count, k.bells) << k.script;
  }
  keys("\"c:\\\\a\" Enter");
  char buffer[65];
  input_path(buffer, &scr, 5, 3, attr_hint);
  EXPECT_EQ(screen_span(5, 3, 6), "C:\\A  ");
  EXPECT_EQ(attr_at(5, 3), attr_hint);
}

TEST_F(FormsInput, InputPathEndsAtSixtyFourCharacters) {
  std::string script = "\"";
  for (int i = 0; i < 8; ++i) script += "ABCDEFG\\\\";
  script += "ABCDEFGH\"";  // 8 × 8 + 8 characters offered, 9 components
  keys(script);
  char buffer[65];
  // The script holds no Enter, so the prompt has to return without one when 64 of the 72
  // characters are in; the buffer's last byte is for the NUL.
  EXPECT_EQ(input_path(buffer, &scr, 5, 3, attr_hint), 64);
  EXPECT_EQ(std::strlen(buffer), 64u);
}

TEST_F(FormsInput, PathOkTable) {
  // Read from the rows, the flags add up: 1 allows wildcards, 2 an extension, 4 a drive, 8
  // directories, and 16 refuses bytes from 0x80 up. Wildcards stay refused in a directory part,
  // while a directory may have an extension without flag 2.
  struct Case {
    const char* name;
    int flags;
    int ok;
  } cases[] = {
      {"A.TXT", 2, 1},          {"A.TXT", 0, 0},           {"", 15, 0},
      {"ABCDEFGH", 0, 1},       {"ABCDEFGHI", 0, 0},       {"A.ABCD", 2, 0},
      {"A.", 2, 1},             {"A.B.C", 2, 0},           {".TXT", 2, 0},
      {"*.TXT", 2, 0},          {"*.TXT", 3, 1},           {"????????.???", 3, 1},
      {"C:A.TXT", 2, 0},        {"C:A.TXT", 6, 1},         {"c:A.TXT", 6, 1},
      {"Q:A.TXT", 6, 0},        {"\\TARVEL", 8, 1},        {"\\TARVEL\\A.TXT", 10, 1},
      {"TARVEL\\A.TXT", 2, 0},  {"\\TAR*\\A", 9, 0},       {"..\\A.TXT", 10, 1},
      {"C:\\", 12, 0},          {"A\\\\B", 8, 0},          {"\\LONGNAMEX\\A", 8, 0},
      {"\\D.EXT\\A", 8, 1},      {"A+B", 0, 0},             {"A B", 0, 0},
      {"A;B", 0, 0},            {"A~B", 0, 0},             {"A\x7f", 0, 0},
      {"\x96.TXT", 2, 1},       {"\x96.TXT", 18, 0},       {"\xE0", 16, 0},
      {"A:B", 0, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(path_ok(k.name, k.flags), k.ok) << k.name << " flags " << k.flags;
}

TEST_F(FormsInput, CharacterTests) {
  struct Case {
    CharTest test;
    const char* name;
    const char* accepted;
    const char* refused;
  } cases[] = {
      {ok_printable, "printable", " a~\x80\xff", "\x1b\x01"},
      {ok_digit, "digit", "09", "a-+ "},
      {ok_mask, "mask", "5*?", "a."},
      {ok_real, "real", "1.E", "e-+"},
      {ok_real_signed, "real_signed", "1.E+-", "e,"},
      {ok_letter, "letter", "aZ", "1\x80"},
      {ok_name_char, "name_char", "aZ9$&#@!%'`()-_^~", ".\\* \x80"},
      {ok_path_char, "path_char", "a.\\", "*: "},
      {ok_any, "any", "\x01\x1b\xff", ""},
      {ok_date, "date", "1/", "-."},
      {ok_minus, "minus", "1-", "+/"},
  };
  for (const Case& k : cases) {
    // The second argument is the character's position: 3 here, so a sign is not at the start. The
    // cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (const char* p = k.accepted; *p; ++p)
      EXPECT_TRUE(k.test(static_cast<uint8_t>(*p), 3)) << k.name << " " << static_cast<int>(static_cast<uint8_t>(*p));
    for (const char* p = k.refused; *p; ++p)
      EXPECT_FALSE(k.test(static_cast<uint8_t>(*p), 3)) << k.name << " " << static_cast<int>(static_cast<uint8_t>(*p));
  }
  EXPECT_FALSE(ok_any(0, 0));
  EXPECT_TRUE(ok_signed('-', 0));
  EXPECT_TRUE(ok_signed('+', 0));
  EXPECT_FALSE(ok_signed('-', 1));
  EXPECT_TRUE(ok_signed('7', 1));
}
