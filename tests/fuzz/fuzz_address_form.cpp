// The address-array form reader on any bytes: a refused file leaves no field,
// an accepted form saves to bytes that read back to the same bytes, and every
// field stays on its page line.
#include <cstdlib>
#include <vector>

#include "addr/address_form.h"
#include "addr/address_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FormPage page, again;
  int rc = form_parse(data, static_cast<long>(size), &page, 1);
  if (rc != 0) {
    if (rc != addrNotForm || !page.fields.empty()) std::abort();
    return 0;
  }
  std::vector<uint8_t> bytes = form_bytes(&page);
  if (form_parse(bytes.data(), static_cast<long>(bytes.size()), &again, 1) != 0) std::abort();
  if (form_bytes(&again) != bytes) std::abort();
  for (const FormField& f : page.fields)
    if (f.col + field_cells(f) > formCols || f.length < f.screenLen) std::abort();
  return 0;
}
