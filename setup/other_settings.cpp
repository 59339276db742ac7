// F8: the editor's key click and .BAK copy, and the shell's default for "Документ:".
#include <cstdint>

#include "lib/chars.h"
#include "lib/forms.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "setup/section_forms.h"
#include "setup/setup.h"

namespace {
const char* const labels[3] = {"Щелканье: "_t, "Создание  .BAK файла: "_t, "Документ: "_t};

int fieldRow(int field) { return 10 + 2 * field; }
int valueCol(int field) { return 2 + vis_len(labels[field]); }

void showField(const bool* on, int field, int attr) {
  // The blank after "Да" covers the third letter of "Нет" when the answer flips.
  win_show_text(on[field] ? "Да "_t : "Нет"_t, &scr, fieldRow(field), valueCol(field), attr);
}
}  // namespace

int other_settings() {
  const ConfigBlock& b = setup.block;
  // The first two answers are bits of editorFlags and the third is a byte of its own; this order
  // must match labels.
  const bool was[3] = {(b.editorFlags & EDITOR_KEY_CLICK) != 0, (b.editorFlags & EDITOR_KEEP_BAK) != 0,
                       b.documentFlag != 0};
  bool on[3] = {was[0], was[1], was[2]};

  static const char* const help[3] = {helpMove, helpChange, helpLeave};
  form_screen("других"_t, help);
  for (int f = 0; f < 3; ++f) {
    win_show_text(labels[f], &scr, fieldRow(f), 2, attr_normal);
    showField(on, f, attr_normal);
  }

  int field = 0;
  for (;;) {
    // Drawn on each round, so an answer flipped by F1 appears at once.
    showField(on, field, attr_hint);
    cur_set(fieldRow(field), valueCol(field));
    uint16_t key = kbd_get();
    if (key == KEY_F1) {
      on[field] = !on[field];
      continue;
    }
    if (key != KEY_ENTER && key != KEY_UP && key != KEY_DOWN && key != KEY_ESC) {
      beep();
      continue;
    }
    showField(on, field, attr_normal);
    if (key != KEY_ESC) {
      field = form_next_field(field, key, 3);
      continue;
    }
    // Answers are compared with those on entry, so flipping one twice leaves without a question.
    if (on[0] == was[0] && on[1] == was[1] && on[2] == was[2]) return 0;
    if (ask_save_changes() != 1) return 0;
    // The other bits of editorFlags are kept as they are.
    uint8_t flags = b.editorFlags & static_cast<uint8_t>(~(EDITOR_KEY_CLICK | EDITOR_KEEP_BAK));
    if (on[0]) flags |= EDITOR_KEY_CLICK;
    if (on[1]) flags |= EDITOR_KEEP_BAK;
    setup.block.editorFlags = flags;
    // Any nonzero documentFlag reads as yes. It is written only when the answer has changed, so a
    // stored 5 stays 5 and does not turn into 1 when another setting is saved.
    if (on[2] != was[2]) setup.block.documentFlag = on[2] ? 1 : 0;
    return 1;
  }
}
