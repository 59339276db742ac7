// The selection dialogue of serial letters: conditions on the key fields in a
// window of 15 × 80, chosen by key bars and typed values.
#include <cstdio>
#include <cstring>

#include "lib/chars.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "print/address_merge.h"
#include "print/dialogue.h"
#include "print/print_config.h"
#include "print/run_control.h"

void (*selectionKeyAwaited)() = nullptr;

namespace {

enum : int { windowRows = 15, windowCols = 80, windowTop = 5, innerRows = windowRows - 2, innerCols = windowCols - 2 };

DialogueWindow selection;
int row, col;  // the text cursor inside the window

uint16_t plain(uint16_t k) { return (k & 0xFF) == 0xE0 ? static_cast<uint16_t>(k & 0xFF00) : k; }

// A field's line stays out of the lower part, kept for its wrapped values.
enum : int { lastFieldRow = 8 };

void toFieldRow(int r) {
  if (r > lastFieldRow) {
    windowScrollUp(&selection, r - lastFieldRow);
    r = lastFieldRow;
  }
  row = r;
}

void toRow(int r) {
  if (r >= innerRows) {
    windowScrollUp(&selection, r - (innerRows - 1));
    r = innerRows - 1;
  }
  row = r;
}

// Makes room for `width` cells at the cursor: on the next line when the rest
// of this one is too short.
void place(int width) {
  if (col > 0 && col + width > innerCols) {
    toRow(row + 1);
    col = 0;
  }
}

void write(const char* text) {
  place(vis_len(text));
  col = windowWriteText(&selection, row, col, text);
}

// A key of a key bar: the 1-based index of the F key among `count`, beeping
// at every other key.
int barChoice(const KeyLabel* labels, int count) {
  drawKeyBar(labels, count);
  for (;;) {
    if (selectionKeyAwaited) selectionKeyAwaited();
    uint16_t k = dialogueKey();
    for (int i = 0; i < count; ++i)
      if (k == KEY_F1 + 0x100 * (labels[i].key - 1)) return labels[i].key;
    printTone();
  }
}

// A value typed at the cursor, ended with Enter only; at most `capacity`
// characters, shown in `shown` cells that scroll with the cursor.
void typeValue(char* text, int capacity, bool digits) {
  int shown = capacity < innerCols ? capacity : innerCols;
  place(shown);
  int left = col, len = 0, pos = 0, first = 0;
  text[0] = 0;
  int screenRow = windowScreenRow(&selection, row), screenCol = windowScreenCol(&selection, left);
  for (;;) {
    if (pos < first) first = pos;
    if (pos - first >= shown) first = pos - shown + 1;
    // A value that fits its cells is shown from its start, the cursor on its last cell.
    if (len <= shown) first = 0;
    for (int i = 0; i < shown; ++i) {
      int at = first + i;
      uint8_t ch = at < len ? static_cast<uint8_t>(text[at]) : ' ';
      vid_put_cell(make_cell(ch, printColour(COLOUR_MARKED)), video_offset(screenRow, screenCol + i));
    }
    int c = pos - first < shown ? pos - first : shown - 1;
    cur_set(screenRow, screenCol + c);
    cur_shape(insert_mode ? 2 : 1);
    if (selectionKeyAwaited) selectionKeyAwaited();
    uint16_t k = plain(kbd_get());
    if (k == KEY_ENTER || (k & 0xFF) == 0x0D) break;
    if (!fieldEditKey(k, text, len, pos, capacity, digits ? FIELD_DIGITS : FIELD_TEXT)) printTone();
  }
  // The value stays in the window as typed, from its start, in the normal colour.
  for (int i = 0; i < shown; ++i) {
    uint8_t ch = i < len ? static_cast<uint8_t>(text[i]) : ' ';
    vid_put_cell(make_cell(ch, selection.textAttr), video_offset(screenRow, screenCol + i));
  }
  cur_shape(0);
  col = left + shown;
}

const KeyLabel relationBar[] = {
    {1, " ="_t}, {2, " <>"_t}, {3, " <"_t}, {4, " >"_t}, {5, " <="_t}, {6, " >="_t}, {7, " конец"_t},
};
const KeyLabel numberJoinerBar[] = {{1, " и"_t}, {2, " или"_t}, {3, " конец"_t}};
const KeyLabel textJoinerBar[] = {{2, " или"_t}, {3, " конец"_t}};
const KeyLabel fieldJoinerBar[] = {{1, " и"_t}, {2, " или"_t}};

void readConditions(MergeField* f) {
  for (;;) {
    MergeCondition c{};
    if (f->numeric) {
      int k = barChoice(relationBar, 7);
      if (k == 7) return;
      c.relations = 1 << (k - 1);
      write(relationBar[k - 1].label + 1);
    }
    int width = f->length;
    if (!f->numeric && width < 5) width = 5;
    if (width > conditionValueMax) width = conditionValueMax;
    typeValue(c.pattern, width, f->numeric);
    if (!c.pattern[0]) return;
    if (f->numeric) c.number = static_cast<int32_t>(storedNumber(reinterpret_cast<const uint8_t*>(c.pattern),
                                                                 static_cast<int>(std::strlen(c.pattern))));
    int k = f->numeric ? barChoice(numberJoinerBar, 3) : barChoice(textJoinerBar, 2);
    c.joiner = k == 1 ? joinAnd : joinOr;
    f->conditions.push_back(c);
    if (k == 3) return;
    write(k == 1 ? "и"_t : "или"_t);
  }
}

}  // namespace

void selectRecords() {
  windowCreate(&selection, windowRows, windowCols, FRAME_SINGLE, printColour(COLOUR_FRAME), printColour(COLOUR_NORMAL));
  windowShow(&selection, windowTop, 0);
  row = col = 0;
  bool first = true;
  for (MergeField& f : mergeFields) {
    if (!f.key) continue;
    f.conditions.clear();
    f.joiner = joinFirst;
    if (!first) {
      toFieldRow(row + 2);
      int k = barChoice(fieldJoinerBar, 2);
      f.joiner = k == 1 ? joinAnd : joinOr;
      windowWriteText(&selection, row - 1, 0, k == 1 ? "и"_t : "или"_t);
    }
    first = false;
    col = 0;
    char label[24];
    std::snprintf(label, sizeof label, "%s:", f.name);
    write(label);
    readConditions(&f);
  }
  windowClose(&selection);
  restartRecords();
}
