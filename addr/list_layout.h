// The list printer's pure parts: which records a set of conditions selects,
// and how the fields of a record are laid out into bands of a page.
#pragma once
#include <cstdint>
#include <vector>

#include "addr/address_form.h"

enum ListOperator : int { opGreater, opLess, opGreaterEqual, opLessEqual, opNotEqual, opEqual };
enum ListConnector : int { connectAnd, connectOr, connectEnd, connectNone };

struct ListCondition {
  int op;         // ListOperator; a text field's condition is always opEqual (a mask)
  int connector;  // to the next condition of the same field
  int32_t number;
  char mask[fieldMaxLength + 1];
};

// The conditions of one field, in the order entered, and its connector to
// the next key field.
struct FieldConditions {
  std::vector<ListCondition> conditions;
  int connector = connectNone;
};

// Whether the record in the form's value buffers is selected: each field's
// conditions and then the fields (in field order, up to the one whose
// connector is "конец") combined with "и" binding more strongly than "или";
// a field without conditions gives 1. `conditions` has one entry per field.
bool list_selected(const FormPage* form, const std::vector<FieldConditions>& conditions);

// A field's place in the list: its band, its first position and its width.
struct ListColumn {
  int band, x, width;
};
// Lays the fields out left to right in bands of `positions` columns; each
// width is at least 1 and at most the line. Returns the number of bands.
int list_layout(const FormPage* form, int positions, std::vector<ListColumn>* columns);
// The text of a field in its width: its name (line 0) or its value, text
// left-aligned, a number right-aligned before one blank; exactly `width` bytes.
void list_cell(const FormField& field, int width, bool name, char* out);
// Lines per page as printed: fewer than 3 act as 3 (names, blank, one record).
int list_page_lines(int lines);
