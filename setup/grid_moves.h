// The cursor of a grid, moved by the cursor keys, and the legend of those keys.
#pragma once
#include <cstdint>

struct Grid {
  int rows, cols;
  int row, col;
};

// Moves the cursor for a movement key (the bell at an edge): 1 when the key is
// one of them, 0 for any other key.
int grid_move(Grid* g, uint16_t key);
// The key names around a grid standing on screen rows top–bottom and columns
// left–right: the PgUp family above and below, the Home family left and right.
void grid_legend(int top, int bottom, int left, int right);
