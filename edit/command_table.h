// The editor's command codes: one row per code with its name on the help
// pages, its group (help page and the set-up program's key walk), its place in
// the group and what it needs. The editor and the set-up program read it; the
// editor's handlers are the editor's own.
#pragma once
#include <cstdint>

enum : uint8_t {
  cmdCharLeft = 0x01, cmdLineDown = 0x02, cmdLineUp = 0x03, cmdCharRight = 0x04,
  cmdTab = 0x05, cmdWordRight = 0x06, cmdWordLeft = 0x07, cmdPageUp = 0x08, cmdPageDown = 0x09,
  cmdTextStart = 0x0A, cmdTextEnd = 0x0B, cmdSetMark = 0x0C, cmdGoMark = 0x0D,
  cmdSearch = 0x0E, cmdSearchNext = 0x0F, cmdLineStart = 0x10, cmdLineEnd = 0x11,
  cmdInsertToggle = 0x12, cmdNewLine = 0x13,
  cmdBlockBegin = 0x14, cmdBlockEnd = 0x15, cmdBlockCopy = 0x16, cmdBlockMove = 0x17,
  cmdBlockDelete = 0x18, cmdBlockWrite = 0x19, cmdBlockRead = 0x1A, cmdTableInsert = 0x1B,
  cmdDeleteChar = 0x1E, cmdDeletePrevious = 0x1F, cmdDeleteWord = 0x20, cmdDeleteLine = 0x21,
  cmdDeleteToEnd = 0x22, cmdOpenLine = 0x23, cmdEndEditing = 0x24, cmdBackTab = 0x25,
  cmdJustifyToggle = 0x28, cmdWrapToggle = 0x29, cmdTabSetting = 0x2A, cmdParagraph = 0x2B,
  cmdHeading = 0x2C, cmdSkipLines = 0x2D, cmdContentsLine = 0x2E, cmdAttributes = 0x2F,
  cmdCharWidth = 0x30, cmdCentre = 0x31, cmdContentsPlace = 0x32, cmdFormatMenu = 0x33,
  cmdShowFormat = 0x34, cmdNewPage = 0x35, cmdLeftBorderLeft = 0x36, cmdLeftBorderRight = 0x37,
  cmdHelpIndex = 0x5A, cmdHelpCursor = 0x5B, cmdHelpEditing = 0x5C, cmdHelpBlocks = 0x5D,
  cmdHelpSpecial = 0x5E, cmdHelpFormat = 0x5F, cmdHelpLast = 0x63,
  // Carried out while keys are read, never dispatched.
  cmdRepeater = 0x64, cmdControlChar = 0x65, cmdClickToggle = 0x66, cmdHyphen = 0x67,
};

// The groups, in the order of the help pages and of the set-up walk.
enum : int8_t {
  groupNone = -1,  // not listed (the two tabulations)
  groupHelp = 0, groupCursor, groupEditing, groupBlocks, groupSpecial, groupFormat,
};
inline constexpr int commandGroupCount = 6;

// What a command needs of the text; a command whose needs are not met does nothing.
enum : uint8_t {
  needsNothing = 0,
  needsDocument = 0x01,      // the text is a document
  needsFormatHidden = 0x02,  // format lines hidden (format commands on)
};

struct CommandRow {
  uint8_t code;
  const char* name;  // as on the help pages; "" when not listed
  int8_t group;
  uint8_t place;     // row in the group, from 0
  uint8_t needs;
};

// The row of a command code, or nullptr for a code without function.
const CommandRow* commandRow(int code);
// Every row, in code order.
const CommandRow* commandRows(int* count);
// The name of a command on the help pages ("" when it has none).
const char* commandName(int code);
// The title of a group's help page.
const char* commandGroupTitle(int group);
// The command at a place of a group, or nullptr after the group's last.
const CommandRow* groupCommand(int group, int place);

// The set-up program's key walk shows its own reading of the names, stored in
// KOI-7 as its list has them (shown through koi7_glyph): "" for a command the
// walk does not list. The index command stands under its group's heading.
const char* commandWalkName(int code);
// A group's heading in the walk, in KOI-7.
const char* commandWalkGroupName(int group);
