// Keys to editor commands: the two key tables, the click toggle, control-character
// input, the hyphen sign and the command repeater.
#include "edit/dialogue.h"
#include "edit/editor.h"
#include "lib/keyboard.h"
#include "lib/screen.h"
#include "lib/tone.h"

namespace {
// The repeater writes its triangles and digits into row 0 up to this column;
// the status line starts right after it.
constexpr int repeaterLastColumn = 18;
constexpr int repeaterCountLimit = 3200;

int repeaterColumn = 0;  // next free column of the repeater display

void repeaterShow(uint8_t c) {
  if (repeaterColumn <= repeaterLastColumn) putCell(c, 0, repeaterColumn, editor.attrStatus);
  ++repeaterColumn;
}

void repeaterClear() {
  int end = repeaterColumn <= repeaterLastColumn ? repeaterColumn : repeaterLastColumn + 1;
  for (int c = 0; c < end; ++c) putCell(' ', 0, c, editor.attrStatus);
  repeaterColumn = 0;
}

uint8_t entryOf(uint16_t key) {
  uint8_t c = key & 0xFF;
  return c ? editor.config.charKeyTable[c] : editor.config.extKeyTable[key >> 8];
}

bool isDigit(uint16_t key) {
  uint8_t c = key & 0xFF;
  return c >= '0' && c <= '9';
}

uint16_t nextKey() {
  if (editor.pendingKey) {
    uint16_t k = editor.pendingKey;
    editor.pendingKey = 0;
    return k;
  }
  return readKey();
}
}  // namespace

uint16_t readKey() {
  for (;;) {
    uint16_t key = kbd_wait();
    if (key == 0x372A || key == 0x4A2D || key == 0x4E2B) key &= 0xFF00;
    // The click stays silent: a tone per key would slow typing down.
    if (entryOf(key) == keyClickToggle) {
      editor.keyClick = !editor.keyClick;
      continue;
    }
    return key;
  }
}

void pushKey(uint16_t key) { editor.pendingKey = key; }

void beepError() { tone(190, 3); }

int readCommand(int allowRepeat) {
  EditorConfig& cfg = editor.config;
  editor.repeatCount = 1;
  int result = -1;
  while (result < 0) {
    uint16_t key = nextKey();
    uint8_t c = key & 0xFF, scan = key >> 8;
    if (scan == 0x37) cfg.extKeyTable[0x37] = 0x3C;
    if (cfg.charKeyTable[c] == 0 && cfg.extKeyTable[scan] == 0) continue;
    if (cfg.charKeyTable[c] == keyControlChar || (c == 0 && cfg.extKeyTable[scan] == keyControlChar)) {
      uint16_t next = readKey();
      if (next & 0xFF) {
        editor.isCommand = 0;
        result = next & 0xFF;
      } else {
        pushKey(next);
      }
      continue;
    }
    uint8_t entry = entryOf(key);
    if (c == 0 && entry == keyHyphen) {
      editor.isCommand = 0;
      result = hyphenSign;
      continue;
    }
    if (entry == keyTypes) {
      if (c == 0) continue;  // an extended key has no character to type
      editor.isCommand = 0;
      result = c;
      continue;
    }
    if (entry == 0) continue;
    if (entry == keyRepeater && allowRepeat) {
      repeaterShow(0x10);
      uint16_t k = readKey();
      if (!isDigit(k)) {
        repeaterClear();
        editor.repeatCount = 1;
        pushKey(k);
        continue;
      }
      if (editor.repeatCount > 1) {
        editor.isCommand = 0;
        result = k & 0xFF;
        continue;
      }
      editor.repeatCount = 0;
      while (isDigit(k)) {
        if (editor.repeatCount > repeaterCountLimit) {
          beepError();
        } else {
          editor.repeatCount = editor.repeatCount * 10 + ((k & 0xFF) - '0');
          repeaterShow(static_cast<uint8_t>(k & 0xFF));
        }
        k = readKey();
      }
      pushKey(k);
      continue;
    }
    editor.isCommand = 1;
    result = entry;
  }
  repeaterClear();
  return result;
}
