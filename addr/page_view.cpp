/*
 * Paints a form page into scr and from there onto the screen, one row at a time. Each page row
 * starts blank, is filled from the page's text and fields through cellOf, and is copied out by
 * page_show_row. The caller's top decides which page lines appear.
 */
#include "addr/page_view.h"

#include <cstring>

#include "lib/forms.h"
#include "lib/screen.h"

namespace {

uint16_t cellOf(uint8_t ch, int attr) { return make_cell(ch, static_cast<uint8_t>(attr)); }

}  // namespace

void page_show_row(int r) { vid_put_cells(scr.line[r], screen_cols, video_offset(r, 0)); }

void page_draw_row(const FormPage* page, int top, int r, PageShow show) {
  int l = top + r;
  uint16_t* row = scr.line[r];
  for (int c = 0; c < screen_cols; ++c) row[c] = cellOf(' ', attr_normal);
  if (l >= 0 && l < formLines) {
    for (int c = 0; c < formCols;) {
      int owner = page->owner[l][c];
      if (owner == 0) {
        row[c] = cellOf(page->text[l][c], attr_normal);
        ++c;
        continue;
      }
      const FormField* f = form_field(page, owner);
      // A field is drawn from its first column only; its other cells stay blank unless that
      // drawing has covered them.
      if (!f || f->col != c) {
        ++c;
        continue;
      }
      int n = static_cast<int>(strnlen(f->name, fieldNameSize)), at = c;
      for (int i = 0; i < n && at < formCols; ++i) row[at++] = cellOf(static_cast<uint8_t>(f->name[i]), attr_bright);
      // The colon follows even an empty name, so at always passes c and the loop moves on.
      if (at < formCols) row[at++] = cellOf(':', attr_normal);
      const char* text = show == showValue ? f->value : show == showMask ? f->mask : "";
      int len = static_cast<int>(strnlen(text, f->length));
      for (int i = 0; i < f->screenLen && at < formCols; ++i)
        row[at++] = cellOf(i < len ? static_cast<uint8_t>(text[i]) : ' ', attr_hint);
      c = at;
    }
  }
  page_show_row(r);
}

void page_draw_view(const FormPage* page, int top, PageShow show) {
  for (int r = 0; r < viewRows; ++r) page_draw_row(page, top, r, show);
}

void page_draw_rule() {
  for (int c = 0; c < screen_cols; ++c) scr.line[viewRuleRow][c] = cellOf(0xC4, attr_frame);
  page_show_row(viewRuleRow);
}
