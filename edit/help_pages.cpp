// The six help pages: the command table's groups with the keys in use.
#include "edit/commands.h"
#include "edit/dialogue.h"
#include "edit/editor.h"
#include "lib/text.h"

namespace {
void drawSection(int section) {
  clearScreen();
  showText(commandGroupTitle(section), 0, 5, editor.attrField);
  for (int i = 0; const CommandRow* row = groupCommand(section, i); ++i) {
    uint16_t key = firstKeyOf(row->code);
    // A command without a key still gets its row, with the name alone.
    if (key) showKeyName(key, 2 + i, 0);
    showText(row->name, 2 + i, 15, editor.attrText);
  }
  int end = showMessage("Введите \x0d или справочная команда:"_t, 24, 0, editor.attrText);
  setCursor(24, end);
}
}  // namespace

// Character keys are searched before extended ones, and the lowest code wins. An extended key has
// its scan code in the high byte, so scan 0x3B returns 0x3B00; 0 means that no key is assigned.
uint16_t firstKeyOf(int code) {
  for (int c = 1; c < 256; ++c)
    if (editor.config.charKeyTable[c] == code) return static_cast<uint16_t>(c);
  for (int s = 1; s < 256; ++s)
    if (editor.config.extKeyTable[s] == code) return static_cast<uint16_t>(s << 8);
  return 0;
}

void showHelp(int code) {
  int section = code - cmdHelpIndex;
  if (section < 0 || section > 5) return;
  drawSection(section);
  for (;;) {
    int c = readCommand(0);
    // Typed characters are ignored; only the new-line command leaves, and help commands switch the
    // page in place.
    if (!editor.isCommand) continue;
    if (c == cmdNewLine) return;
    if (c >= cmdHelpIndex && c <= cmdHelpLast && c - cmdHelpIndex <= 5) drawSection(c - cmdHelpIndex);
  }
}
