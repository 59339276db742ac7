// What the forms of sections F5–F8 share: their frame and help lines, the
// movement between fields, the save question and the numbers their fields hold.
#pragma once
#include <cstdint>

// The exit keys of a form's fields: Enter, Esc, Up, Down.
extern const uint16_t formExitKeys[];
// Also F1, for a field whose value F1 changes while its number is edited.
extern const uint16_t formExitKeysF1[];

// The section screen with the separator on row 20 and the help lines on rows
// 21–23 at column 2.
void form_screen(const char* title, const char* const help[3]);
// The help lines the forms share.
extern const char* const helpMove;
extern const char* const helpEdit;
extern const char* const helpChange;
extern const char* const helpLeave;

// The field after Enter or Down and before Up, wrapping round; the same field
// for any other key.
int form_next_field(int field, uint16_t key, int count);

// "\x01Сохранить изменения [ Дa/Нeт ] ?: ": 1 for "Да".
int ask_save_changes();

// A whole number: an optional leading '-' (only when negative_ok) and at
// least one digit, nothing else, within [min, max]. 0 and the value, or −1.
int form_number(const char* text, bool negative_ok, long min, long max, long* value);
// A fraction "a/b" with exactly one '/' and both numbers 1–max. 0 or −1.
int form_fraction(const char* text, long max, long* a, long* b);
// A number shown in a field of at most maxlen characters: cut, never past it.
void form_show_number(long value, char* out, int maxlen);
