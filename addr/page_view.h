// The form page on screen rows 0–18, as the designer, data maintenance and
// the list printer's conditions show it: texts as they stand, each field as
// its name (bright), a colon and its input area (hint colour). Every byte is
// shown as its glyph, never read as a marker, whatever a file put there.
#pragma once
#include "addr/address_form.h"

enum : int { viewRows = 19, viewRuleRow = 19 };

// What a field's input area shows.
enum PageShow { showBlank, showValue, showMask };

// Draws page line top + r on screen row r (into scr and onto the screen);
// a row past the page's last line is blank.
void page_draw_row(const FormPage* page, int top, int r, PageShow show);
void page_draw_view(const FormPage* page, int top, PageShow show);
// Copies row r of scr to the screen.
void page_show_row(int r);
// The rule of row 19: "─" in the frame colour.
void page_draw_rule();
