// TR-EDIT's per-program state: the copied part of the configuration block, the
// attribute roles, the editor flags, the file names and the cursor.
#pragma once
#include <csetjmp>
#include <cstdint>

#include "lib/platform.h"
#include "shell/config_block.h"

// The editor's part of the configuration block (`colourSet` … `extKeyTable`),
// kept as the bytes they are.
inline constexpr int editorConfigOffset = CONFIG_EDITOR_OFFSET;
inline constexpr int editorConfigSize = CONFIG_EDITOR_SIZE;

struct EditorConfig {
  uint8_t colourSet[7];
  uint8_t monoSet[7];
  uint8_t docParams[28];  // fourteen little-endian signed words w0 … w13
  char numberedTitleLine[256];
  uint8_t editorFlags;    // bit 0 key click, bit 1 ".bak" copy
  uint8_t charKeyTable[256];
  uint8_t extKeyTable[256];
};
static_assert(sizeof(EditorConfig) == editorConfigSize);

// Word w of `docParams` (0–13).
int16_t docParam(const EditorConfig& config, int w);

// editFlags bits.
enum : uint16_t {
  flagDocument = 0x0001,
  flagNewText = 0x0002,
  flagInputOpen = 0x0004,
  flagReplace = 0x0008,
  flagWordWrap = 0x0010,
  flagSave = 0x0040,
  flagShowFormat = 0x0080,
  flagJustify = 0x0100,
};

// Special entries of the key tables.
enum : uint8_t {
  keyNothing = 0x00,
  keyRepeater = 0x64,
  keyControlChar = 0x65,
  keyClickToggle = 0x66,
  keyHyphen = 0x67,
  keyTypes = KEY_PRINTABLE,
};

// The hyphen sign in the text.
inline constexpr uint8_t hyphenSign = 0x16;

// Names are DOS names; longer ones end the start with exit code 1.
inline constexpr int editorNameSize = 80;

struct Editor {
  EditorConfig config;  // zero, the handed-over bytes, or the shipped ones

  // Attribute roles, from `colourSet` or `monoSet`.
  uint8_t attrText, attrStatus, attrField, attrNote;

  uint16_t editFlags;
  int cursorRow;   // screen row of the cursor
  int cursorCol;   // text column; the left border column is a line's first character
  long lineNumber; // 1 = first line below a document's leading lines
  int firstRow, lastRow;
  int repeatCount;
  int isCommand;
  uint16_t pendingKey;
  int keyClick;

  int modeDigit;                     // 0–5
  bool hasInput;                     // an input file was named
  char inputName[editorNameSize];    // "" for a new text
  char outputName[editorNameSize];
};

extern Editor editor;

// Parses the command line, copies the configuration, sets the roles and the
// flags. Returns 0, or 1 (the exit code) for a bad start; nothing is drawn.
int editorStart(int argc, char** argv);
// The whole program: start, open, editing loop, end dialogue, saving.
// Returns the exit code.
int editorMain(int argc, char** argv);
// Its two halves around the editing loop: the start up to the first screen
// (0, or the exit code 1 of a bad start), and saving or discarding with the
// work files removed (the exit code).
int editorOpen(int argc, char** argv);
int editorFinish();
// The loop of commands until "Конец редактирования"; returns with flagSave set
// when the text is to be saved.
void editingLoop();

// The one way out of the editor: work files deleted, screen cleared, cursor at
// row 0, column 0, then platform_exit with the code (which an in-process test
// may trap).
[[noreturn]] void editorExit(int code);

// The rescue of a text when the terminal is gone (a hang-up, SIGTERM): the
// text as F2 "С" would save it, through "out.$$$", to the first free of the
// output's name with ".SAV", ".SA1" … ".S99" beside it (never over a file;
// in the work directory as TEXTnnnn.SAV when the output's directory takes
// nothing). The output itself is never replaced. 0 and the name, or -1 when
// the text is no longer whole (saving had begun) or could not be written.
int textRescue(char* name, int size);
// The newest rescue name of the output that exists: 0 and the name, or -1.
int rescuedTextName(char* name, int size);

// The shipped configuration, used when no block is handed over.
void loadShippedConfig(EditorConfig& config);
