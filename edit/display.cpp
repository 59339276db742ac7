// Row images, sideways scrolling, the ruler and the redraws of the text area.
#include "edit/display.h"

#include <cstring>

#include "edit/document.h"
#include "edit/editor.h"
#include "edit/text_moves.h"
#include "edit/text_window.h"
#include "lib/screen.h"

// Keeps an image of the text rows wider than the screen and shows the part that starts at
// display.hScroll. Line drawing compares new cells with the image and sends only the changed span,
// so image and screen have to agree; scrolling therefore moves both. The redraws walk the current
// text position down while drawing and then back up to the cursor's line. Passing lines can change
// the borders, so leftBorder() is asked again for the rows drawn, and the ruler is built after the
// walk back.
Display display;

namespace {
int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

uint16_t blankCell(uint8_t attr) { return make_cell(' ', attr); }

// Copies the visible part of [first, last] of a row image to the screen.
void showChanged(int row, int first, int last) {
  if (first > last) return;
  // With hScroll 32 the screen shows image columns 32 to 111, so a change in 20 to 40 is cut to 32
  // to 40 and starts at screen column 0.
  int from = first < display.hScroll ? display.hScroll : first;
  int to = last > display.hScroll + screen_cols - 1 ? display.hScroll + screen_cols - 1 : last;
  if (from > to) return;
  vid_put_cells(&display.image[row][from], to - from + 1, video_offset(row, from - display.hScroll));
}

// Whether a window position lies in the marked block.
bool inBlock(const char* p) {
  // The block includes its begin position and excludes its end position.
  return markComparePos(markBlockBegin, p) <= 0 && markComparePos(markBlockEnd, p) > 0;
}

// Draws [start, end of line) of `line` from image column `column` + offset on;
// cells before `keepBefore` stay as they are.
void drawCells(const char* line, int row, int column, int keepBefore) {
  if (row < 1 || row >= screen_rows) return;
  uint16_t* img = display.image[row];
  bool status = row < editor.firstRow;
  uint8_t textAttr = status ? editor.attrStatus : editor.attrText;
  // With the begin mark at or behind the end mark there is no block, and the marks need not be
  // compared for each cell.
  bool blockPossible = !status && markCompare(markBlockBegin, markBlockEnd) < 0;
  int len = static_cast<int>(std::strlen(line));
  int first = imageWidth, last = -1;
  uint8_t tailAttr = textAttr;
  for (int c = keepBefore < 0 ? 0 : keepBefore; c < imageWidth; ++c) {
    uint16_t cell;
    if (c < column) {
      cell = blankCell(editor.attrText);
    } else if (c - column < len) {
      const char* p = line + (c - column);
      uint8_t attr = blockPossible && inBlock(p) ? editor.attrField : textAttr;
      cell = make_cell(static_cast<uint8_t>(*p), attr);
    } else {
      cell = blankCell(tailAttr);
    }
    if (img[c] != cell) {
      img[c] = cell;
      if (c < first) first = c;
      last = c;
    }
  }
  showChanged(row, first, last);
}
}  // namespace

// The three limits build on each other, so the right border is at least two columns past the left
// one and the red line at least two before the right: left 10 and right 5 in docFormat give a
// right border of 12 and a red line of at most 10.
int leftBorder() { return clampInt(docFormat.leftBorder, 1, maxLineColumn - 2); }
int rightBorder() { return clampInt(docFormat.rightBorder, leftBorder() + 2, maxLineColumn); }
int redLineColumn() { return clampInt(docFormat.redLine, 0, rightBorder() - 2); }

void displayReset() {
  // Has to come before the images are cleared, since a blank cell is a space with an attribute,
  // not zero.
  std::memset(&display, 0, sizeof display);
  displayClearImages();
}

// Changes the image alone. It belongs with a clearScreen, because later draws skip cells that the
// image already holds.
void displayClearImages() {
  for (auto& row : display.image)
    for (auto& c : row) c = blankCell(editor.attrText);
}

void drawLine(const char* line, int row, int column) { drawCells(line, row, column, 0); }

void drawLineFrom(const char* line, const char* from, int row, int column) {
  // from must point into line; its distance from the start is the number of characters left as
  // they are.
  drawCells(line, row, column, column + static_cast<int>(from - line));
}

void drawCurrentFrom(int textColumn) {
  const char* line = atTextEnd() ? "" : textWindow.lineStart;
  int column = leftBorder() - 1;
  // Text columns count from 1 and image columns from 0: with left border 5 and textColumn 8, the
  // line starts at image column 4 and cells 0 to 6 are kept.
  int keep = textColumn - 1;
  if (keep < 0) keep = 0;
  drawCells(line, editor.cursorRow, column, keep);
}

// Both corners are included and row 0 is skipped. Only the image changes; the screen follows with
// showImages.
void clearArea(int row1, int col1, int row2, int col2) {
  for (int r = row1; r <= row2; ++r) {
    if (r < 1 || r >= screen_rows) continue;
    uint16_t blank = blankCell(r < editor.firstRow ? editor.attrStatus : editor.attrText);
    for (int c = col1 < 0 ? 0 : col1; c <= col2 && c < imageWidth; ++c) display.image[r][c] = blank;
  }
}

void showImages(int hScroll) {
  display.hScroll = hScroll;
  // Copies whole rows without comparing, since a new hScroll changes the screen while the image
  // stays the same. Row 0 is left out and does not move sideways.
  for (int r = 1; r < screen_rows; ++r)
    vid_put_cells(&display.image[r][hScroll], screen_cols, video_offset(r, 0));
}

namespace {
void scrollImages(int top, int bottom, int n, bool up) {
  int height = bottom - top + 1;
  if (height <= 0) return;
  // A count of 0, or one above the height, blanks the whole area.
  if (n <= 0 || n > height) n = height;
  for (int k = 0; k < height; ++k) {
    // Starts at the edge the rows move towards, so each row is copied before it is overwritten:
    // going up by 1 from row 2, row 2 takes row 3 before row 3 takes row 4.
    int row = up ? top + k : bottom - k;
    int from = up ? row + n : row - n;
    bool inside = up ? from <= bottom : from >= top;
    if (inside)
      std::memcpy(display.image[row], display.image[from], sizeof display.image[row]);
    else
      for (auto& c : display.image[row]) c = blankCell(editor.attrText);
  }
  if (up)
    vid_scroll_up(top, 0, bottom, screen_cols - 1, n, editor.attrText);
  else
    vid_scroll_down(top, 0, bottom, screen_cols - 1, n, editor.attrText);
}
}  // namespace

void scrollUp(int row, int n) { scrollImages(row, editor.lastRow, n, true); }

void scrollDown(int row) { scrollImages(row, editor.lastRow, 1, false); }

int openRowBelow() {
  if (editor.cursorRow >= editor.lastRow - 1) {
    // The rows up to the cursor move up, so the cursor stays above the last row.
    scrollImages(editor.firstRow, editor.cursorRow, 1, true);
    // The cursor's line now stands one row higher, and its old row is the blank one.
    // editor.cursorRow is not changed here.
    return editor.cursorRow;
  }
  scrollImages(editor.cursorRow + 1, editor.lastRow, 1, false);
  return editor.cursorRow + 1;
}

void placeCursor(int row, int column) {
  column = clampInt(column, 0, imageWidth - 1);
  // The view moves in steps of 32 until the column is visible: from 0, column 100 gives 32, and
  // the cursor lands on screen column 68.
  int h = display.hScroll;
  while (column > h + screen_cols - 1) h += 32;
  while (column < h) h -= 32;
  if (h != display.hScroll) showImages(h);
  cur_set(row, column - display.hScroll);
}

void placeTextCursor() { placeCursor(editor.cursorRow, editor.cursorCol - 1); }

// The current line on entry is the one for the first row, while cursorRow and cursorCol say where
// the cursor should end up; redrawScreen walks up first to meet this.
void redrawAll(int full) {
  // A typed format line on the first row is hidden before anything is drawn.
  if (formatHidden() && currentIsFormatLine()) passDown();
  int wantRow = editor.cursorRow;
  // Kept as an offset into the line, because the left border may differ after the walk.
  int wantCol = editor.cursorCol - leftBorder();
  int row = editor.firstRow;
  long moved = 0;
  for (;;) {
    drawLine(atTextEnd() ? "" : textWindow.lineStart, row, leftBorder() - 1);
    if (row == editor.lastRow || atTextEnd()) break;
    if (!moveDown()) break;
    ++moved;
    ++row;
  }
  for (int r = row + 1; r <= editor.lastRow; ++r) drawLine("", r, 0);
  // With firstRow 2, wantRow 5 and 10 lines passed, 7 steps back lead to row 5. In a short text
  // with 1 line passed, back is -2, no step is made and the cursor ends on row 3.
  long back = moved - (wantRow - editor.firstRow);
  long done = 0;
  while (done < back && moveUp()) ++done;
  editor.cursorRow = editor.firstRow + static_cast<int>(moved - done);
  int len = atTextEnd() ? 0 : lineLength();
  if (wantCol > len) wantCol = len;
  if (wantCol < 0) wantCol = 0;
  editor.cursorCol = leftBorder() + wantCol;
  if (editor.cursorCol > imageWidth) editor.cursorCol = imageWidth;
  buildRuler();
  // Sends the rows even where drawLine found no change, so a screen that no longer matches the
  // image is put right.
  showImages(display.hScroll);
  showStatus(0, full ? 15 : 3);
  placeTextCursor();
  // The request is met, so settleScreen does not draw again after the command.
  display.redrawWanted = 0;
}

void settleScreen() {
  if (display.redrawWanted) redrawScreen(0);
}

void redrawScreen(int full) {
  int up = editor.cursorRow - editor.firstRow;
  int done = 0;
  while (done < up && moveUp()) ++done;
  // Near the start of the text fewer lines lie above: with firstRow 2, cursorRow 10 and three
  // lines above, the cursor moves to row 5.
  editor.cursorRow = editor.firstRow + done;
  redrawAll(full);
}

// Expects the text to be changed already, with the line due on the cursor row as the current one.
// n is the number of rows to close up; with 0 nothing scrolls and the rows are only redrawn.
void redrawBelow(int n) {
  int rowsLeft = editor.lastRow - editor.cursorRow + 1;
  if (n > 0) scrollImages(editor.cursorRow, editor.lastRow, n >= rowsLeft ? 0 : n, true);
  // Every row from the cursor down is drawn while walking down, not only the
  // freed ones: passing may renumber a heading that a row already shows.
  // Unchanged cells cost no screen write.
  drawLine(atTextEnd() ? "" : textWindow.lineStart, editor.cursorRow, leftBorder() - 1);
  long moved = 0;
  // Once the end is reached no further step is tried, so moved counts exactly the steps to take
  // back.
  bool end = atTextEnd();
  for (int row = editor.cursorRow + 1; row <= editor.lastRow; ++row) {
    if (!end && moveDown()) {
      ++moved;
    } else {
      end = true;
    }
    drawLine(end ? "" : textWindow.lineStart, row, leftBorder() - 1);
    if (!end && atTextEnd()) end = true;
  }
  while (moved-- > 0) moveUp();
  // The cursor goes to the line start, with the border of its own line now that the walk is
  // undone.
  editor.cursorCol = leftBorder();
  buildRuler();
  showRuler();
  showStatus(1, 3);
  placeTextCursor();
}

void buildRuler() {
  int left = leftBorder(), right = rightBorder();
  for (int i = 0; i < imageWidth; ++i) {
    int c = i + 1;
    uint8_t ch = ' ';
    if (c == left) {
      ch = 0x8B;  // Л
    } else if (c == right) {
      ch = 0x8F;  // П
    } else if (c > left && c < right) {
      // A number ends on its own column: for 20, column 19 shows '2' and column 20 '0'; for 100,
      // columns 98, 99 and 100 show '1', '0' and '0'.
      int d = c % 10;
      if (d == 0) ch = '0';
      else if (d == 9) ch = static_cast<uint8_t>('0' + ((c + 1) / 10) % 10);
      else if (d == 8 && c >= 98) ch = static_cast<uint8_t>('0' + ((c + 2) / 100) % 10);
      else if (d == 5) ch = '5';
      else ch = '.';
    }
    display.ruler[i] = ch;
  }
  // The list ends at its first 0 or when it is full. Stops are set last, over the scale, and only
  // strictly between the borders, so the two border letters remain.
  for (int k = 0; k < tabStopMax && tabStops[k]; ++k) {
    int t = tabStops[k];
    if (t > left && t < right && t <= imageWidth) display.ruler[t - 1] = 0x92;  // Т
  }
}

void showRuler() {
  // The ruler takes row 1, so the text area must start at row 2 or below.
  if (!(editor.editFlags & flagDocument) || editor.firstRow < 2) return;
  char line[imageWidth + 1];
  std::memcpy(line, display.ruler, imageWidth);
  line[imageWidth] = 0;
  // The ruler ends after the right border; blanks before the left border are
  // part of the line so they take the status attribute too.
  uint16_t* img = display.image[1];
  int first = imageWidth, last = -1;
  for (int c = 0; c < imageWidth; ++c) {
    uint16_t cell = make_cell(display.ruler[c], editor.attrStatus);
    if (img[c] != cell) {
      img[c] = cell;
      if (c < first) first = c;
      last = c;
    }
  }
  showChanged(1, first, last);
}
