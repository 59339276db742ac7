// The editor's command keys: the walk, reading keys as table indexes, key names.
#include <cstring>
#include <map>

#include "edit/command_table.h"
#include "lib/keyboard.h"
#include "lib/platform.h"
#include "tests/setup/setup_fixture.h"

namespace {

// The walk's commands in order.
std::vector<int> walk_codes() {
  std::vector<int> codes;
  // For each group p counts up until groupCommand returns null, so the list holds the rows of
  // group 0 first, then those of group 1, and a place in it is a flat index across the groups.
  for (int g = 0; g < commandGroupCount; ++g)
    for (int p = 0; const CommandRow* r = groupCommand(g, p); ++p) codes.push_back(r->code);
  return codes;
}

// Turns a command code into the place that walk() uses as the key of its answers. -1 means that
// the command is not in the walk; an answer stored under -1 matches no place there and would be
// left out of the script.
int walk_index(int code) {
  std::vector<int> codes = walk_codes();
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return static_cast<int>(i);
  return -1;
}

// The key a command has in a block (the walk's own look-up order).
uint16_t key_of(const ConfigBlock& b, int command) {
  // The lowest index wins, and at the same index the character table goes before the extended one.
  // An extended key comes back with its code in the high byte, so 0x4D00 stands for
  // extKeyTable[0x4D]. Index 0 is not searched, which leaves 0 free to mean that the command has
  // no key.
  for (int c = 1; c < 256; ++c) {
    if (b.charKeyTable[c] == command) return static_cast<uint16_t>(c);
    if (b.extKeyTable[c] == command) return static_cast<uint16_t>(c << 8);
  }
  return 0;
}

// The text of pop's first inside row: the last message box shown.
std::string last_message() {
  std::string s;
  // The character is the low byte of a cell; the rest is masked off. The blanks that pad the row
  // are trimmed below, and with pop.cols at 0 the loop does not run and the text is empty.
  for (int j = 2; j < pop.cols - 3; ++j) s += static_cast<char>(pop.line[1][j] & 0xFF);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return utf8(s);
}

// The tests build a key script with walk(), play it with run_walk(), then compare setup.block,
// which the walk writes, with block, which holds the starting tables. A result of 1 means that the
// new keys were kept, 0 that they were dropped.
class CommandKeys : public SetupTest {
 public:
  // Ctrl+X interrupts, Enter confirms; `answers` gives a command's keys by its
  // place in the walk (all keys typed there, refusals and their dismissals included).
  std::string walk(const std::map<int, std::string>& answers, const std::string& end = "\"Д\"") {
    std::string s = "Ctrl+X Enter";
    std::vector<int> codes = walk_codes();
    for (size_t i = 0; i < codes.size(); ++i) {
      // Passing to another group takes one more key; the first group has none before it. Without
      // this Space the answers that follow would reach the wrong questions.
      if (i > 0 && commandRow(codes[i])->group != commandRow(codes[i - 1])->group) s += " Space";
      // A place without an answer gets Enter, which confirms the present key. With {{1, "Ctrl+Y"}}
      // the script begins "Ctrl+X Enter", then Enter for place 0 and Ctrl+Y for place 1.
      auto a = answers.find(static_cast<int>(i));
      s += " " + (a == answers.end() ? std::string("Enter") : a->second);
    }
    return s + " " + end;
  }
  int run_walk(const std::string& script) {
    prepare_sections(block);
    keys(script);
    return editor_commands();
  }
};

TEST_F(CommandKeys, ConfirmingEveryCommandKeepsBothTables) {
  EXPECT_EQ(run_walk(walk({})), 1);
  // A script fully read shows that the walk asked as many questions as walk() foresaw; a key left
  // over would mean that it ended early.
  EXPECT_EQ(kbd_script_left(), 0);
  EXPECT_EQ(block_bytes(setup.block), block_bytes(block));
}

TEST_F(CommandKeys, ANewKeyWorksBesideTheOldOne) {
  int at = walk_index(cmdDeleteLine);
  uint16_t old = key_of(block, cmdDeleteLine);
  ASSERT_NE(old, 0);
  // Ctrl+Y gives character code 0x19, 25, as Y is the 25th letter.
  EXPECT_EQ(run_walk(walk({{at, "Ctrl+Y"}})), 1);
  EXPECT_EQ(setup.block.charKeyTable[0x19], cmdDeleteLine);
  // key_of codes both tables in one number: below 0x100 it is an index of the character table,
  // otherwise the high byte is the index of the extended one.
  if (old < 0x100) {
    EXPECT_EQ(setup.block.charKeyTable[old], cmdDeleteLine);
  } else {
    EXPECT_EQ(setup.block.extKeyTable[old >> 8], cmdDeleteLine);
  }
  // The whole block is compared with a copy that differs in this one entry, so a change to another
  // key or setting would show as well.
  ConfigBlock want = block;
  want.charKeyTable[0x19] = cmdDeleteLine;
  EXPECT_EQ(block_bytes(setup.block), block_bytes(want));
}

TEST_F(CommandKeys, RefusedKeysAreAskedAgain) {
  int first = walk_index(cmdCharLeft), second = walk_index(cmdCharRight);
  uint16_t right_key = key_of(block, cmdCharRight);
  // The case of the taken key types Right for the first command. It only works as a test while
  // Right is the second command's own key.
  ASSERT_EQ(right_key, 0x4D00);
  struct Case {
    const char* what;
    std::map<int, std::string> answers;
    int bells;  // a message box rings once; a refusal without one rings alone
  };
  // A refusal with a message box needs a Space to dismiss it before the next key, one that only
  // rings does not. In the second case Ctrl+A goes to the first command, the second command's
  // Ctrl+A opens the box, Space closes it and Ctrl+B is taken: one bell.
  const Case cases[] = {
      {"a printable letter, then Ctrl+A", {{first, "\"A\" Space Ctrl+A"}}, 1},
      {"the same key twice", {{first, "Ctrl+A"}, {second, "Ctrl+A Space Ctrl+B"}}, 1},
      // The second command's only key went to the first: it cannot be confirmed.
      {"a taken key confirmed", {{first, "Right"}, {second, "Enter Space Ctrl+B"}}, 1},
      {"keypad * for a command", {{first, "Grey* Ctrl+A"}}, 1},
      {"a character key for the hyphen", {{walk_index(cmdHyphen), "Ctrl+H Enter"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness_reset();
    pop.cols = 0;
    // Bells are counted from here, so the result does not depend on what the counter held before.
    int bells = bell_count;
    EXPECT_EQ(run_walk(walk(c.answers)), 1);
    EXPECT_EQ(kbd_script_left(), 0);
    EXPECT_EQ(bell_count - bells, c.bells);
  }
  // The messages themselves: the walk interrupted right after each.
  struct Message { std::map<int, std::string> answers; const char* text; };
  const Message messages[] = {
      {{{first, "\"A\" Space Ctrl+X"}}, "Данный символ является печатуемым!"},
      {{{first, "Ctrl+A"}, {second, "Ctrl+A Space Ctrl+X"}}, "Данная клавиша уже использована!"},
      {{{first, "Right"}, {second, "Enter Space Ctrl+X"}}, "Данная клавиша уже использована!"},
  };
  for (const Message& m : messages) {
    SCOPED_TRACE(m.text);
    harness_reset();
    std::string script = walk(m.answers);
    // The script opens with the interrupt key itself, six characters long, so the search starts
    // behind it at 6 and finds the Ctrl+X inside the answers. Adding 6 keeps that key and cuts off
    // what follows, which leaves the box on the screen for last_message().
    script = script.substr(0, script.find("Ctrl+X", 6) + 6);
    EXPECT_EQ(run_walk(script), 0);
    EXPECT_EQ(last_message(), m.text);
    EXPECT_EQ(block_bytes(setup.block), block_bytes(block));
  }
  // What the refusals let through.
  harness_reset();
  run_walk(walk({{first, "\"A\" Space Ctrl+A"}, {second, "Ctrl+A Space Grey* Ctrl+B"},
                 {walk_index(cmdHyphen), "Ctrl+H Enter"}}));
  EXPECT_EQ(setup.block.charKeyTable[1], cmdCharLeft);
  EXPECT_EQ(setup.block.charKeyTable[2], cmdCharRight);
  // The refused key must not have lost its old meaning: the letter still types itself, and the
  // keypad * and Ctrl+H entries below are compared with the starting block.
  EXPECT_EQ(setup.block.charKeyTable['A'], KEY_PRINTABLE);
  EXPECT_EQ(setup.block.extKeyTable[0x37], block.extKeyTable[0x37]);
  EXPECT_EQ(setup.block.charKeyTable[8], block.charKeyTable[8]);
}

TEST_F(CommandKeys, TheInterruptKeyKeepsNothing) {
  std::string script = walk({{3, "Ctrl+A"}, {20, "Ctrl+B"}});
  // Finds the first confirmation after the answer at place 20 and puts the interrupt key there, so
  // that two new keys have already been accepted when the walk is broken off.
  size_t cut = script.find("Enter", script.find("Ctrl+B"));
  EXPECT_EQ(run_walk(script.substr(0, cut) + "Ctrl+X"), 0);
  EXPECT_EQ(block_bytes(setup.block), block_bytes(block));
  // "Нет" at the end keeps nothing either.
  harness_reset();
  EXPECT_EQ(run_walk(walk({{3, "Ctrl+A"}}, "\"Н\"")), 0);
  EXPECT_EQ(block_bytes(setup.block), block_bytes(block));
}

TEST_F(CommandKeys, TheConfirmKeyMustDifferFromTheInterruptKey) {
  // The second Ctrl+X is offered as the confirm key and refused; Space closes the message, Enter
  // is accepted instead, and the last Ctrl+X interrupts the walk at its first command.
  EXPECT_EQ(run_walk("Ctrl+X Ctrl+X Space Enter Ctrl+X"), 0);
  EXPECT_EQ(last_message(), "Клавиша подтверждения должна отличаться от клавиши прерывания!");
  EXPECT_EQ(screen_span(5, 2, 28), "Клавиша прерывания: <УПР /X>");
}

TEST_F(CommandKeys, WalkScreen) {
  // Esc interrupts: the script's end answers it, and the screen stays as the walk left it.
  run_walk("Esc Enter Enter Enter");
  std::string confirm = "Клавиша подтверждения: ";
  // The label has 23 characters and the key name 5, so the text runs from column 45 to 72.
  EXPECT_EQ(screen_span(5, 68 - 23, 23 + 5), confirm + "<◄─┘>");
  EXPECT_EQ(screen_span(7, (70 - 18) / 2, 18), "Справочные команды");
  EXPECT_EQ(attr_at(7, (70 - 18) / 2), 0x29);
  // Every row lines up: " [ " and the new key at one column for the whole list.
  std::string row8 = screen_row(8);
    EXPECT_EQ(screen_span(8, 2, 30), "Движение курсора--------------");
  EXPECT_EQ(screen_span(9, 2, 30), "Вставка / Удаление------------");
  // The current key after " [ ", the confirmed one again further right.
  EXPECT_EQ(screen_span(8, 32, 16), " [ <УПР /F1> ]: ") << row8;
  EXPECT_EQ(attr_at(8, 35), 0x71);
  EXPECT_EQ(screen_span(8, 51, 9), "<УПР /F1>") << row8;
  EXPECT_EQ(screen_span(9, 51, 9), "<УПР /F2>") << screen_row(9);
  // Row 10: the third command is waiting for its key.
  EXPECT_EQ(screen.cursor_row, 10);
}

TEST(KeyNames, EveryRowOfTheNamesTable) {
  struct Case { uint16_t key; const char* name; };
  // Keys below 0x100 are character codes, the others carry an extended code in the high byte. The
  // last three have no name and are shown as an empty pair of brackets.
  const Case cases[] = {
      {0x08, "◄──"}, {0x09, "─►│"}, {0x0D, "◄─┘"}, {0x1B, "КЛЧ"}, {0x0A, "УПР /◄─┘"}, {0x01, "УПР /A"},
      {0x1F, "УПР /_"}, {0x7F, "УПР /◄──"}, {0x0300, "УПР /@"}, {0x20, " "}, {'a', "a"}, {0x9E, "Ю"},
      {0xE0, "р"}, {0x0F00, "│◄─"}, {0x1000, "ДОП/Q"}, {0x1900, "ДОП/P"}, {0x1E00, "ДОП/A"}, {0x2600, "ДОП/L"},
      {0x2C00, "ДОП/Z"}, {0x3200, "ДОП/M"}, {0x3700, "*"}, {0x4A00, "-"}, {0x4E00, "+"}, {0x4800, "↑"},
      {0x4B00, "←"}, {0x4D00, "→"}, {0x5000, "↓"}, {0x4700, "Home"}, {0x4900, "PgUp"}, {0x4F00, "КОН"},
      {0x5100, "PgDn"}, {0x5200, "ВСТ"}, {0x5300, "УДЛ"}, {0x7300, "УПР /←"}, {0x7400, "УПР /→"},
      {0x7500, "УПР /КОН"}, {0x7600, "УПР /PgDn"}, {0x7700, "УПР /Home"}, {0x8400, "УПР /PgUp"},
      {0x7800, "ДОП/1"}, {0x8000, "ДОП/9"}, {0x8100, "ДОП/0"}, {0x8200, "ДОП/-"}, {0x8300, "ДОП/="},
      {0x3B00, "F1"}, {0x4400, "F10"}, {0x5400, "Shift/F1"}, {0x5D00, "Shift/F10"}, {0x5E00, "УПР /F1"},
      {0x6700, "УПР /F10"}, {0x6800, "ДОП/F1"}, {0x7100, "ДОП/F10"}, {0x0100, ""}, {0x4C00, ""}, {0x1C00, ""},
  };
  harness_reset();
  scr_init();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string want = std::string("<") + c.name + ">";
    // Lengths are taken in CP866, where a character is one byte and one screen cell; the UTF-8
    // literal is longer.
    int len = static_cast<int>(cp866(want).size());
    // The result is the column after the name: "<УПР /A>" takes 8 cells from column 5, which gives
    // 13.
    EXPECT_EQ(show_key_name(c.key, 10, 5), 5 + len);
    EXPECT_EQ(screen_span(10, 5, len), want);
    for (int i = 0; i < len; ++i) EXPECT_EQ(attr_at(10, 5 + i), attr_bright);
    // Clears the row, or the tail of a longer name would stay behind a shorter one.
    scr_blank(&scr, 10, 0, 10, 79, attr_normal);
  }
}

TEST(KeyNames, ReadTableKeyGivesTheTableIndex) {
  harness_reset();
  struct Case { const char* key; uint16_t index; };
  // The grey keys and the typed signs must stay apart: keypad * gives 0x3700, a typed "*" gives
  // its character code, and the two lead to different tables.
  const Case cases[] = {{"\"A\"", 'A'}, {"Ctrl+A", 1}, {"\"Ж\"", 0x86}, {"F1", 0x3B00}, {"Grey*", 0x3700},
                        {"Grey-", 0x4A00}, {"Grey+", 0x4E00}, {"\"*\"", '*'}, {"\"-\"", '-'}, {"Enter", 0x0D},
                        {"Alt+X", 0x2D00}};
  for (const Case& c : cases) {
    keys(c.key);
    EXPECT_EQ(read_table_key(), c.index) << c.key;
  }
}

TEST(KeyNames, WalkNamesInTheirCyrillicReading) {
  harness_reset();
  scr_init();
  struct Case { int code; const char* name; };
  const Case cases[] = {
      {cmdGoMark, "На отмеченную позицию"}, {cmdPageUp, "Экран вверх"}, {cmdDeletePrevious, "Стереть предыдущий символ"},
      {cmdClickToggle, "Щелканье клавиш ДА/НЕТ"}, {cmdCharWidth, "Изменение ширины символов"},
      {cmdBlockRead, "Чтение из файла"}, {cmdLineStart, "В начало строки"}, {cmdEndEditing, "Конец редактирования"},
      {cmdHelpSpecial, "Специальные"}, {cmdContentsLine, "Строка содержания"}, {cmdHelpIndex, "Справочные команды"},
      {cmdTableInsert, "Вставка таблицы МЕЛОРА-а"}, {cmdRepeater, "Повторитель комманд"},
      {cmdFormatMenu, "Форматное меню"},
  };
  for (const Case& c : cases) {
    int len = static_cast<int>(cp866(c.name).size());
    EXPECT_EQ(show_koi7(commandWalkName(c.code), 3, 0, attr_normal), len);
    EXPECT_EQ(screen_span(3, 0, len), c.name);
  }
  // In the order of the group numbers, because g picks both the heading here and the group's name.
  const char* headings[] = {"Справочные команды", "Движение курсора", "Вставка / Удаление", "Блоковые команды",
                            "Специальные", "Форматные команды"};
  for (int g = 0; g < commandGroupCount; ++g) {
    int len = static_cast<int>(cp866(headings[g]).size());
    show_koi7(commandWalkGroupName(g), 4, 0, attr_normal);
    EXPECT_EQ(screen_span(4, 0, len), headings[g]);
  }
  // A carriage return inside a name is drawn as the three cells of the Enter sign, so three bytes
  // fill 1 + 3 + 1 = 5 columns.
  EXPECT_EQ(show_koi7("A\rB", 5, 0, attr_normal), 5);
  EXPECT_EQ(screen_span(5, 0, 5), "А◄─┘Б");
  // Every command of the walk has a name.
  for (int code : walk_codes()) EXPECT_STRNE(commandWalkName(code), "") << code;
}

}  // namespace
