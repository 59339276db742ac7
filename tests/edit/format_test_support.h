// A document opened in process for the format commands: its lines below the
// leading lines, read without disturbing what a test checks afterwards.
#pragma once
#include <climits>
#include <string>
#include <vector>

#include "edit/document.h"
#include "edit/format_commands.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "tests/edit/edit_session.h"

// Opens the lines (joined with CR LF) as a document after ".01240".
inline void openFormatDocument(EditSession& s, const std::vector<std::string>& lines, const char* mode = "0") {
  std::string bytes = ".01240\r\n";
  for (const std::string& l : lines) bytes += l + "\r\n";
  s.put("A.TXT", bytes + "\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", mode}), 0);
}

// Every line of the text after the format block (as stored bytes); the
// window is left at the top.
inline std::vector<std::string> bodyLines() {
  lineUp(LONG_MAX);
  std::vector<std::string> all;
  while (!atTextEnd()) {
    all.emplace_back(textWindow.lineStart);
    lineDown(1);
  }
  // The block ends with the title lines .28 and any of .31–.33.
  size_t k = 0;
  while (k < all.size() && formatLineNumber(all[k].c_str()) != 28) ++k;
  if (k < all.size()) ++k;
  while (k < all.size() && formatLineNumber(all[k].c_str()) >= 31 && formatLineNumber(all[k].c_str()) <= 33) ++k;
  return {all.begin() + static_cast<long>(k), all.end()};
}

inline std::vector<std::string> cp866Lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.push_back(cp866(l));
  return out;
}
