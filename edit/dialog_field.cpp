// dialogField and fieldHelp: text edited in place, keys through the user's
// command table.
#include "edit/dialog_field.h"

#include <cstring>

#include "edit/command_table.h"
#include "edit/commands.h"
#include "edit/dialogue.h"
#include "edit/editor.h"
#include "lib/chars.h"
#include "lib/text.h"

// Edits a one-line text in place on the screen and shows a help screen of the keys that work
// there. dialogField loops: it places the cursor, takes a command or character from readCommand
// and hands it to fieldStep, which changes the text and draws through two callbacks, until a
// nonzero exit code comes back. The callbacks are given no screen position, so redrawField and
// clearField read it from the shared place, which must be set before a step runs. The insert state
// outlives a field: it is copied from dialogInsert at the start and back after each step.
int dialogInsert = 0;

namespace {
struct Place {
  int width, row, col;
};
Place place;

// Blanks just one cell behind the text, enough after a single deleted character; a longer cut
// needs clearField as well.
void redrawField(const FieldEdit& f, int from) {
  int len = static_cast<int>(std::strlen(f.text));
  for (int i = from; i < len; ++i) putCell(static_cast<uint8_t>(f.text[i]), place.row, place.col + i, editor.attrField);
  if (len < place.width) putCell(' ', place.row, place.col + len, editor.attrField);
}

void clearField(const FieldEdit&, int from) {
  for (int i = from; i < place.width; ++i) putCell(' ', place.row, place.col + i, editor.attrField);
}

// The order here is the order of the rows on the help screen.
constexpr uint8_t helpCodes[] = {
    cmdCharLeft, cmdCharRight, cmdWordRight, cmdWordLeft, cmdLineStart, cmdLineEnd,
    cmdInsertToggle, cmdDeleteChar, cmdDeletePrevious, cmdDeleteWord, cmdDeleteLine,
    cmdDeleteToEnd, cmdNewLine, cmdLineDown, cmdLineUp, cmdEndEditing,
};
}  // namespace

bool fieldRefuses(uint8_t c) { return c == 0 || c == 0x0A || c == 0x0D || c == 0x1A; }

int fieldStep(FieldEdit& f, int code, bool isCommand, void (*redraw)(const FieldEdit&, int),
              void (*clearFrom)(const FieldEdit&, int)) {
  char* t = f.text;
  int len = static_cast<int>(std::strlen(t));
  auto letter = [&](int i) { return is_letter(static_cast<uint8_t>(t[i])); };
  if (!isCommand) {
    uint8_t c = static_cast<uint8_t>(code);
    // Inserting needs a free place, overwriting only a position below the limit: with limit 8, a
    // text of 8 and p at 3, insert mode beeps and overwrite mode replaces the character.
    if (fieldRefuses(c) || f.p >= f.limit || (f.insert && len >= f.limit)) {
      beepError();
      return 0;
    }
    if (f.insert) {
      // The count includes the terminator: in "abcd" with p at 1, four bytes move, "bcd" and its
      // 0.
      std::memmove(t + f.p + 1, t + f.p, static_cast<size_t>(len - f.p + 1));
      t[f.p] = static_cast<char>(c);
    } else {
      t[f.p] = static_cast<char>(c);
      // At the end of the text the new character has replaced the terminator, so another is set
      // behind it; p below limit keeps it within limit + 1 bytes.
      if (f.p == len) t[f.p + 1] = 0;
    }
    redraw(f, f.p);
    ++f.p;
    return 0;
  }
  switch (code) {
    case cmdCharLeft:
      if (f.p == 0) beepError(); else --f.p;
      return 0;
    case cmdCharRight:
      if (f.p >= len) beepError(); else ++f.p;
      return 0;
    case cmdWordRight:
      while (f.p < len && letter(f.p)) ++f.p;
      while (f.p < len && !letter(f.p)) ++f.p;
      return 0;
    case cmdWordLeft:
      while (f.p > 0 && !letter(f.p - 1)) --f.p;
      while (f.p > 0 && letter(f.p - 1)) --f.p;
      return 0;
    case cmdLineStart: f.p = 0; return 0;
    case cmdLineEnd: f.p = len; return 0;
    case cmdInsertToggle:
      f.insert = !f.insert;
      cursorShape(f.insert);
      return 0;
    case cmdDeleteChar:
    case cmdDeletePrevious: {
      if (code == cmdDeletePrevious) {
        if (f.p == 0) {
          beepError();
          return 0;
        }
        // After this step back, both commands delete the character at p.
        --f.p;
      } else if (f.p >= len) {
        beepError();
        return 0;
      }
      std::memmove(t + f.p, t + f.p + 1, static_cast<size_t>(len - f.p));
      redraw(f, f.p);
      return 0;
    }
    case cmdDeleteWord: {
      int e = f.p;
      while (e < len && letter(e)) ++e;
      while (e < len && !letter(e)) ++e;
      // One of the two loops passes whatever character stands at p, so e equals p only at the end
      // of the text.
      if (e == f.p) {
        beepError();
        return 0;
      }
      std::memmove(t + f.p, t + e, static_cast<size_t>(len - e + 1));
      // Several cells may have become free, more than the one blank that redraw adds.
      clearFrom(f, static_cast<int>(std::strlen(t)));
      redraw(f, f.p);
      return 0;
    }
    case cmdDeleteLine:
      t[0] = 0;
      f.p = 0;
      clearFrom(f, 0);
      return 0;
    case cmdDeleteToEnd:
      t[f.p] = 0;
      clearFrom(f, f.p);
      return 0;
    case cmdNewLine: return fieldDown;
    case cmdLineDown:
    case cmdLineUp:
    case cmdEndEditing:
    case cmdHelpIndex: return code;
    default: beepError(); return 0;
  }
}

int dialogField(char* text, int width, int row, int col) {
  FieldEdit f{text, width, 0, dialogInsert};
  // The cursor shows the state the field types in.
  cursorShape(dialogInsert);
  for (;;) {
    place = {width, row, col};
    setCursor(row, col + f.p);
    int c = readCommand(0);
    int exit = fieldStep(f, c, editor.isCommand, redrawField, clearField);
    dialogInsert = f.insert;
    if (exit) return exit;
  }
}

void fieldHelp() {
  clearScreen();
  int row = 0;
  for (uint8_t code : helpCodes) {
    uint16_t key = firstKeyOf(code);
    if (key) showKeyName(key, row, 0);
    // Enter acts as Down in a field.
    showText(commandName(code == cmdNewLine ? static_cast<int>(cmdLineDown) : code), row, 15, editor.attrText);
    ++row;
  }
  int end = showMessage("Введите \x0d:"_t, 24, 0, editor.attrText);
  setCursor(24, end);
  for (;;) {
    uint16_t key = readKey();
    if ((key & 0xFF) == 0x0D) return;
    beepError();
  }
}
