// The printer description dialogue: the bytes it writes, read back by the
// print program's reader; refusals; giving up and replacing an old file.
#include <dirent.h>

#include <algorithm>

#include <functional>

#include "lib/dos.h"
#include "lib/keyboard.h"
#include "lib/platform.h"
#include "print/printer_description.h"
#include "tests/setup/setup_fixture.h"

namespace {

std::string hex(const std::string& spaced) {
  std::string out;
  // The index moves by one over a blank and by two over a number, so each byte must be written
  // with two digits. "01 0C" gives two bytes, and a "00" is kept, as std::string does not end at a
  // zero.
  for (size_t i = 0; i < spaced.size();) {
    if (spaced[i] == ' ') {
      ++i;
      continue;
    }
    out += static_cast<char>(std::stoi(spaced.substr(i, 2), nullptr, 16));
    i += 2;
  }
  return out;
}
std::string times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (out.empty() ? "" : " ") + s;
  return out;
}

// The answers of one description, Ctrl+X interrupting and F10 ending each
// command; the default is the smallest description there is.
struct Answers {
  // Each member holds the keys for one question or group of questions, so a test replaces a single
  // member and the rest of the script still fits. F10 alone ends a command with nothing in it.
  std::string name = "\"TESTPRN\" F10";
  std::string height = "\"1\" F10", width = "\"1\" F10";
  std::string backspace = "\"Н\"", cr = "\"Н\"";
  // Enter and Ctrl+J are typed as bytes of the command, 0D and 0A; F10 then ends it.
  std::string newLine = "Enter Ctrl+J F10", newPage = "F10", normalText = "F10";
  std::string attrs[9] = {"\"Н\"", "\"Н\"", "\"Н\"", "\"Н\"", "\"Н\"", "\"Н\"", "\"Н\"", "\"Н\"", "\"Н\""};
  std::string normalWidth = "F10";
  std::string widths[9] = {"F10", "F10", "F10", "F10", "F10", "F10", "F10", "F10", "F10"};
  std::string spacing = "F10";
  // The "Н" declines the start sequence in the .INI file, after which one is typed: Ctrl+R is byte
  // 12 hex.
  std::string start = "\"Н\" Ctrl+R F10";
  std::string script() const {
    // The order is that in which the dialogue asks. Bytes follows the order of the file, which is
    // not the same inside a width attribute.
    std::string s = "Ctrl+X F10 " + name + " " + height + " " + width + " " + backspace + " " + cr + " " + newLine +
                    " " + newPage + " " + normalText;
    for (const auto& a : attrs) s += " " + a;
    s += " " + normalWidth;
    for (const auto& w : widths) s += " " + w;
    return s + " " + spacing + " " + start;
  }
};

// The bytes of the smallest description, its parts replaceable.
struct Bytes {
  // Standard height and width are words with the low byte first, followed by the byte of
  // capabilities. A command is written as its length and then its bytes, so the new line is 02 0D
  // 0A and the two zeros in rest are an empty new page and an empty normal text.
  std::string head = "01 00 01 00 00", newLine = "02 0D 0A", rest = "00 00";
  std::string attrs[9] = {"00", "00", "00", "00", "00", "00", "00", "00", "00"};
  std::string normalWidth = "00";
  std::string widths[9] = {"00", "00", "00", "00", "00", "00", "00", "00", "00"};
  std::string spacing = "00", start = "01 12";
  std::string bytes() const {
    std::string s = head + " " + newLine + " " + rest;
    for (const auto& a : attrs) s += " " + a;
    s += " " + normalWidth;
    for (const auto& w : widths) s += " " + w;
    return hex(s + " " + spacing + " " + start);
  }
};

class PrinterDialogue : public SetupTest {
 public:
  void TearDown() override {
    // -1 stands for no drive. The setting lies outside the fixture and would otherwise reach the
    // next test if this one stopped before its own reset.
    dos_fail_writes_on_drive(-1);
    SetupTest::TearDown();
  }
  int run_section(const std::string& script) {
    prepare_sections(block);
    keys(script);
    // The result is 0 after a written description as well as after giving up, so the tests judge
    // by the files in the directory.
    int r = printer_section();
    EXPECT_EQ(kbd_script_left(), 0) << "every key was read";
    return r;
  }
  std::string dop() { return read_file(root + "/TESTPRN.DOP"); }
  bool exists(const std::string& name) { return access((root + "/" + name).c_str(), F_OK) == 0; }
  // Names in the sandbox's root, work files included.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    DIR* d = opendir(root.c_str());
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    closedir(d);
    // readdir promises no order, and the lists are compared as whole vectors, so both sides are
    // sorted.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> names_before;
  void SetUp() override {
    SetupTest::SetUp();
    // Taken after the base class has set up the directory, so that its own files count as already
    // there.
    names_before = names();
  }
  // The list expected when one file has been added. Comparing it with names() also shows that no
  // work file was left behind.
  std::vector<std::string> with(const std::string& name) {
    std::vector<std::string> v = names_before;
    v.push_back(name);
    std::sort(v.begin(), v.end());
    return v;
  }
};

std::string last_message() {
  std::string s;
  for (int j = 2; j < pop.cols - 3; ++j) s += static_cast<char>(pop.line[1][j] & 0xFF);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return utf8(s);
}

TEST_F(PrinterDialogue, WritesTheDescriptionTheReaderReads) {
  struct Case {
    const char* what;
    std::function<void(Answers&, Bytes&)> make;
    std::function<void(const PrinterDescription&)> check;
  };
  const Case cases[] = {
      {"the smallest description", [](Answers&, Bytes&) {},
       [](const PrinterDescription& d) {
         // A height of "1" and nothing optional: this case checks the default members of Answers
         // and Bytes against each other, on which the other cases build.
         EXPECT_EQ(d.stdLineHeight, 1);
         EXPECT_EQ(d.newLine.length, 2);
         EXPECT_EQ(d.startSequence.length, 1);
         EXPECT_EQ(d.startSequence.bytes[0], 0x12);
       }},
      {"underline and three more strikes on a printer with CR",
       [](Answers& a, Bytes& b) {
         // 180 is B4 hex and 12 is 0C, each in a word. A small "д" counts as yes too, and the two
         // answers give the capabilities 03.
         a.height = "\"180\" F10", a.width = "\"12\" F10", a.backspace = "\"Д\"", a.cr = "\"д\"";
         a.attrs[0] = "\"Д\" \"Д\"";
         // Attribute chosen, not by underlining, but by further strikes, three of them. The
         // special length FF stands where a command's length would be, and the byte after it is 00
         // for the underline and 03 for the strikes.
         a.attrs[1] = "\"Д\" \"Н\" \"Д\" \"3\" F10";
         b.head = "B4 00 0C 00 03";
         b.attrs[0] = "FF 00", b.attrs[1] = "FF 03";
       },
       [](const PrinterDescription& d) {
         EXPECT_EQ(d.stdLineHeight, 180);
         EXPECT_EQ(d.capabilities, CAN_BACKSPACE | CAN_RETURN);
         // The reader's text[1] is attrs[0]: its indexes run one higher than those of the answers,
         // as they do for the widths.
         EXPECT_EQ(d.text[1].start.length, SEQ_SPECIAL);
         EXPECT_EQ(d.text[1].start.param, 0);
         EXPECT_EQ(d.text[2].start.param, 3);
       }},
      {"a text attribute with a width and an end command, never asked about underlining without CR",
       [](Answers& a, Bytes& b) {
         a.newPage = "Ctrl+L F10", a.normalText = "Esc \"@\" F10";
         // The command, a yes to the width, the width 12 and the end command become 02 1B 45, 0C
         // 00 and 02 1B 46. In the next attribute a no stores the width as 00 00, and the empty
         // end command adds one more 00.
         a.attrs[4] = "\"Д\" Esc \"E\" F10 \"Д\" \"12\" F10 Esc \"F\" F10";
         a.attrs[5] = "\"Д\" Esc \"4\" F10 \"Н\" F10";
         b.rest = "01 0C 02 1B 40";
         b.attrs[4] = "02 1B 45 0C 00 02 1B 46", b.attrs[5] = "02 1B 34 00 00 00";
       },
       [](const PrinterDescription& d) {
         EXPECT_EQ(d.newPage.length, 1);
         EXPECT_EQ(d.text[5].width, 12);
         EXPECT_EQ(d.text[5].end.length, 2);
         EXPECT_EQ(d.text[6].width, 0);
       }},
      {"width attributes by ratio and absolute",
       [](Answers& a, Bytes& b) {
         a.normalWidth = "Ctrl+R F10";
         // The dialogue asks for start, end and then the number, but the file keeps the number
         // between the two commands. Here "2" is stored as the ratio 02 01, two to one, while the
         // second attribute, with an empty end command, stores its 17 as the word 11 00.
         a.widths[0] = "Esc \"W\" F10 Esc \"w\" F10 \"2\" F10";
         a.widths[8] = "Ctrl+O F10 F10 \"17\" F10";
         b.normalWidth = "01 12";
         b.widths[0] = "02 1B 57 02 01 02 1B 77", b.widths[8] = "01 0F 11 00 00";
       },
       [](const PrinterDescription& d) {
         EXPECT_EQ(d.widths[1].multiplier, 2);
         EXPECT_EQ(d.widths[1].divisor, 1);
         EXPECT_EQ(d.widths[9].width, 17);
         EXPECT_EQ(d.widths[9].end.length, 0);
       }},
      {"line spacing as text", [](Answers& a, Bytes& b) { a.spacing = "Esc \"3\" F10 Enter F10 F3"; b.spacing = "03 02 03 1B 33 0D"; },
       [](const PrinterDescription& d) {
         // The bytes are the kind 03, chosen with F3, the length 02 of the part before the number,
         // the length 03 of both parts together, and then the parts. The number itself is put in
         // between when the command is built.
         EXPECT_EQ(d.spacingKind, 3);
         EXPECT_EQ(d.prefixLength, 2);
         uint8_t cmd[300];
         int n = buildSpacingCommand(d, 24, cmd);
         // The literal is split because a hexadecimal escape takes in the digits after it; in one
         // piece the 324 would belong to the escape. The result is ESC, "3", the spacing 24 as
         // text and a carriage return.
         EXPECT_EQ(std::string(reinterpret_cast<char*>(cmd), n), "\x1B" "324\r");
       }},
      {"line spacing in a word, no second part", [](Answers& a, Bytes& b) { a.spacing = "Esc \"A\" F10 F10 F2"; b.spacing = "02 02 02 1B 41"; },
       [](const PrinterDescription& d) { EXPECT_EQ(d.spacingKind, 2); }},
      {"the start sequence in the .INI file", [](Answers& a, Bytes& b) { a.start = "\"Д\""; b.start = "FF 00"; },
       [](const PrinterDescription& d) { EXPECT_EQ(d.startSequence.length, SEQ_SPECIAL); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness_reset();
    // A file left from the case before would bring up the question about replacing it, for which
    // these scripts have no answer.
    unlink((root + "/TESTPRN.DOP").c_str());
    Answers a;
    Bytes b;
    c.make(a, b);
    EXPECT_EQ(run_section(a.script()), 0);
    std::string file = dop();
    EXPECT_EQ(file, b.bytes());
    PrinterDescription d;
    // Stops here if the reader refuses the file, since the check below would then look at a
    // description that was not filled in.
    ASSERT_EQ(parsePrinterDescription(reinterpret_cast<const uint8_t*>(file.data()), static_cast<int>(file.size()), &d), 0);
    c.check(d);
    EXPECT_EQ(names(), with("TESTPRN.DOP"));
  }
}

TEST_F(PrinterDialogue, RefusesWhatTheFileCannotHold) {
  const std::string del7 = "Del Del Del Del Del Del Del";
  std::string overflowFirst = "\"" + std::string(200, 'A') + "\" F10";
  // 200 + 60 = 260 bytes are above the limit of 254, so the first F10 is refused. The 60 letters
  // are deleted, Enter is typed as the second part, and F1 chooses the kind.
  std::string overflowSecond = "\"" + std::string(60, 'B') + "\" F10 " + times(60, "Del") + " Enter F10 F1";
  Bytes overflowBytes;
  std::string as, bs;
  for (int i = 0; i < 200; ++i) as += " 41";
  // Kind 01, then C8 hex for the 200 bytes of the first part and C9 for the 201 of both, followed
  // by the letters and the 0D.
  overflowBytes.spacing = "01 C8 C9" + as + " 0D";
  struct Case {
    const char* what;
    std::function<void(Answers&)> make;
    int bells;
    std::string bytes;
  };
  Bytes ratio;
  ratio.widths[0] = "01 57 02 01 01 77";
  Bytes plain;
  const Case cases[] = {
      {"a height of 0", [](Answers& a) { a.height = "\"0\" F10 Del \"1\" F10"; }, 1, plain.bytes()},
      {"a width of 40000", [&](Answers& a) { a.width = "\"40000\" F10 " + del7 + " \"1\" F10"; }, 1, plain.bytes()},
      {"an empty new-line command", [](Answers& a) { a.newLine = "F10 Enter Ctrl+J F10"; }, 1, plain.bytes()},
      {"an empty name", [](Answers& a) { a.name = "F10 \"TESTPRN\" F10"; }, 1, plain.bytes()},
      {"the ratios 1/0, 1 and 256/1",
       [&](Answers& a) {
         // A refused number stays in the field, so it is deleted before the next try; seven
         // presses cover the longest of them. Three tries ring, and "2/1" is stored as the bytes
         // 02 01.
         a.widths[0] = "\"W\" F10 \"w\" F10 " + del7 + " \"1/0\" F10 " + del7 + " \"1\" F10 " + del7 + " \"256/1\" F10 " +
                       del7 + " \"2/1\" F10";
       },
       3, ratio.bytes()},
      {"a second part that brings the command above 254",
       [&](Answers& a) { a.spacing = overflowFirst + " " + overflowSecond; }, 1, overflowBytes.bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness_reset();
    unlink((root + "/TESTPRN.DOP").c_str());
    Answers a;
    c.make(a);
    EXPECT_EQ(run_section(a.script()), 0);
    EXPECT_EQ(bell_count, c.bells);
    // The file must be the one that the accepted answers alone would give, with no trace of a
    // refused text.
    EXPECT_EQ(dop(), c.bytes);
  }
}

TEST_F(PrinterDialogue, GivingUpLeavesNoFileAndTheOldOneAsItWas) {
  Answers full;
  std::string script = full.script();
  struct Case {
    const char* what;
    std::string script;
  };
  // The start sequence comes last in the script, so the last "Н" is its question and the last F10
  // ends its command. Cutting there and adding Ctrl+X interrupts the dialogue with nearly the
  // whole description entered.
  const Case cases[] = {
      {"the interrupt key at the name", "Ctrl+X F10 \"TEST\" Ctrl+X"},
      {"the same key twice", "F10 F10"},
      {"the interrupt key at the last question", script.substr(0, script.rfind("\"Н\"")) + "Ctrl+X"},
      {"the interrupt key at the last command", script.substr(0, script.rfind("F10")) + "Ctrl+X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness_reset();
    EXPECT_EQ(run_section(c.script), 0);
    EXPECT_EQ(names(), names_before);
  }

  // Over an existing file, written with other letters' case.
  write_file(root + "/testprn.dop", "OLD");
  // An unusual mode, so that the check at the end can tell a kept mode from that of a newly made
  // file.
  chmod((root + "/testprn.dop").c_str(), 0640);
  harness_reset();
  Answers over;
  over.name = "\"TESTPRN\" F10 \"Д\"";
  std::string s = over.script();
  // Though replacing was agreed to, the old file must stay until the new description is complete.
  EXPECT_EQ(run_section(s.substr(0, s.rfind("\"Н\"")) + "Ctrl+X"), 0);
  EXPECT_EQ(read_file(root + "/testprn.dop"), "OLD");
  EXPECT_EQ(names(), with("testprn.dop"));

  // "Нет" asks for another name; the description then goes there.
  harness_reset();
  // The refused name is still in the field, so its seven letters are deleted before the other name
  // is typed.
  over.name = "\"TESTPRN\" F10 \"Н\" Del Del Del Del Del Del Del \"OTHER\" F10";
  EXPECT_EQ(run_section(over.script()), 0);
  EXPECT_EQ(read_file(root + "/testprn.dop"), "OLD");
  EXPECT_EQ(read_file(root + "/OTHER.DOP"), Bytes().bytes());

  // "Да" and a complete description replace it under its own name and mode.
  harness_reset();
  over.name = "\"TESTPRN\" F10 \"Д\"";
  EXPECT_EQ(run_section(over.script()), 0);
  EXPECT_EQ(read_file(root + "/testprn.dop"), Bytes().bytes());
  // A second file with the name in capitals would mean that the old one was not replaced but
  // joined by a new one.
  EXPECT_FALSE(exists("TESTPRN.DOP"));
  struct stat st;
  ASSERT_EQ(stat((root + "/testprn.dop").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(PrinterDialogue, FailuresAreToldAndLeaveTheOldFile) {
  write_file(root + "/TESTPRN.DOP", "OLD");
  Answers a;
  a.name = "\"TESTPRN\" F10 \"Д\"";
  struct Case {
    const char* what;
    // Called after harness_reset() and before the dialogue, to make one kind of file operation
    // fail.
    std::function<void()> fail;
    std::string message;
  };
  // Drive 2 is C:, counted from A: as 0.
  const Case cases[] = {
      {"a full disk", [] { dos_fail_writes_on_drive(2); }, "Ошибка записи!"},
      {"a failing sync", [] { dos_fail_syncs_on_drive(2); }, "Ошибка записи!"},
      {"no file can be made", [] { dos_fail_creates_on_drive(2); }, "Нельзя открыть файл: C:\\TESTPRN.DOP!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness_reset();
    c.fail();
    bool early = c.message != "Ошибка записи!";
    // A file that cannot be made is noticed straight after the name, so the script ends there; the
    // other failures come when the description is written, after the last answer. The Enter at the
    // end closes the message box.
    EXPECT_EQ(run_section(early ? "Ctrl+X F10 " + a.name + " Enter" : a.script() + " Enter"), 0);
    dos_fail_writes_on_drive(-1), dos_fail_syncs_on_drive(-1), dos_fail_creates_on_drive(-1);
    EXPECT_EQ(last_message(), c.message);
    EXPECT_EQ(read_file(root + "/TESTPRN.DOP"), "OLD");
    // The one file in addition to the starting ones is the old description, so a failed attempt
    // has removed its work file.
    EXPECT_EQ(names(), with("TESTPRN.DOP"));
  }
}

TEST_F(PrinterDialogue, ShowsTheKeysByNameAndTypedBytesAsGlyphs) {
  Answers a;
  std::string s = a.script();
  // Stop inside the new-line command, with its bytes typed.
  run_section(s.substr(0, s.find("Enter Ctrl+J")) + "Enter Ctrl+J Ctrl+A Ctrl+X");
  EXPECT_EQ(screen_span(5, 2, 36), "Введите клавишу прерывания: <УПР /X>");
  EXPECT_EQ(screen_span(5, 40, 33), "Введите клавишу-терминатор: <F10>");
  EXPECT_NE(screen_row(3).find("Установка принтера"), std::string::npos);
  // The bytes 0D, 0A and 01 are shown as their glyphs and not carried out as control characters.
  EXPECT_EQ(screen_span(10, 36, 3), "♪◙☺");
}

// The yes/no questions mark their answer letters and go back to the normal
// colour after each: no marker byte swallowed into another.
TEST_F(PrinterDialogue, YesNoQuestionsShowTheirAnswerLetters) {
  Answers a;
  std::string s = a.script();
  // Looks for the first "Н" behind the number answers, which is the one about backspace, and stops
  // in front of it. The question is then on the screen unanswered when Ctrl+X ends the dialogue.
  run_section(s.substr(0, s.find(a.backspace, s.find(a.width) + a.width.size())) + "Ctrl+X");
  // The question begins in column 1: its answers stand from column 47.
  const int col = 47;
  EXPECT_EQ(screen_span(10, col, 12), "[ Да / Нeт ]");
  // Counted from the bracket, Д stands at 2 and Н at 7. The letter after each is checked too,
  // since the bright colour must cover one cell and no more.
  EXPECT_EQ(attr_at(10, col + 2), attr_bright);  // Д
  EXPECT_EQ(attr_at(10, col + 3), attr_normal);  // а
  EXPECT_EQ(attr_at(10, col + 7), attr_bright);  // Н
  EXPECT_EQ(attr_at(10, col + 8), attr_normal);  // e
  EXPECT_EQ(attr_at(10, col + 11), attr_normal); // ]
}

}  // namespace
