// The one command table: every code's handler or the error tone, the needs
// checked before a handler runs, and every name on its help page.
#include <set>
#include <string>

#include "edit/block_commands.h"
#include "edit/command_table.h"
#include "edit/commands.h"
#include "edit/cursor_moves.h"
#include "edit/format_commands.h"
#include "edit/typing.h"
#include "lib/clock.h"
#include "lib/platform.h"
#include "tests/edit/edit_session.h"

namespace {
// None means the code has no row in the table, while Tone means it has a row but no handler.
// Elsewhere has a handler that does nothing audible.
enum class Kind { None, Cursor, Edit, Help, Elsewhere, Tone, Block, Search, Format };

// What the editor does with each code today, independent of the table.
Kind expectedKind(int code) {
  // Both ends of a range are included. Codes in the gaps, such as 0x1C and 0x1D, fall through to
  // None, so a new command needs its code entered here as well as in the table.
  struct Range {
    int from, to;
    Kind kind;
  } ranges[] = {
      {0x01, 0x04, Kind::Cursor}, {0x05, 0x05, Kind::Edit},      {0x06, 0x0D, Kind::Cursor},
      {0x0E, 0x0F, Kind::Search},   {0x10, 0x11, Kind::Cursor},    {0x12, 0x13, Kind::Edit},
      {0x14, 0x1B, Kind::Block},   {0x1E, 0x23, Kind::Edit},      {0x24, 0x24, Kind::Elsewhere},
      {0x25, 0x25, Kind::Edit},   {0x28, 0x37, Kind::Format},      {0x5A, 0x5F, Kind::Help},
      {0x64, 0x67, Kind::Elsewhere},
  };
  for (const Range& r : ranges)
    if (code >= r.from && code <= r.to) return r.kind;
  return Kind::None;
}

// The first line, ".01240", is what makes the text a document, and the asserts make sure of it.
// They also fix the starting state the tests rely on: a document with its format lines hidden.
void openDocument(EditSession& s) {
  s.put("A.TXT", ".01240\r\nabc\r\n\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  ASSERT_TRUE(editor.editFlags & flagDocument);
  ASSERT_FALSE(editor.editFlags & flagShowFormat);
}
}  // namespace

TEST(CommandTable, EveryCodeHasItsHandlerOrTheTone) {
  // The handlers of these two kinds are not named here, so they are collected. One element in each
  // set means the whole kind shares a handler, and the checks after the loop show that the two are
  // real and different.
  std::set<CommandHandler> help, elsewhere;
  for (int code = 0; code < 256; ++code) {
    Kind kind = expectedKind(code);
    CommandHandler h = commandHandler(code);
    // A row must exist exactly when a kind is expected, so both a missing row and an extra one are
    // reported with their code.
    EXPECT_EQ(commandRow(code) != nullptr, kind != Kind::None) << std::hex << code;
    switch (kind) {
      case Kind::None:
      case Kind::Tone: EXPECT_EQ(h, nullptr) << std::hex << code; break;
      case Kind::Cursor: EXPECT_EQ(h, cursorCommand) << std::hex << code; break;
      case Kind::Edit: EXPECT_EQ(h, editCommand) << std::hex << code; break;
      case Kind::Block: EXPECT_EQ(h, blockCommand) << std::hex << code; break;
      case Kind::Search: EXPECT_EQ(h, searchCommand) << std::hex << code; break;
      case Kind::Format: EXPECT_EQ(h, formatCommand) << std::hex << code; break;
      case Kind::Help: help.insert(h); break;
      case Kind::Elsewhere: elsewhere.insert(h); break;
    }
  }
  ASSERT_EQ(help.size(), 1u);
  ASSERT_EQ(elsewhere.size(), 1u);
  EXPECT_NE(*help.begin(), nullptr);
  EXPECT_NE(*elsewhere.begin(), nullptr);
  EXPECT_NE(*help.begin(), *elsewhere.begin());
}

// A command not carried out yet sounds 190 Hz for 3 ticks; codes carried out
// elsewhere and codes without function are silent.
TEST(CommandTable, CommandsNotBuiltGiveTheErrorTone) {
  EditSession s;
  openDocument(s);
  for (int code = 0; code < 256; ++code) {
    Kind kind = expectedKind(code);
    // Codes with a working handler are passed over, since running them could wait for keys or
    // change the text.
    if (kind != Kind::Tone && kind != Kind::Elsewhere && kind != Kind::None) continue;
    int bells = bell_count;
    // Bells and clock are read anew for each code, so the differences belong to this dispatch
    // alone. The clock also shows that a silent code costs no ticks.
    uint32_t start = bios_ticks();
    dispatchCommand(code);
    EXPECT_EQ(bell_count - bells, kind == Kind::Tone ? 1 : 0) << std::hex << code;
    EXPECT_EQ(bios_ticks() - start, kind == Kind::Tone ? 3u : 0u) << std::hex << code;
  }
  editorFinish();
}

TEST(CommandTable, NeedsAreCheckedBeforeTheHandler) {
  // A format command's run is seen by one bell: the keys make it ring once
  // and end (a typed character on the ruler, Up on the menu's first item), or
  // it rings by itself; showing the format lines is seen by its switch.
  struct Case {
    // These two set the state the command is dispatched in: whether the text is a document and
    // whether its format lines are shown. Comparing rows with the same code shows its needs: the
    // tab setting runs in a document either way, the format menu only while the lines are hidden.
    bool document, shown;
    int code, bells;
    // Keys for a handler that reads input. Cases in which the command must be refused have none,
    // so nothing is left waiting for the next case.
    const char* script = "";
  } cases[] = {
      {true, false, cmdTabSetting, 1, "\"x\" Enter"}, {true, true, cmdTabSetting, 1, "\"x\" Enter"},
      {false, true, cmdTabSetting, 0},
      {true, false, cmdFormatMenu, 1, "Up F2"},       {true, true, cmdFormatMenu, 0},
      {true, true, cmdShowFormat, 1},                 {false, true, cmdShowFormat, 0},
      {true, false, cmdJustifyToggle, 1},             {true, true, cmdJustifyToggle, 0},
      {false, true, cmdJustifyToggle, 0},
      {false, true, cmdSearchNext, 0},  {false, true, cmdBlockBegin, 0},
  };
  EditSession s;
  openDocument(s);
  uint16_t flags = editor.editFlags;
  for (const Case& c : cases) {
    // Both flags are cleared from the saved value and then set as the case asks, so a flag
    // switched by an earlier case has no influence.
    editor.editFlags = flags & ~(flagDocument | flagShowFormat);
    if (c.document) editor.editFlags |= flagDocument;
    if (c.shown) editor.editFlags |= flagShowFormat;
    int bells = bell_count;
    // The keys must be queued before the dispatch, because the handler reads them before it
    // returns.
    keys(c.script);
    dispatchCommand(c.code);
    int seen = bell_count - bells;
    // Here the result is whether the flag changed. Starting shown in a document, the flag is
    // cleared, 0 differs from flagShowFormat, and seen is 1. Without a document it stays set, both
    // sides are equal, and seen is 0.
    if (c.code == cmdShowFormat) seen = (editor.editFlags & flagShowFormat) != (c.shown ? flagShowFormat : 0);
    EXPECT_EQ(seen, c.bells) << std::hex << c.code << " document " << c.document << " shown " << c.shown;
  }
  // The flags of the opened document are put back before the editor is closed, since the last case
  // left it marked as no document.
  editor.editFlags = flags;
  editorFinish();
}

// The pages in the order of the help screens; each entry's text is its name.
TEST(CommandTable, EveryNameStandsOnItsHelpPage) {
  // The order within a page matters: entry i is looked for on screen row 2 + i. A command moved to
  // another page or place must be moved here too.
  const std::vector<int> pages[commandGroupCount] = {
      {0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x5A},
      {0x01, 0x04, 0x06, 0x07, 0x10, 0x11, 0x02, 0x03, 0x08, 0x09, 0x0A, 0x0B, 0x0D},
      {0x12, 0x23, 0x13, 0x1F, 0x1E, 0x20, 0x21, 0x22},
      {0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B},
      {0x0C, 0x24, 0x2A, 0x0E, 0x0F, 0x65, 0x67, 0x64, 0x66},
      {0x28, 0x29, 0x2B, 0x35, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x36, 0x37},
  };
  const char* titles[commandGroupCount] = {"Справочные команды", "Движение курсора", "Вставка / Удаление",
                                           "Блоковые команды",   "Специальные",      "Форматные команды"};
  EditSession s;
  openDocument(s);
  int listed = 0;
  for (int group = 0; group < commandGroupCount; ++group) {
    // showHelp waits for a key, so the Enter that ends it is queued first. The page stays on the
    // screen and can be read after the return.
    keys("Enter");
    // The help codes follow one another in the order of the groups, so adding the group number to
    // the first one selects its page.
    showHelp(cmdHelpIndex + group);
    // The width is taken from the CP866 form, where a letter is one byte and one cell. In UTF-8 a
    // Cyrillic letter takes two bytes, which would make the span too wide.
    EXPECT_EQ(screen_span(0, 5, static_cast<int>(cp866(titles[group]).size())), titles[group]);
    for (size_t i = 0; i < pages[group].size(); ++i) {
      const CommandRow* row = commandRow(pages[group][i]);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->group, group);
      std::string name = utf8(row->name);
      EXPECT_FALSE(name.empty()) << std::hex << row->code;
      EXPECT_EQ(screen_span(2 + static_cast<int>(i), 15, static_cast<int>(std::string(row->name).size())), name)
          << std::hex << row->code;
    }
    // The row below the last entry must be blank, which catches an entry on the screen that the
    // list above lacks.
    EXPECT_EQ(screen_span(2 + static_cast<int>(pages[group].size()), 15, 20), std::string(20, ' ')) << group;
    listed += static_cast<int>(pages[group].size());
  }
  int count = 0;
  const CommandRow* rows = commandRows(&count);
  int grouped = 0;
  // This counts the table from its own side. The pages list 59 commands, so a 60th row given a
  // group but no place in the lists makes the totals differ.
  for (int i = 0; i < count; ++i) grouped += rows[i].group != groupNone;
  EXPECT_EQ(grouped, listed) << "every grouped row is on a page";
  EXPECT_EQ(utf8(commandName(cmdTableInsert)), "Вставка таблицы Мелора-а");
  // A command outside the help pages has an empty name, which can be read like any other string.
  EXPECT_EQ(commandName(cmdTab)[0], 0);
  editorFinish();
}
