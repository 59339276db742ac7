/*
 * Decides which records are printed and where their fields land on the page. list_selected judges
 * the record now in the form's value buffers, folding each key field's conditions, and then the
 * fields themselves, through the same Combination. list_layout gives one column per form field in
 * the same order, so callers pair columns[i] with fields[i], and list_cell fills a column of that
 * width.
 */
#include "addr/list_layout.h"

#include <cstdlib>
#include <cstring>

#include "lib/mask_match.h"

namespace {

bool conditionHolds(const FormField& f, const ListCondition& c) {
  if (f.kind != fieldNumber) return mask_match(c.mask, f.value);
  long long v = std::strtoll(f.value, nullptr, 10);
  int32_t value = static_cast<int32_t>(v);
  switch (c.op) {
    case opGreater: return value > c.number;
    case opLess: return value < c.number;
    case opGreaterEqual: return value >= c.number;
    case opLessEqual: return value <= c.number;
    case opNotEqual: return value != c.number;
    default: return value == c.number;
  }
}

// Sum of products: "и" joins into the running product, "или" closes it.
struct Combination {
  // `open` marks a product not yet closed. For 0 и 1 или 1 the first product closes as 0, and the
  // last term makes the result 1.
  bool any = false, product = true, open = false;
  void add(bool term, int connector) {
    product = product && term;
    open = true;
    if (connector != connectAnd) {
      any = any || product;
      product = true;
      open = false;
    }
  }
  // A close resets product to true, so it counts only while open; otherwise a closed false term
  // would give true.
  bool result() const { return any || (open && product); }
};

}  // namespace

bool list_selected(const FormPage* form, const std::vector<FieldConditions>& conditions) {
  Combination fields;
  bool seen = false;
  for (size_t i = 0; i < form->fields.size() && i < conditions.size(); ++i) {
    const FormField& f = form->fields[i];
    const FieldConditions& fc = conditions[i];
    if (!f.key) continue;
    bool result = true;
    if (!fc.conditions.empty()) {
      Combination own;
      for (size_t k = 0; k < fc.conditions.size(); ++k) {
        const ListCondition& c = fc.conditions[k];
        // The last condition closes the sum whatever connector it stores, since Enter at the
        // operator can leave it as "и".
        own.add(conditionHolds(f, c), k + 1 == fc.conditions.size() ? connectEnd : c.connector);
      }
      result = own.result();
    }
    int connector = fc.connector == connectAnd || fc.connector == connectOr ? fc.connector : connectEnd;
    fields.add(result, connector);
    seen = true;
    if (connector == connectEnd) break;
  }
  return fields.result() || !seen;
}

int list_layout(const FormPage* form, int positions, std::vector<ListColumn>* columns) {
  columns->clear();
  if (positions < 1) positions = 1;
  int band = 0, x = 0;
  for (const FormField& f : form->fields) {
    int name = static_cast<int>(strnlen(f.name, fieldNameSize));
    int width = (name > f.length ? name : f.length) + 1;
    // With 127 positions a width of 201 becomes 125; with 2 positions the floor of 1 applies.
    if (width > positions) width = positions - 2 >= 1 ? positions - 2 : 1;
    // A field at x 0 already fits, so the test on x avoids an empty band.
    if (x + width > positions && x > 0) {
      ++band;
      x = 0;
    }
    columns->push_back({band, x, width});
    x += width;
  }
  return columns->empty() ? 0 : band + 1;
}

void list_cell(const FormField& field, int width, bool name, char* out) {
  std::memset(out, ' ', width);
  const char* text = name ? field.name : field.value;
  int len = static_cast<int>(strnlen(text, name ? fieldNameSize : field.length));
  if (name || field.kind != fieldNumber) {
    std::memcpy(out, text, len < width ? len : width);
    return;
  }
  int room = width - 1;  // right-aligned before one blank
  if (room <= 0) return;
  if (len > room) len = room;
  // In width 8 the value "42" has room 7: its digits go to offsets 5 and 6, and offset 7 stays
  // blank.
  std::memcpy(out + room - len, text, len);
}

int list_page_lines(int lines) { return lines < 3 ? 3 : lines; }
