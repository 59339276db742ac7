// The editor's command codes, their names on the help screens, the help pages
// and the dispatch of the editing loop.
#pragma once
#include <cstdint>
#include <string>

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
  cmdHelpIndex = 0x5A, cmdHelpLast = 0x63,
  cmdRepeater = 0x64,
};

// The name of a command on the help screens ("" when it has none).
const char* commandName(int code);
// The name of a key between the brackets, as bytes.
std::string keyName(uint16_t key);
// The first key assigned to a command: the lowest character code, else the
// lowest scan code (as code << 8); 0 when none.
uint16_t firstKeyOf(int code);

// Help section 0–5 until Enter; other help commands switch sections.
void showHelp(int code);
// Carries out one command of the editing loop (editor.repeatCount times).
void dispatchCommand(int code);
// The end dialogue: returns 1 when the loop ends (editor.editFlags has
// flagSave set for "save").
int endDialogue();
