// The format menu: the page layout of docFormat edited on one screen; only
// the values changed are written back as format lines.
#pragma once
#include <cstdint>

// Runs the menu; returns the format bits of the values changed.
uint16_t formatMenu();

// Readings of the texts typed into number and fraction items: true with the
// value(s) when the text has the form the item takes.
bool readNumberText(const char* text, long& value);
bool readFractionText(const char* text, long& n, long& d);

// The items, for tests and the menu itself.
int numberItem(int row, int col, int width, int16_t& value, int min, int max, uint16_t bit, uint16_t& changes);
int fractionItem(int row, int col, uint16_t bit, uint16_t& changes, int16_t& n, int16_t& d);
int titleTextField(int row, char* text, uint16_t bit, uint16_t& changes);
// The first column of a title text's window (a multiple of 32) while it is edited.
extern int titleScroll;
