/*
 * Asks for a file mask, then shows the matching names from the text directory in a box over the
 * rows below the form, thirty to a page. The mask prompt repeats until path_ok accepts the entry.
 * Both the pause between pages and the one at the end go through wait_hidden, and the menu is
 * drawn again last, because the box and the prompts were written over it.
 */
#include <cstring>

#include "lib/dos.h"
#include "lib/forms.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "shell/shell.h"

// The mask is kept from one listing to the next.
static char listing_mask[NAME_LEN + 1] = "????????.???";

static void put(int row, int col, uint8_t ch, uint8_t attr) { vid_put_cell(make_cell(ch, attr), video_offset(row, col)); }

static void clear_box_inside() {
  for (int r = 15; r <= 20; ++r)
    for (int c = 1; c <= 78; ++c) put(r, c, ' ', static_cast<uint8_t>(attr_normal));
}

static void draw_box() {
  uint8_t a = static_cast<uint8_t>(attr_box);
  put(14, 0, 0xDA, a);
  for (int c = 1; c <= 78; ++c) put(14, c, 0xC4, a);
  put(14, 79, 0xCF, a);
  for (int r = 15; r <= 20; ++r) put(r, 0, 0xD3, a), put(r, 79, 0xD3, a);
  put(21, 0, 0xC0, a);
  put(21, 79, 0xD9, a);
  clear_box_inside();
}

// Waits for a key with the cursor hidden.
static uint16_t wait_hidden() {
  uint16_t saved = insert_mode;
  insert_mode = 0;
  uint16_t key = wait_key();
  insert_mode = saved;
  return key;
}

void list_directory() {
  uint8_t n = static_cast<uint8_t>(attr_normal);
  clear_rows(22, 24);
  vid_text(23, 2, "Введите маску:"_t, n);
  for (;;) {
    line_edit(listing_mask, NAME_LEN, 23, 16, true);
    if (path_ok(listing_mask, PATH_WILDCARDS | PATH_EXTENSION | PATH_ASCII)) break;
    bell();
  }
  clear_rows(23, 23);
  draw_box();

  char path[CONFIG_PATH_SIZE + 20];
  if (config_file_in_dir(shell.block->textDir, listing_mask, path, sizeof path) < 0) std::strcpy(path, listing_mask);
  DosFind find;
  int found = dos_find_first(path, DOS_ATTR_ARCHIVE, &find);
  int shown = 0;
  bool ended = false;
  while (found == 0) {
    // Tested before a name is drawn, so the pause comes only when a 31st name exists; exactly 30
    // names end with the plain prompt.
    if (shown == 30) {
      int col = vid_text(23, 2, "Есть продолжение. "_t, n);
      col = vid_text(23, col, "Нажмите любую клавишу"_t, n);
      // The literal is split because \x02 would otherwise take the E of ESC as another hex digit.
      vid_text(23, col, " или \x02" "ESC\x01 для завершения"_t, n);
      if (wait_hidden() == SK_ESC) {
        ended = true;
        break;
      }
      clear_rows(23, 23);
      clear_box_inside();
      shown = 0;
    }
    // Six rows of five names: name 7 goes to row 16, column 35.
    vid_text(15 + shown / 5, 5 + 15 * (shown % 5), find.name, n);
    ++shown;
    found = dos_find_next(&find);
  }
  if (!ended) {
    clear_rows(23, 23);
    vid_text(23, 2, "Нажмите любую клавишу"_t, n);
    wait_hidden();
  }
  clear_rows(14, 20);
  draw_menu();
}
