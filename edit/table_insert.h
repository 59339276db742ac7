// "Вставка таблицы Мелора-а": chosen columns of a table file inserted above
// the cursor, with an indent, kept on one printed page when they fit.
#pragma once

// The whole command (documents with hidden format lines only).
void insertTable();

// The answer of column ranges and indent, read: numbers separated by
// anything else, in pairs of first and last column, an odd last one the
// indent. Returns the width of the result, or a negative value when it
// cannot fit any line.
struct TableColumns {
  int first[20], last[20];
  int count;
  int indent;
};
long parseTableColumns(const char* answer, int wholeWidth, TableColumns* columns);
