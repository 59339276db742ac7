/*
 * Draws the main screen: the header with its moving band, the form's labels and values, the
 * function key menu and the message line. All of it is painted from the shared shell state and its
 * configuration block, so a caller changes the state first and then calls the matching function.
 * The menu follows shell.menu_mask, which update_mask works out from the names and the document
 * flag.
 */
#include <cstring>

#include "lib/chars.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "shell/shell.h"

static constexpr uint8_t g_top_left = 0xC9, g_top_right = 0xD7, g_bottom_left = 0xC8, g_bottom_right = 0xD8,
                         g_horizontal = 0xCD, g_vertical = 0xC7, g_sep_left = 0xCC, g_sep_right = 0xC6,
                         g_line = 0xC4;

static const char* const form_labels[] = {
    "Документ:"_t, "Устройство:"_t, "Директория:"_t, "Входной файл:"_t, "Выходной файл:"_t,
    "Адресный массив:"_t, "Имя:"_t,
};

static void put(int row, int col, uint8_t ch, uint8_t attr) {
  if (row >= 0 && row < screen_rows && col >= 0 && col < screen_cols) vid_put_cell(make_cell(ch, attr), video_offset(row, col));
}

// The attribute byte follows the character byte in a cell, so the character under it stays as it
// is.
static void set_attr(int row, int col, uint8_t attr) { vid_put_byte(attr, video_offset(row, col) + 1); }

// Pads with blanks up to count, so a short value wipes a longer one drawn before it. The text need
// not end in a NUL within count bytes.
void put_field(int row, int col, const char* text, int count, uint8_t attr) {
  int n = static_cast<int>(strnlen(text, count));
  for (int i = 0; i < count; ++i) put(row, col + i, i < n ? static_cast<uint8_t>(text[i]) : ' ', attr);
}

void clear_rows(int row1, int row2) {
  for (int r = row1; r <= row2; ++r)
    for (int c = 0; c < screen_cols; ++c) put(r, c, ' ', static_cast<uint8_t>(attr_normal));
}

// Labels end just left of this column and values start in it. The longest label, of 16 characters,
// gives column 19.
int form_column() {
  int widest = 5;
  for (const char* label : form_labels)
    if (vis_len(label) > widest) widest = vis_len(label);
  return widest + 3;
}

// ---- Header and its animation ----

// Where a position of the figure eight round the header frame lies.
static void band_cell(int p, int& row, int& col) {
  // The path runs along row 0, down the right side, back along row 2, down the left side, along
  // row 4, up the right side, back along row 2 again and up the left side. Position 81 is row 2,
  // column 79, and so is position 243.
  if (p < 80) row = 0, col = p;
  else if (p == 80) row = 1, col = 79;
  else if (p <= 160) row = 2, col = 79 - (p - 81);
  else if (p == 161) row = 3, col = 0;
  else if (p <= 241) row = 4, col = p - 162;
  else if (p == 242) row = 3, col = 79;
  else if (p <= 322) row = 2, col = 79 - (p - 243);
  else row = 1, col = 0;
}

// Four runs of 80 cells and four single side cells make 324.
static constexpr int band_positions = 324, band_length = 40;

// Each call moves one end by one cell: the head until the band is 40 long, then tail and head by
// turns. Adding band_positions keeps the length right across the wrap: head 5 and tail 300 give
// 29. The two passes over a cell of row 2 lie 162 positions apart, so the tail cannot wipe a cell
// the band still covers.
void header_step() {
  int row, col;
  int length = (shell.band_head - shell.band_tail + band_positions) % band_positions;
  if (length < band_length) {
    shell.band_head = (shell.band_head + 1) % band_positions;
    band_cell(shell.band_head, row, col);
    set_attr(row, col, static_cast<uint8_t>(attr_box));
  } else {
    shell.band_tail = (shell.band_tail + 1) % band_positions;
    band_cell(shell.band_tail, row, col);
    set_attr(row, col, static_cast<uint8_t>(attr_frame));
  }
}

void draw_header() {
  uint8_t f = static_cast<uint8_t>(attr_frame), n = static_cast<uint8_t>(attr_normal);
  // The whole screen, so rows 5 and 20, which no part draws, are in the normal colours too.
  clear_rows(0, 24);
  put(0, 0, g_top_left, f), put(0, 79, g_top_right, f);
  put(2, 0, g_sep_left, f), put(2, 79, g_sep_right, f);
  put(4, 0, g_bottom_left, f), put(4, 79, g_bottom_right, f);
  for (int c = 1; c < 79; ++c) put(0, c, g_horizontal, f), put(2, c, g_horizontal, f), put(4, c, g_horizontal, f);
  for (int r : {1, 3}) put(r, 0, g_vertical, f), put(r, 79, g_vertical, f);
  const char* maker = "Велта \"Лирамон\""_t;
  vid_text(1, 2, "ППП \"Тарвел\""_t, n);
  vid_text(1, 30, "Версия 1.20"_t, n);
  vid_text(1, 78 - vis_len(maker), maker, n);
  // A redrawn frame keeps the band where it was.
  for (int p = shell.band_tail; p != shell.band_head;) {
    // Steps before painting, because the tail's own cell is already back in the frame colour; with
    // tail and head equal nothing is painted.
    p = (p + 1) % band_positions;
    int row, col;
    band_cell(p, row, col);
    set_attr(row, col, static_cast<uint8_t>(attr_box));
  }
}

// ---- Form ----

static void label(int row, const char* text) { vid_text(row, form_column() - vis_len(text), text, static_cast<uint8_t>(attr_normal)); }

void show_document_flag() {
  // Both texts are three characters long, so one fully covers the other.
  const char* text = shell.block->documentFlag == 1 ? "Да "_t : "Нет"_t;
  int c = form_column();
  uint8_t first = static_cast<uint8_t>(shell.input_name[0] ? attr_normal : attr_hint);
  put(6, c, static_cast<uint8_t>(text[0]), first);
  put(6, c + 1, static_cast<uint8_t>(text[1]), static_cast<uint8_t>(attr_normal));
  put(6, c + 2, static_cast<uint8_t>(text[2]), static_cast<uint8_t>(attr_normal));
}

static void show_dir(const ConfigDir& d, int drive_row, int path_row) {
  char path[CONFIG_PATH_SIZE];
  config_text(d.path, CONFIG_PATH_SIZE, path, sizeof path);
  uint8_t letter = d.drive >= 'A' && d.drive <= 'Z' ? d.drive : ' ';
  put(drive_row, 36, letter, static_cast<uint8_t>(attr_hint));
  put_field(path_row, form_column(), path, DIR_FIELD_LEN, static_cast<uint8_t>(attr_hint));
}

void show_text_dir() { show_dir(shell.block->textDir, 6, 7); }
void show_array_dir() { show_dir(shell.block->arrayDir, 11, 12); }

void show_names() {
  put_field(8, form_column(), shell.input_name, NAME_LEN, static_cast<uint8_t>(attr_hint));
  put_field(9, form_column(), shell.output_name, NAME_LEN, static_cast<uint8_t>(attr_hint));
  // The colour of the flag's first letter depends on input_name, so a changed name needs the flag
  // redrawn as well.
  show_document_flag();
}

void show_array_name() { put_field(13, form_column(), shell.array_name, ARRAY_LEN, static_cast<uint8_t>(attr_hint)); }

void draw_form() {
  clear_rows(6, 19);
  // Row 19, where shell_message writes, has just been cleared.
  shell.message_shown = false;
  uint8_t n = static_cast<uint8_t>(attr_normal);
  label(6, "Документ:"_t);
  vid_text(6, 25, "Устройство:"_t, n);
  label(7, "Директория:"_t);
  label(8, "Входной файл:"_t);
  label(9, "Выходной файл:"_t);
  label(11, "Адресный массив:"_t);
  vid_text(11, 25, "Устройство:"_t, n);
  label(12, "Директория:"_t);
  label(13, "Имя:"_t);
  show_text_dir();
  show_array_dir();
  show_names();
  show_array_name();
}

// ---- Menu ----

struct MenuPlace {
  int row, col;
};
static constexpr MenuPlace menu_places[10] = {{22, 0}, {22, 27}, {22, 54}, {23, 0}, {23, 27},
                                              {23, 54}, {24, 0}, {24, 20}, {24, 40}, {24, 60}};

// "Адресн╗й массив": the ы of this text is stored at its MIK place.
static const char* array_entry() {
  static char text[32];
  // The buffer is filled on the first call only; its first byte tells whether that has happened.
  if (!text[0]) {
    std::strcpy(text, "Адресн"_t);
    std::strcat(text, "ы"_mik);
    std::strcat(text, "й массив"_t);
  }
  return text;
}

// Bit i of the mask opens entry i, so bit 0 is F1 and bit 9 is F10. A closed entry leaves its
// place blank and the others do not move up.
static void draw_entries(uint16_t mask, const char* const texts[10]) {
  for (int c = 0; c < screen_cols; ++c) put(21, c, g_line, static_cast<uint8_t>(attr_box));
  clear_rows(22, 24);
  for (int i = 0; i < 10; ++i) {
    if (!(mask & (1 << i)) || !texts[i]) continue;
    // Index 2 gives "F3", where the zero third character ends the string early; index 9 gives
    // "F10".
    char key[4] = {'F', static_cast<char>(i == 9 ? '1' : '1' + i), static_cast<char>(i == 9 ? '0' : 0), 0};
    int col = vid_text(menu_places[i].row, menu_places[i].col, key, static_cast<uint8_t>(attr_bright));
    vid_text(menu_places[i].row, col, texts[i], static_cast<uint8_t>(attr_hint));
  }
}

void draw_menu() {
  const char* const texts[10] = {
      "Редактирование текста"_t, "Форматные характеристики"_t, "Авторская информация"_t, "Печать"_t,
      array_entry(), "Архив документов"_t, "Директория"_t, "ДОС функции"_t, "Установка"_t, "Выход"_t,
  };
  draw_entries(shell.menu_mask, texts);
}

void draw_dos_menu() {
  const char* const texts[10] = {
      "Копирование"_t, "Переименование"_t, "Удаление"_t, nullptr, nullptr, nullptr,
      "Команда"_t, "Стартирование ДОС"_t, nullptr, "Возврат"_t,
  };
  // Bits 0, 1, 2, 6, 7 and 9, the entries that have a text here. The mask is not stored in
  // shell.menu_mask, so update_mask will not bring the main menu back by itself; that takes a
  // draw_menu call.
  draw_entries(0x2C7, texts);
}

void draw_all() {
  draw_header();
  draw_form();
  draw_menu();
}

void update_mask() {
  // F6 to F10 are open in every state. An output name adds F1, and with the document flag at 1
  // also F2 and F3; an input name adds F4 and an array name F5. An output name and the flag alone
  // give 0x3E7.
  uint16_t mask = 0x3E0;
  if (shell.input_name[0]) mask |= 0x008;
  if (shell.output_name[0]) {
    mask |= 0x001;
    if (shell.block->documentFlag == 1) mask |= 0x006;
  }
  if (shell.array_name[0]) mask |= 0x010;
  if (mask != shell.menu_mask) {
    shell.menu_mask = mask;
    draw_menu();
  }
}

void shell_message(const char* text, int col) {
  // Blanks the row first, so a shorter message leaves no tail of the one before.
  for (int c = 2; c <= 78; ++c) put(19, c, ' ', static_cast<uint8_t>(attr_normal));
  bell();
  vid_text(19, col, text, static_cast<uint8_t>(attr_alert));
  shell.message_shown = true;
  shell.last_message = text;
}
