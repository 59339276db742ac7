// Terminal bytes to BIOS key codes, as xterm, tmux, the modified-key encodings
// and the Linux console send them.
#include "lib/key_decode.h"

#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <string>
#include <vector>

#include "lib/keys.h"
#include "lib/term.h"
#include "lib/terminfo.h"

namespace {
using Codes = std::vector<int>;

// Puts the hex code behind each name, so codes with the same name still compare as different and a
// failure shows both. No keys at all give an empty string.
std::string names(const Codes& codes) {
  std::string out;
  char buf[24];
  for (int c : codes) {
    if (!out.empty()) out += ' ';
    out += c < 0 ? "none" : key_debug_name(static_cast<uint16_t>(c), buf);
    if (c >= 0) {
      char hex[12];
      std::snprintf(hex, sizeof hex, "(%04X)", c);
      out += hex;
    }
  }
  return out;
}

// Everything that comes out of `bytes` fed in one read, the timeout then expiring.
Codes decode_whole(const std::string& bytes, const KeyDecodeSettings& s = {}) {
  // The first loop takes what is certain without a timeout; the second lets the timeout expire,
  // which settles bytes still held, such as a lone Escape.
  KeyDecoder d;
  key_decoder_init(d, s);
  key_decoder_feed(d, bytes.data(), bytes.size());
  Codes out;
  for (int k; (k = key_decoder_next(d, false)) >= 0;) out.push_back(k);
  for (int k; (k = key_decoder_next(d, true)) >= 0;) out.push_back(k);
  return out;
}

// The same bytes arriving one read per byte, quickly enough for no timeout.
Codes decode_bytewise(const std::string& bytes, const KeyDecodeSettings& s = {}) {
  KeyDecoder d;
  key_decoder_init(d, s);
  Codes out;
  // Asking after each byte checks that the start of a sequence is held back and not given out as
  // keys of its own.
  for (char b : bytes) {
    key_decoder_feed(d, &b, 1);
    for (int k; (k = key_decoder_next(d, false)) >= 0;) out.push_back(k);
  }
  for (int k; (k = key_decoder_next(d, true)) >= 0;) out.push_back(k);
  return out;
}

// One row: the bytes a terminal sends and the codes expected from them, in order. An empty list
// means the bytes give no key.
struct Case {
  const char* bytes;
  Codes codes;
};

void check_table(const std::vector<Case>& table, const KeyDecodeSettings& s = {}) {
  for (const Case& c : table) {
    // A C string cannot carry byte 0, so an empty one stands for a single NUL.
    std::string bytes = c.bytes[0] ? c.bytes : std::string(1, '\0');
    // Both ways of feeding must give the same codes, so a row cannot depend on where a read
    // happens to end.
    EXPECT_EQ(names(decode_whole(bytes, s)), names(c.codes)) << "bytes: " << testing::PrintToString(bytes);
    EXPECT_EQ(names(decode_bytewise(bytes, s)), names(c.codes)) << "split bytes: " << testing::PrintToString(bytes);
  }
}
}  // namespace

// The high byte is the key's scan code, the low byte the character. For "в" that is 0x20, the key
// of Latin D, and 0xA2, its CP866 byte; the capital changes the low byte alone.
TEST(KeyDecode, TypedCharactersByKeyPosition) {
  check_table({
      {"a", {0x1E61}}, {"A", {0x1E41}}, {"1", {0x0231}}, {"!", {0x0221}}, {" ", {0x3920}},
      {"=", {0x0D3D}}, {"/", {0x352F}}, {"~", {0x297E}}, {"\\", {0x2B5C}},
      // Cyrillic by the Russian layout, stored as CP866.
      {"в", {0x20A2}}, {"В", {0x2082}}, {"Ц", {0x1196}}, {"Ч", {0x2D97}}, {"й", {0x10A9}},
      {"р", {0x23E0}}, {"Р", {0x2390}}, {"я", {0x2CEF}}, {"Я", {0x2C9F}}, {"п", {0x22AF}},
      {"х", {0x1AE5}}, {"ъ", {0x1BEA}}, {"ж", {0x27A6}}, {"э", {0x28ED}}, {"б", {0x33A1}}, {"ю", {0x34EE}},
      {"Ё", {0x1485}}, {"ё", {0x14A5}},
      // A glyph of the display table without a key, and one without a byte.
      {"№", {0x00D5}}, {"€", {}},
      {"да", {0x26A4, 0x21A0}},
  });
}

// A control byte keeps the scan code of its letter: 0x01 is Ctrl+A, 0x1E01. Enter sends a carriage
// return, which leaves the line feed free to mean Ctrl+Enter.
TEST(KeyDecode, ControlCharactersAndEditingKeys) {
  check_table({
      {"\r", {KEY_ENTER}}, {"\n", {KEY_CTRL_ENTER}}, {"\t", {KEY_TAB}}, {"\x1b[Z", {KEY_SHIFT_TAB}},
      {"\x7f", {KEY_BACKSPACE}}, {"\x08", {KEY_CTRL_BACKSPACE}},
      {"", {0x0300}}, {"\x01", {0x1E01}}, {"\x03", {0x2E03}}, {"\x04", {0x2004}}, {"\x0e", {0x310E}},
      {"\x0f", {0x180F}}, {"\x10", {0x1910}}, {"\x11", {0x1011}}, {"\x13", {0x1F13}}, {"\x14", {0x1414}},
      {"\x15", {0x1615}}, {"\x17", {0x1117}}, {"\x1a", {0x2C1A}}, {"\x1c", {0x2B1C}}, {"\x1d", {0x1B1D}},
      {"\x1e", {0x071E}}, {"\x1f", {0x0C1F}},
  });
}

// The terminal's erase character is Backspace and the other of 0x08 and 0x7F becomes
// Ctrl+Backspace. After an Escape the erase character gives scan code 0x0E with no character.
TEST(KeyDecode, BackspaceFollowsTheEraseCharacter) {
  KeyDecodeSettings h;
  h.erase = 0x08;
  check_table({{"\x08", {KEY_BACKSPACE}}, {"\x7f", {KEY_CTRL_BACKSPACE}}, {"\x1b\x08", {0x0E00}}}, h);
  check_table({{"\x7f", {KEY_BACKSPACE}}, {"\x08", {KEY_CTRL_BACKSPACE}}, {"\x1b\x7f", {0x0E00}}});
}

// The modifier number is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 7 is Ctrl with Alt
// and counts as Alt, 6 is Ctrl with Shift and counts as Ctrl, and 9 is Meta, taken as Alt. The
// codes run on by key: Shift+F1 is 0x5400, Shift+F10 0x5D00, Ctrl+F1 0x5E00, Alt+F1 0x6800.
TEST(KeyDecode, FunctionKeysOfXterm) {
  check_table({
      {"\x1bOP", {KEY_F1}}, {"\x1bOQ", {KEY_F2}}, {"\x1bOR", {KEY_F3}}, {"\x1bOS", {KEY_F4}},
      {"\x1b[15~", {KEY_F5}}, {"\x1b[17~", {KEY_F6}}, {"\x1b[18~", {KEY_F7}}, {"\x1b[19~", {KEY_F8}},
      {"\x1b[20~", {KEY_F9}}, {"\x1b[21~", {KEY_F10}}, {"\x1b[23~", {0x8500}}, {"\x1b[24~", {0x8600}},
      {"\x1b[11~", {KEY_F1}}, {"\x1b[14~", {KEY_F4}},
      // Shift, Ctrl, Alt: every F-key scan the editor assigns by default.
      {"\x1b[1;2P", {0x5400}}, {"\x1b[1;2Q", {0x5500}}, {"\x1b[1;2R", {0x5600}}, {"\x1b[1;2S", {0x5700}},
      {"\x1b[15;2~", {0x5800}}, {"\x1b[17;2~", {0x5900}}, {"\x1b[18;2~", {0x5A00}}, {"\x1b[19;2~", {0x5B00}},
      {"\x1b[20;2~", {0x5C00}}, {"\x1b[21;2~", {0x5D00}},
      {"\x1b[1;5P", {0x5E00}}, {"\x1b[1;5Q", {0x5F00}}, {"\x1b[1;5R", {0x6000}}, {"\x1b[1;5S", {0x6100}},
      {"\x1b[15;5~", {0x6200}}, {"\x1b[21;5~", {0x6700}},
      {"\x1b[1;3P", {0x6800}}, {"\x1b[1;3Q", {0x6900}}, {"\x1b[20;3~", {0x7000}}, {"\x1b[21;3~", {0x7100}},
      {"\x1b[1;9P", {0x6800}}, {"\x1b[1;7P", {0x6800}}, {"\x1b[1;6P", {0x5E00}},
      {"\x1bO2P", {0x5400}}, {"\x1bO5S", {0x6100}},  // old xterm: modifier in SS3
  });
}

// Shift with a cursor key gives the plain key, while Ctrl and Alt have codes of their own. Home
// and End arrive in several spellings, by letter and by number, and all must meet in one code.
TEST(KeyDecode, CursorKeysPlainAndWithCtrl) {
  check_table({
      {"\x1b[A", {KEY_UP}}, {"\x1b[B", {KEY_DOWN}}, {"\x1b[C", {KEY_RIGHT}}, {"\x1b[D", {KEY_LEFT}},
      {"\x1bOA", {KEY_UP}}, {"\x1bOB", {KEY_DOWN}}, {"\x1bOC", {KEY_RIGHT}}, {"\x1bOD", {KEY_LEFT}},
      {"\x1b[H", {KEY_HOME}}, {"\x1b[F", {KEY_END}}, {"\x1bOH", {KEY_HOME}}, {"\x1bOF", {KEY_END}},
      {"\x1b[1~", {KEY_HOME}}, {"\x1b[4~", {KEY_END}}, {"\x1b[7~", {KEY_HOME}}, {"\x1b[8~", {KEY_END}},
      {"\x1b[5~", {KEY_PGUP}}, {"\x1b[6~", {KEY_PGDN}}, {"\x1b[2~", {KEY_INS}}, {"\x1b[3~", {KEY_DEL}},
      {"\x1b[1;5D", {KEY_CTRL_LEFT}}, {"\x1b[1;5C", {KEY_CTRL_RIGHT}}, {"\x1b[1;5F", {KEY_CTRL_END}},
      {"\x1b[6;5~", {KEY_CTRL_PGDN}}, {"\x1b[1;5H", {KEY_CTRL_HOME}}, {"\x1b[5;5~", {KEY_CTRL_PGUP}},
      {"\x1b[1;5A", {0x8D00}}, {"\x1b[1;5B", {0x9100}}, {"\x1b[2;5~", {0x9200}}, {"\x1b[3;5~", {0x9300}},
      {"\x1b[1;2A", {KEY_UP}}, {"\x1b[1;3A", {0x9800}}, {"\x1b[3;3~", {0xA300}},
      // rxvt's Ctrl forms.
      {"\x1bOd", {KEY_CTRL_LEFT}}, {"\x1bOc", {KEY_CTRL_RIGHT}}, {"\x1b[7^", {KEY_CTRL_HOME}},
      {"\x1b[8^", {KEY_CTRL_END}}, {"\x1b[6^", {KEY_CTRL_PGDN}}, {"\x1b[11^", {0x5E00}}, {"\x1b\x1b[A", {0x9800}},
      {"\x1bOa", {0x8D00}}, {"\x1bOb", {0x9100}},
      // rxvt's Shift forms, and the keypad 5 of both introducers and the Linux console.
      {"\x1b[a", {KEY_UP}}, {"\x1b[b", {KEY_DOWN}}, {"\x1b[c", {KEY_RIGHT}}, {"\x1b[d", {KEY_LEFT}},
      {"\x1b[E", {0x4C00}}, {"\x1bOE", {0x4C00}}, {"\x1b[G", {0x4C00}}, {"\x1b[1;5E", {0x8F00}},
  });
}

// The final letter is the key's character plus 0x40: w is 0x77, so 0x37, the digit 7, whose key is
// also Home.
TEST(KeyDecode, ApplicationKeypad) {
  check_table({
      {"\x1bOj", {KEY_PAD_STAR}}, {"\x1bOm", {KEY_PAD_MINUS}}, {"\x1bOk", {KEY_PAD_PLUS}},
      {"\x1bOM", {KEY_ENTER}}, {"\x1bOo", {0x352F}},
      // Num Lock off: the cursor keys printed on the digit keys.
      {"\x1bOw", {KEY_HOME}}, {"\x1bOx", {KEY_UP}}, {"\x1bOs", {KEY_PGDN}}, {"\x1bOp", {KEY_INS}},
  });
}

// Alt leaves the low byte 0 and keeps the scan code, so x gives 0x2D00. Literals are split after
// the escape where a hex digit follows, since "\x1ba" would be read as one number.
TEST(KeyDecode, AltWithLettersDigitsAndCyrillic) {
  check_table({
      {"\x1bx", {0x2D00}}, {"\x1bX", {0x2D00}}, {"\x1b" "a", {0x1E00}}, {"\x1bq", {0x1000}},
      {"\x1b-", {0x8200}}, {"\x1b=", {0x8300}},
      // A Cyrillic letter by its key: Alt+в is Alt+D.
      {"\x1b" "в", {0x2000}}, {"\x1b" "В", {0x2000}}, {"\x1b" "я", {0x2C00}}, {"\x1b" "х", {0x1A00}},
      // Escape then a digit stays two keys: the repeater's count.
      {"\x1b" "1", {KEY_ESC, 0x0231}}, {"\x1b" "0", {KEY_ESC, 0x0B30}}, {"\x1b" "25", {KEY_ESC, 0x0332, 0x0635}},
      {"\x1b\r", {0x1C00}}, {"\x1b\t", {0xA500}},
  });
}

// Two spellings of the same facts: 27;modifier;character~ and character;modifier u. Character 1094
// is "ц", on the key of W, so with Ctrl it gives 0x1117, Ctrl+W. Alt+1 is certain in this form and
// gets its code 0x7800, unlike Escape followed by a digit. In 97;69u the modifier less 1 is 68:
// Ctrl 4 and Caps Lock 64.
TEST(KeyDecode, ModifyOtherKeysAndCsiU) {
  check_table({
      {"\x1b[27;5;99~", {0x2E03}}, {"\x1b[27;6;67~", {0x2E03}}, {"\x1b[27;5;104~", {0x2308}},
      {"\x1b[27;3;49~", {0x7800}}, {"\x1b[27;3;57~", {0x8000}}, {"\x1b[27;3;48~", {0x8100}},
      {"\x1b[27;3;45~", {0x8200}}, {"\x1b[27;3;61~", {0x8300}}, {"\x1b[27;3;100~", {0x2000}},
      {"\x1b[27;3;1074~", {0x2000}}, {"\x1b[27;5;1094~", {0x1117}}, {"\x1b[27;2;1074~", {0x2082}},
      {"\x1b[27;5;13~", {KEY_CTRL_ENTER}}, {"\x1b[27;2;13~", {KEY_ENTER}}, {"\x1b[27;2;9~", {KEY_SHIFT_TAB}},
      {"\x1b[27;5;127~", {KEY_CTRL_BACKSPACE}}, {"\x1b[27;5;8~", {KEY_CTRL_BACKSPACE}},
      {"\x1b[27;5;50~", {0x0300}}, {"\x1b[27;5;54~", {0x071E}}, {"\x1b[27;5;45~", {0x0C1F}},
      {"\x1b[27;5;49~", {}},  // Ctrl+1 has no code
      {"\x1b[99;5u", {0x2E03}}, {"\x1b[49;3u", {0x7800}}, {"\x1b[1074;3u", {0x2000}}, {"\x1b[1074u", {0x20A2}},
      {"\x1b[27u", {KEY_ESC}}, {"\x1b[13;5u", {KEY_CTRL_ENTER}}, {"\x1b[57411u", {KEY_PAD_STAR}},
      {"\x1b[57412u", {KEY_PAD_MINUS}}, {"\x1b[57413u", {KEY_PAD_PLUS}}, {"\x1b[99:67;5u", {0x2E03}},
      {"\x1b[97;69u", {0x1E01}},  // Caps Lock bit ignored
  });
}

TEST(KeyDecode, LinuxConsole) {
  KeyDecodeSettings linux_console;
  // Here 23~ is Shift+F1, which elsewhere is F11. The numbers up to 34~ give Shift+F10, with 27
  // and 30 left out.
  linux_console.shifted_f11 = true;
  // ESC O R and ESC O S are then the keypad's star and minus instead of F3 and F4, and the digit
  // keys give digits: w is 0x4737, not Home.
  linux_console.linux_keypad = true;
  check_table({
      {"\x1b[[A", {KEY_F1}}, {"\x1b[[B", {KEY_F2}}, {"\x1b[[C", {KEY_F3}}, {"\x1b[[D", {KEY_F4}},
      {"\x1b[[E", {KEY_F5}}, {"\x1b[17~", {KEY_F6}}, {"\x1b[21~", {KEY_F10}},
      {"\x1b[23~", {0x5400}}, {"\x1b[24~", {0x5500}}, {"\x1b[25~", {0x5600}}, {"\x1b[26~", {0x5700}},
      {"\x1b[28~", {0x5800}}, {"\x1b[29~", {0x5900}}, {"\x1b[31~", {0x5A00}}, {"\x1b[32~", {0x5B00}},
      {"\x1b[33~", {0x5C00}}, {"\x1b[34~", {0x5D00}},
      {"\x1b[1~", {KEY_HOME}}, {"\x1b[4~", {KEY_END}}, {"\x1b[A", {KEY_UP}}, {"\x1b[G", {0x4C00}},
      {"\x1bOR", {KEY_PAD_STAR}}, {"\x1bOS", {KEY_PAD_MINUS}}, {"\x1bOl", {KEY_PAD_PLUS}},
      {"\x1bOw", {0x4737}}, {"\x1bOp", {0x5230}}, {"\x1bOM", {KEY_ENTER}}, {"\x1bOn", {0x532E}},
      {"\x7f", {KEY_BACKSPACE}}, {"\x1b" "1", {KEY_ESC, 0x0231}},
  }, linux_console);
}

// A sequence is read to its final byte even when nothing knows it, so its parameters are not typed
// as text. The paste marks 200~ and 201~ vanish and the x between them stays. A broken UTF-8 lead
// byte is dropped without the letter after it.
TEST(KeyDecode, UnknownSequencesAreDroppedWhole) {
  check_table({
      {"\x1b[?1;2ca", {0x1E61}}, {"\x1b[200~x\x1b[201~", {0x2D78}}, {"\x1b[>0;95;0cq", {0x1071}},
      {"\x1b[99Xb", {0x3062}}, {"\x1b[1;5Wz", {0x2C7A}},
      {"\xff" "a", {0x1E61}}, {"\xd0" "a", {0x1E61}},  // broken UTF-8
  });
}

// Alt+O or Alt+[ with the next key in the same read: both keys, none swallowed.
TEST(KeyDecode, KeyRightAfterAnIntroducerIsKept) {
  // A carriage return cannot continue ESC O, so the two bytes become Alt+O, 0x1800, and the return
  // is decoded afresh. ESC [ gives 0x1A00 in the same way.
  check_table({
      {"\x1bO\r", {0x1800, KEY_ENTER}}, {"\x1bO\x1b[A", {0x1800, KEY_UP}}, {"\x1bO\xd0\xb0", {0x1800, 0x21A0}},
      {"\x1bO\x7f", {0x1800, KEY_BACKSPACE}}, {"\x1b[\r", {0x1A00, KEY_ENTER}}, {"\x1b[\x1bOP", {0x1A00, KEY_F1}},
  });
}

TEST(KeyDecode, LoneEscapeWaitsForTheTimeout) {
  KeyDecoder d;
  key_decoder_init(d, {});
  key_decoder_feed(d, "\x1b", 1);
  // -1 means no key yet; the Escape stays held because it may begin a sequence.
  EXPECT_EQ(key_decoder_next(d, false), -1);
  EXPECT_TRUE(key_decoder_holding(d));
  EXPECT_EQ(key_decoder_next(d, true), KEY_ESC);
  EXPECT_FALSE(key_decoder_holding(d));

  // Escape pressed twice before the timeout: two Escapes, not Alt+Escape.
  key_decoder_feed(d, "\x1b\x1b", 2);
  // Two Escapes are held as well, since ESC ESC [ A is a form of Alt+Up. The timeout then gives
  // them out one per call.
  EXPECT_EQ(key_decoder_next(d, false), -1);
  EXPECT_EQ(key_decoder_next(d, true), KEY_ESC);
  EXPECT_EQ(key_decoder_next(d, true), KEY_ESC);

  // Escape, a pause, then a digit: Escape and the digit.
  key_decoder_feed(d, "\x1b", 1);
  EXPECT_EQ(key_decoder_next(d, true), KEY_ESC);
  key_decoder_feed(d, "7", 1);
  EXPECT_EQ(key_decoder_next(d, false), 0x0837);

  // A sequence cut off by the timeout is dropped, not typed as text.
  key_decoder_feed(d, "\x1b[1;5", 5);
  EXPECT_EQ(key_decoder_next(d, false), -1);
  // The timeout finds no key in the cut sequence, yet must empty the decoder, or the next typed
  // byte would be joined to it.
  EXPECT_EQ(key_decoder_next(d, true), -1);
  EXPECT_FALSE(key_decoder_holding(d));
  key_decoder_feed(d, "\x1b[", 2);
  EXPECT_EQ(key_decoder_next(d, true), 0x1A00);  // ESC [ alone: Alt+[
}

TEST(KeyDecode, SequenceSplitAcrossReads) {
  KeyDecoder d;
  key_decoder_init(d, {});
  key_decoder_feed(d, "x\x1b[1;", 5);
  // A finished key comes out at once, although an unfinished sequence waits behind it.
  EXPECT_EQ(key_decoder_next(d, false), 0x2D78);
  EXPECT_EQ(key_decoder_next(d, false), -1);
  key_decoder_feed(d, "5D\x1b", 3);
  EXPECT_EQ(key_decoder_next(d, false), KEY_CTRL_LEFT);
  EXPECT_EQ(key_decoder_next(d, false), -1);
  // The held Escape and half a letter: both the Alt form and the UTF-8 character are still
  // incomplete, so nothing may come out before the second byte.
  key_decoder_feed(d, "\xd0", 1);
  EXPECT_EQ(key_decoder_next(d, false), -1);
  key_decoder_feed(d, "\xb2", 1);
  EXPECT_EQ(key_decoder_next(d, false), 0x2000);  // Alt+в
  key_decoder_feed(d, "\xd1", 1);
  EXPECT_EQ(key_decoder_next(d, false), -1);
  key_decoder_feed(d, "\x8f", 1);
  EXPECT_EQ(key_decoder_next(d, false), 0x2CEF);  // я
}

// A reply longer than any key, in one read or cut after more bytes than any key sends:
// its rest is dropped, never typed; a key right after it still counts.
TEST(KeyDecode, LongReplySplitAcrossReadsTypesNothing) {
  const std::string reply = "\x1b[?65;1;2;4;6;9;15;16;17;18;21;22;28;29;31;32;42c";
  // The reply has 49 bytes. The cut at 20 falls inside a number, the cut at 48 leaves just the
  // final c for the second read, and the last has the reply complete in the first.
  for (std::size_t cut : {std::size_t{20}, std::size_t{44}, reply.size() - 1, reply.size()}) {
    KeyDecoder d;
    key_decoder_init(d, {});
    key_decoder_feed(d, reply.data(), cut);
    EXPECT_EQ(key_decoder_next(d, false), -1) << cut;
    std::string rest = reply.substr(cut) + "x";
    key_decoder_feed(d, rest.data(), rest.size());
    EXPECT_EQ(key_decoder_next(d, false), 0x2D78) << cut;
    EXPECT_EQ(key_decoder_next(d, false), -1) << cut;
  }
}

TEST(KeyDecode, LearnedSequencesComeFirst) {
  KeyDecoder d;
  key_decoder_init(d, {});
  // Without learning, ESC Tab is Alt+Tab, 0xA500; the learned meaning has to win.
  key_decoder_learn(d, "\x1b\t", KEY_SHIFT_TAB);  // the Linux console's back tab
  key_decoder_learn(d, "\x1b[[5~", KEY_F5);       // longer than a built-in form's prefix
  key_decoder_learn(d, "x", KEY_F9);              // not an escape sequence: ignored
  key_decoder_feed(d, "\x1b\tx\x1b[[", 6);
  EXPECT_EQ(key_decoder_next(d, false), KEY_SHIFT_TAB);
  EXPECT_EQ(key_decoder_next(d, false), 0x2D78);
  // ESC [ [ is held as the start of both the console's function keys and the learned sequence,
  // which the next read completes.
  EXPECT_EQ(key_decoder_next(d, false), -1);
  key_decoder_feed(d, "5~", 2);
  EXPECT_EQ(key_decoder_next(d, false), KEY_F5);
}

TEST(KeyDecode, ClearDropsHeldBytes) {
  KeyDecoder d;
  key_decoder_init(d, {});
  key_decoder_feed(d, "\x1b[1;", 4);
  EXPECT_EQ(key_decoder_next(d, false), -1);
  key_decoder_clear(d);
  EXPECT_FALSE(key_decoder_holding(d));
  key_decoder_feed(d, "5D", 2);
  // With the held start gone, the 5 is a typed digit; joined to it, the two bytes would have made
  // Ctrl+Left.
  EXPECT_EQ(key_decoder_next(d, false), 0x0635);
}

// --- the terminal's description ---

namespace {
// Low byte first, as the format stores its numbers. -1 becomes FF FF, the mark of an absent
// string.
void put_short(std::string& f, int v) {
  f += static_cast<char>(v & 0xFF);
  f += static_cast<char>((v >> 8) & 0xFF);
}

// A compiled description: `strings` by index (nullptr absent), in the legacy or
// the 32-bit number format, with one number and names of odd length so the
// alignment byte is needed.
std::string compiled_terminfo(bool wide, const std::vector<const char*>& strings) {
  std::string names = "tv|test";  // 8 bytes with the NUL
  std::string table;
  std::vector<int> offsets;
  for (const char* s : strings) {
    if (!s) {
      offsets.push_back(-1);
      continue;
    }
    offsets.push_back(static_cast<int>(table.size()));
    table += s;
    table += '\0';
  }
  std::string f;
  // The octal magic number tells the formats apart: 0432 has 16-bit numbers, 01036 has 32-bit
  // ones. The five counts and sizes after it are 16 bits in both.
  put_short(f, wide ? 01036 : 0432);
  put_short(f, static_cast<int>(names.size() + 1));
  put_short(f, 1);  // one boolean: the numbers then need an alignment byte
  put_short(f, 1);
  put_short(f, static_cast<int>(offsets.size()));
  put_short(f, static_cast<int>(table.size()));
  f += names;
  f += '\0';
  f += '\1';
  // Header 12, names 8 and one boolean make 21 bytes, so one more puts the numbers on an even
  // offset.
  if (f.size() % 2) f += '\0';
  put_short(f, 80);
  // The high half of the 32-bit number. The string offsets below stay 16 bits wide in either
  // format.
  if (wide) put_short(f, 0);
  for (int o : offsets) put_short(f, o);
  return f + table;
}
}  // namespace

TEST(Terminfo, ParsesBothFormats) {
  std::vector<const char*> strings(ti_kf11 + 3, nullptr);
  strings[ti_kbs] = "\x08";
  strings[ti_kf1] = "\x1b[[A";
  strings[ti_kf10] = "\x1b[21~";
  strings[ti_kf11 + 2] = "\x1b[25~";
  strings[ti_khome] = "\x1b[1~";
  for (bool wide : {false, true}) {
    Terminfo t;
    ASSERT_EQ(terminfo_parse(compiled_terminfo(wide, strings), t), 0);
    EXPECT_EQ(terminfo_string(t, ti_kbs), "\x08");
    EXPECT_EQ(terminfo_function_key(t, 1), "\x1b[[A");
    EXPECT_EQ(terminfo_function_key(t, 10), "\x1b[21~");
    EXPECT_EQ(terminfo_function_key(t, 13), "\x1b[25~");
    EXPECT_EQ(terminfo_string(t, ti_khome), "\x1b[1~");
    EXPECT_EQ(terminfo_string(t, ti_kend), "");       // beyond the file's strings
    EXPECT_EQ(terminfo_string(t, ti_kcuu1), "");      // absent
    EXPECT_EQ(terminfo_function_key(t, 64), "");
  }
}

TEST(Terminfo, RejectsBrokenFiles) {
  Terminfo t;
  std::string good = compiled_terminfo(false, {"a", "b"});
  EXPECT_EQ(terminfo_parse("", t), -1);
  EXPECT_EQ(terminfo_parse("\x1a\x01", t), -1);
  // Cuts off "b" and its NUL, so the header promises more bytes than the file has.
  EXPECT_EQ(terminfo_parse(good.substr(0, good.size() - 2), t), -1);  // string table cut short
  std::string wrong_magic = good;
  wrong_magic[0] = 'x';
  EXPECT_EQ(terminfo_parse(wrong_magic, t), -1);
  EXPECT_EQ(terminfo_load("no-such-terminal-xyz", t), -1);
  EXPECT_EQ(terminfo_load("../../etc/passwd", t), -1);
  EXPECT_EQ(terminfo_load("", t), -1);
  EXPECT_EQ(terminfo_load(nullptr, t), -1);
}

TEST(Terminfo, ReadsTheInstalledLinuxConsole) {
  Terminfo t;
  if (terminfo_load("linux", t) != 0) GTEST_SKIP() << "no compiled description of the Linux console here";
  EXPECT_EQ(terminfo_function_key(t, 1), "\x1b[[A");
  // The description calls this sequence F11, while the decoder's shifted_f11 setting makes it
  // Shift+F1.
  EXPECT_EQ(terminfo_function_key(t, 11), "\x1b[23~");
  EXPECT_EQ(terminfo_string(t, ti_kcuu1), "\x1b[A");
}

// --- reading keys from a real terminal (a pseudo-terminal) ---

namespace {
// Owns both ends of a pseudo-terminal: the test writes keys to the master, the reader takes them
// from the slave. If the setup fails early, slave stays -1, which the tests check before they
// send.
struct Pty {
  int master = -1, slave = -1;
  explicit Pty(cc_t erase = 0x7F) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios t{};
    tcgetattr(slave, &t);
    t.c_cc[VERASE] = erase;
    // Raw mode passes bytes on at once and leaves a carriage return as it is; with line editing
    // on, reads would wait for a line end.
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    // Comes last, because the reader takes the erase character from the terminal's settings.
    term_input_init(slave);
  }
  ~Pty() {
    // Detaches the reader before the descriptor is closed, so that it does not go on using a
    // number another file may get.
    term_input_init(-1);
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  void send(const std::string& bytes) const { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
};

long long elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

TEST(TermInput, ReadsKeysFromTheTerminal) {
  // TERM must be set before the Pty is made, as its constructor starts the reader, which chooses
  // its settings by that name.
  setenv("TERM", "xterm", 1);
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  pty.send("\x1b[1;5Dв\x1bOP\r");
  EXPECT_EQ(term_read_key(1000), KEY_CTRL_LEFT);
  EXPECT_EQ(term_read_key(1000), 0x20A2);
  EXPECT_EQ(term_read_key(1000), KEY_F1);
  EXPECT_EQ(term_read_key(1000), KEY_ENTER);
  EXPECT_EQ(term_read_key(0), -1);
}

TEST(TermInput, CheckWithoutWaitingSeesAWaitingKey) {
  setenv("TERM", "xterm", 1);
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  EXPECT_EQ(term_read_key(0), -1);
  pty.send("x\x1b[1;5D");
  pollfd p{pty.slave, POLLIN, 0};
  // A read with no waiting time would miss bytes still on their way, so poll first makes sure they
  // have arrived.
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_EQ(term_read_key(0), 0x2D78);
  EXPECT_EQ(term_read_key(0), KEY_CTRL_LEFT);
  EXPECT_EQ(term_read_key(0), -1);
}

TEST(TermInput, SequenceSplitAcrossWritesIsOneKey) {
  setenv("TERM", "xterm", 1);
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  pty.send("\x1b[1;");
  std::thread rest([&] {
    // The pause is shorter than the Escape timeout, so the second half still belongs to the
    // sequence. The join keeps the Pty alive until the thread has written.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    pty.send("5C");
  });
  EXPECT_EQ(term_read_key(1000), KEY_CTRL_RIGHT);
  rest.join();
}

TEST(TermInput, LoneEscapeAfterTheTimeout) {
  setenv("TERM", "xterm", 1);
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  pty.send("\x1b");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(term_read_key(-1), KEY_ESC);
  long long took = elapsed_ms(start);
  // The wait shows that the Escape was held for the timeout; the upper limit is wide to allow for
  // a busy machine.
  EXPECT_GE(took, 40);
  EXPECT_LT(took, 500);
  // Escape, then the repeater's digit a moment later.
  pty.send("\x1b");
  EXPECT_EQ(term_read_key(-1), KEY_ESC);
  pty.send("3");
  EXPECT_EQ(term_read_key(1000), 0x0433);
}

TEST(TermInput, WaitsWithoutSpinning) {
  setenv("TERM", "xterm", 1);
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  auto start = std::chrono::steady_clock::now();
  // clock counts processor time, not elapsed time. A loop that polled without sleeping would use
  // about 0.2 s during this wait, far over the limit of 0.05.
  std::clock_t cpu = std::clock();
  EXPECT_EQ(term_read_key(200), -1);
  long long took = elapsed_ms(start);
  EXPECT_GE(took, 190);
  EXPECT_LT(took, 1000);
  EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 0.05);
}

TEST(TermInput, BackspaceByTheEraseCharacter) {
  setenv("TERM", "xterm", 1);
  {
    // The block ends this terminal before the next begins; otherwise its destructor would detach
    // the reader from the second one.
    Pty pty(0x08);
    ASSERT_GE(pty.slave, 0);
    pty.send("\x08\x7f");
    EXPECT_EQ(term_read_key(1000), KEY_BACKSPACE);
    EXPECT_EQ(term_read_key(1000), KEY_CTRL_BACKSPACE);
  }
  Pty pty(0x7F);
  ASSERT_GE(pty.slave, 0);
  pty.send("\x08\x7f");
  EXPECT_EQ(term_read_key(1000), KEY_CTRL_BACKSPACE);
  EXPECT_EQ(term_read_key(1000), KEY_BACKSPACE);
}

TEST(TermInput, LinuxConsoleByItsName) {
  setenv("TERM", "linux", 1);
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  pty.send("\x1b[[A\x1b[23~\x1b[25~\x1bOl");
  EXPECT_EQ(term_read_key(1000), KEY_F1);
  EXPECT_EQ(term_read_key(1000), 0x5400);
  EXPECT_EQ(term_read_key(1000), 0x5600);
  EXPECT_EQ(term_read_key(1000), KEY_PAD_PLUS);
  // The environment outlives the test, so the name is put back for what runs later in the process.
  setenv("TERM", "xterm", 1);
}

TEST(TermInput, DropInputForgetsWaitingKeys) {
  setenv("TERM", "xterm", 1);
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  pty.send("abc\x1b[1;");
  // b, c and the half sequence are still waiting when the first key is returned, so the drop has
  // to clear them wherever they are held.
  EXPECT_EQ(term_read_key(1000), 0x1E61);
  term_drop_input();
  EXPECT_EQ(term_read_key(60), -1);
  pty.send("z");
  EXPECT_EQ(term_read_key(1000), 0x2C7A);
}

// Each mode switched on has its counterpart in the other string; a mode left on would change what
// the keys send to the next program in the terminal.
TEST(TermInput, EnableAndDisableSequences) {
  std::string on = term_input_enable_sequence(), off = term_input_disable_sequence();
  EXPECT_NE(on.find("\x1b="), std::string::npos);       // application keypad
  EXPECT_NE(on.find("\x1b[>4;2m"), std::string::npos);  // modifyOtherKeys
  EXPECT_NE(off.find("\x1b>"), std::string::npos);
  EXPECT_NE(off.find("\x1b[>4;0m"), std::string::npos);
}
