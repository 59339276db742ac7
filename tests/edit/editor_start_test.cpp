// The start line, the exit codes, the configuration hand-over, the help pages,
// the key names and the end dialogue.
#include <fcntl.h>
#include <unistd.h>

#include "edit/commands.h"
#include "edit/dialogue.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "shell/config_block.h"
#include "tests/edit/edit_session.h"

namespace {
// Compares character and attribute together, so a screen cleared to blanks in another colour
// counts as touched. It relies on the blank screen a new EditSession starts with.
bool screenUntouched() {
  for (uint16_t c : screen.cells)
    if (c != make_cell(' ', 0x07)) return false;
  return true;
}

// A whole block in a file, opened as the descriptor of a hand-over.
int blockDescriptor(const EditSession& s, const ConfigBlock& block) {
  // The block is handed over as the raw bytes of the struct, so the file is exactly
  // sizeof(ConfigBlock) long and follows its memory layout.
  s.put("block.bin", std::string(reinterpret_cast<const char*>(&block), sizeof block));
  // A fresh descriptor, so reading starts at the block's first byte. The caller passes its number
  // on and does not close it; it is negative if the open fails.
  return open(s.path("block.bin").c_str(), O_RDONLY);
}
}  // namespace

TEST(EditorStart, BadStartsEndWithOneBeforeDrawing) {
  struct Case {
    std::vector<std::string> args;
    const char* why;
  } cases[] = {
      {{}, "no arguments"},
      {{"A.TXT", "A.TXT"}, "no mode"},
      {{"A.TXT", "A.TXT", "x"}, "mode not a digit"},
      {{"A.TXT", "A.TXT", "6"}, "mode above 5"},
      {{"A.TXT", "A.TXT", "12"}, "two digits"},
      {{"NONE.TXT", "A.TXT", "0"}, "missing input file"},
      {{std::string(200, 'N'), "A.TXT", "0"}, "input name longer than the buffer"},
      {{"-", std::string(200, 'N'), "1"}, "output name longer than the buffer"},
      {{"A.TXT", "OUT.$$$", "0"}, "output is the editor's own work file"},
      {{"A.TXT", "up.$$$", "0"}, "output is a swap file"},
  };
  for (const Case& c : cases) {
    // A new session for each case, so that nothing drawn or written by one start can affect the
    // checks of the next.
    EditSession s;
    s.put("A.TXT", "text\r\n\x1a");
    // The key script is empty: the start has to fail on its arguments alone, without waiting for
    // an answer.
    EXPECT_EQ(runEditor(c.args, ""), 1) << c.why;
    EXPECT_TRUE(screenUntouched()) << c.why;
    // In several cases A.TXT is also the output name, so a refused start must not have created it
    // anew or cut it.
    EXPECT_EQ(s.get("A.TXT"), "text\r\n\x1a") << c.why;
  }
}

TEST(EditorStart, WithoutAddressUsesShippedKeysAndColours) {
  EditSession s;
  s.put("A.TXT", "abc\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  EXPECT_EQ(editor.attrText, 0x1F);
  EXPECT_EQ(editor.attrStatus, 0x71);
  EXPECT_EQ(editor.attrField, 0x29);
  EXPECT_EQ(editor.attrNote, 0x4A);
  EXPECT_EQ(editor.config.extKeyTable[0x3C], 0x24);  // F2 ends the editing
  EXPECT_EQ(editor.keyClick, 1);
  EXPECT_EQ(screen_span(0, 19, 6), "Строка");
  EXPECT_EQ(screen_span(0, 65, 5), "A.TXT");
  EXPECT_EQ(screen_span(1, 0, 3), "abc");
  // The attributes in the cells are checked as well as the editor's fields: text is drawn in 0x1F
  // and the status line in 0x71.
  EXPECT_EQ(attr_at(1, 0), 0x1F);
  EXPECT_EQ(attr_at(0, 19), 0x71);
  editorFinish();
}

TEST(EditorStart, BlockByDescriptorGivesColoursAndKeys) {
  EditSession s;
  s.put("A.TXT", "abc\r\n\x1a");
  // Starts from the shipped settings, so keys not changed below, such as End, keep their commands.
  ConfigBlock block = shipped_config();
  block.colourSet[0] = 0x17;
  block.colourSet[1] = 0x70;
  block.extKeyTable[0x3C] = 0;     // F2 no longer ends
  block.extKeyTable[0x44] = 0x24;  // F10 does
  int fd = blockDescriptor(s, block);
  ASSERT_GE(fd, 0);
  // F2 now does nothing, End goes behind "abc", "!" is typed there, and F10 opens the end
  // dialogue, where С saves: "abc!". Had F2 still ended the editing, the keys after it would have
  // gone to the dialogue.
  EXPECT_EQ(runEditor({"A.TXT", "A.TXT", "0", "208", std::to_string(fd)}, "F2 End \"!\" F10 \"С\""), 0);
  EXPECT_EQ(s.get("A.TXT"), "abc!\r\n\x1a");
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor is closed after the copy";
}

// An extended key has no character: assigned "types its character", it types
// nothing (a 0 byte would end the line inside the text store).
TEST(EditorStart, ExtendedKeyAssignedToTypeTypesNothing) {
  EditSession s;
  s.put("A.TXT", "abc\r\n\x1a");
  ConfigBlock block = shipped_config();
  block.extKeyTable[0x3B] = 0xFE;  // F1
  int fd = blockDescriptor(s, block);
  ASSERT_GE(fd, 0);
  // F1 is pressed at column 1 and again between "a" and "b", so both the start and the middle of a
  // line are tried.
  EXPECT_EQ(runEditor({"A.TXT", "A.TXT", "0", "208", std::to_string(fd)}, "F1 Right F1 F2 \"С\""), 0);
  EXPECT_EQ(s.get("A.TXT"), "abc\r\n\x1a");
}

// A key with a low byte is a character; with a low byte of 0 the high byte is the scan code, so
// 0x4400 is F10, the same 0x44 that indexes extKeyTable. Keys without a name give an empty string.
TEST(EditorStart, KeyNamesInTheEditorsNotation) {
  struct Case {
    uint16_t key;
    const char* name;
  } cases[] = {
      {0x0008, "◄──"},     {0x0009, "─►│"},      {0x000D, "◄─┘"},   {0x001B, "КЛЧ"},
      {0x000A, "УПР /◄─┘"},   {0x0015, "УПР /U"},    {0x007F, "УПР /◄──"}, {0x0041, "A"},
      {0x0F00, "│◄─"},        {0x1000, "ДОП/Q"},     {0x2C00, "ДОП/Z"},    {0x2700, ""},
      {0x4A00, "-"},          {0x4800, "↑"},         {0x4F00, "КОН"},      {0x5300, "УДЛ"},
      {0x7500, "УПР /КОН"},   {0x7400, "УПР /→"},    {0x8200, "ДОП/-"},    {0x4400, "F10"},
      {0x5400, "Shift/F1"},   {0x5E00, "УПР /F1"},   {0x7100, "ДОП/F10"},  {0x8500, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8(keyName(c.key)), c.name) << std::hex << c.key;
  }
}

TEST(EditorStart, HelpPageShowsTheKeysInUse) {
  EditSession s;
  s.put("A.TXT", "abc\r\n\x1a");
  ConfigBlock block = shipped_config();
  block.extKeyTable[0x4B] = 0;     // Left no longer moves left,
  block.charKeyTable[0x01] = 0x01; // Ctrl+A does
  int fd = blockDescriptor(s, block);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0", "208", std::to_string(fd)}), 0);
  // Queued before the call because showHelp waits for a key in this same thread; the page stays on
  // the screen afterwards and can be read.
  keys("Enter");
  showHelp(0x5B);
  EXPECT_EQ(screen_span(0, 5, 16), "Движение курсора");
  // The page finds the key from the command through the tables in use: moving left is now on code
  // 0x01, so Ctrl+A is shown instead of the arrow.
  EXPECT_EQ(screen_span(2, 0, 8), "<УПР /A>");
  EXPECT_EQ(screen_span(2, 15, 13), "Символ налево");
  EXPECT_EQ(attr_at(2, 0), 0x4A);
  EXPECT_EQ(screen_span(3, 0, 3), "<→>");
  EXPECT_EQ(screen_span(3, 15, 14), "Символ направо");
  EXPECT_EQ(screen_span(14, 0, 4), "<F8>");
  EXPECT_EQ(screen_span(24, 0, 35), "Введите ◄─┘ или справочная команда:");
  editorFinish();
}

TEST(EditorStart, GreyPlusTypesControlCharactersAndReachesCommands) {
  EditSession s;
  s.put("A.TXT", "abc\r\n\x1a");
  // Grey plus then Ctrl+G types 0x07; grey plus then F1 is the help index.
  EXPECT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, "Grey+ Ctrl+G Grey+ F1 Enter F2 \"С\""), 0);
  // The 0x07 stands in a literal of its own: in "\x07abc" the letters a, b and c would be read as
  // further hex digits.
  EXPECT_EQ(s.get("A.TXT"), std::string("\x07") + "abc\r\n\x1a");
}

TEST(EditorStart, GreyMinusTogglesTheClickInADialogueField) {
  EditSession s;
  s.put("A.TXT", "abc\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  int click = editor.keyClick;
  keys("Grey- \"X\" Enter");
  char buffer[16];
  EXPECT_EQ(inputText(buffer, 10, 5, 0), 1);
  // Grey minus acts inside the field without becoming part of the input, so the field holds just
  // the "X".
  EXPECT_STREQ(buffer, "X");
  EXPECT_NE(editor.keyClick, click);
  editorFinish();
}

// Each script first types "z" before "abc", so the file tells the outcome: "abc" when discarded,
// "zabc" when saved. The "q" is neither answer and must not get into the text.
TEST(EditorStart, EndDialogue) {
  struct Case {
    const char* script;
    const char* file;
  } cases[] = {
      {"\"z\" F2 \"у\" \"Д\"", "abc\r\n\x1a"},             // discards
      {"\"z\" F2 \"u\" \"d\"", "abc\r\n\x1a"},             // Latin answers fold too
      {"\"z\" F2 \"у\" Enter F2 \"с\"", "zabc\r\n\x1a"},   // back to editing, then saved
      {"\"z\" F2 \"q\" F2 \"S\"", "zabc\r\n\x1a"},
  };
  for (const Case& c : cases) {
    EditSession s;
    s.put("A.TXT", "abc\r\n\x1a");
    EXPECT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, c.script), 0) << c.script;
    EXPECT_EQ(s.get("A.TXT"), c.file) << c.script;
  }
}

TEST(EditorStart, EndDialogueQuestionAndReturn) {
  EditSession s;
  s.put("A.TXT", "abc\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  // У asks to discard; Enter at the second question takes the default Н, so the dialogue returns 0
  // and editing goes on.
  keys("\"у\" Enter");
  EXPECT_EQ(endDialogue(), 0);
  EXPECT_EQ(screen_span(0, 19, 6), "Строка") << "the status line is redrawn";
  keys("\"у\" \"Д\"");
  EXPECT_EQ(endDialogue(), 1);
  EXPECT_EQ(screen_span(0, 0, 36), "Сохранить или Уничтожить ? < С / У >");
  // The first question fills columns 0–35, so its answer is echoed at 36 and the second question
  // begins at 38. After a return of 1 the dialogue is still on row 0.
  EXPECT_EQ(screen_span(0, 36, 1), "у");
  EXPECT_EQ(attr_at(0, 36), 0x4A);
  EXPECT_EQ(screen_span(0, 38, 26), "Вы уверены ? < Д / Н : Н >");
  editorFinish();
}

TEST(EditorStart, CommandWithoutFunctionDoesNothing) {
  EditSession s;
  s.put("A.TXT", "abc\r\n\x1a");
  ConfigBlock block = shipped_config();
  block.extKeyTable[0x41] = 0x26;  // F7 given a code without function
  int fd = blockDescriptor(s, block);
  // F7 is pressed twice and F2 still opens the end dialogue, so the idle code neither swallows the
  // next key nor changes the text.
  EXPECT_EQ(runEditor({"A.TXT", "A.TXT", "0", "208", std::to_string(fd)}, "F7 F7 F2 \"С\""), 0);
  EXPECT_EQ(bell_count, 0);
  EXPECT_EQ(s.get("A.TXT"), "abc\r\n\x1a");
}
