// The command line, the configuration copy and the attribute roles.
#include <cstring>

#include "edit/editor.h"
#include "edit/format_commands.h"
#include "lib/process.h"
#include "lib/screen.h"
#include "shell/config_block.h"

Editor editor;

int16_t docParam(const EditorConfig& config, int w) { return config_word(config.docParams + 2 * w); }

namespace {
void setDocParam(EditorConfig& config, int w, int value) { config_set_word(config.docParams + 2 * w, value); }

int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Defaults outside what a row image can hold would overrun it later: the
// borders and the indent are brought into the editor's ranges.
void clampLayout(EditorConfig& config) {
  int left = clampInt(docParam(config, 3), 1, 237);
  int right = clampInt(docParam(config, 4), left + 2, 239);
  int red = clampInt(docParam(config, 5), 0, right - 2);
  setDocParam(config, 3, left);
  setDocParam(config, 4, right);
  setDocParam(config, 5, red);
}

bool copyName(const char* from, char* to) {
  if (std::strlen(from) >= static_cast<size_t>(editorNameSize)) return false;
  std::strcpy(to, from);
  return true;
}
}  // namespace

void loadShippedConfig(EditorConfig& config) {
  std::memcpy(&config, reinterpret_cast<const uint8_t*>(&shipped_config()) + editorConfigOffset, editorConfigSize);
}

int editorStart(int argc, char** argv) {
  editor = Editor{};
  // The arguments after the program name: input, output, mode, and the address
  // when there are five.
  int args = argc - 1;
  ConfigBlock block;
  if (args == 5)
    config_start_editor(argv[4], argv[5], &block);
  else
    config_start_editor(nullptr, nullptr, &block);
  std::memcpy(&editor.config, reinterpret_cast<const uint8_t*>(&block) + editorConfigOffset, editorConfigSize);
  // A block with empty key tables could not even be left: the shipped keys then.
  bool anyKey = false;
  for (int i = 0; i < 256 && !anyKey; ++i)
    anyKey = editor.config.charKeyTable[i] || editor.config.extKeyTable[i];
  if (!anyKey) {
    EditorConfig shipped;
    loadShippedConfig(shipped);
    std::memcpy(editor.config.charKeyTable, shipped.charKeyTable, 256);
    std::memcpy(editor.config.extKeyTable, shipped.extKeyTable, 256);
  }
  clampLayout(editor.config);
  installFormatDialogues();

  editor.keyClick = editor.config.editorFlags & EDITOR_KEY_CLICK;
  bool mono = (equipment_word() & 0x30) == 0x30;
  colour_display = mono ? 0 : 1;
  const uint8_t* set = mono ? editor.config.monoSet : editor.config.colourSet;
  editor.attrText = set[0];
  editor.attrStatus = set[1];
  editor.attrField = set[2];
  editor.attrNote = set[5];

  if (args < 3) return 1;
  const char* mode = argv[3];
  if (mode[0] < '0' || mode[0] > '5' || mode[1] != 0) return 1;
  editor.modeDigit = mode[0] - '0';
  editor.hasInput = std::strcmp(argv[1], "-") != 0;
  if (editor.hasInput && !copyName(argv[1], editor.inputName)) return 1;
  if (!copyName(argv[2], editor.outputName) || editor.outputName[0] == 0) return 1;
  if (!editor.hasInput) editor.editFlags |= flagNewText;
  return 0;
}
