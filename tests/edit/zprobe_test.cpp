/*
 * Prints which bytes, and how many, term_render emits after single editing keys on a sixty-line
 * Cyrillic document; apart from the editor opening, nothing is asserted.
 */
#include "edit/document.h"
#include "edit/commands.h"
#include "lib/platform.h"
#include "lib/screen.h"
#include "lib/term.h"
#include "tests/edit/edit_session.h"
#include <cstdio>

namespace {
const char* const quit = " F2 \"У\" \"Д\"";
}

TEST(Probe, Bytes) {
  EditSession s;
  std::string t;
  for (int i = 0; i < 60; ++i) t += cp866("Строка текста документа для измерения скорости набора.") + "\r\n";
  s.put("A.TXT", t + "\x1a");
  ASSERT_EQ(openEditor({"A.TXT", "A.TXT", "0"}), 0);
  runKeys(std::string("Esc \"22\" Down") + quit);
  TermShadow shadow{};
  std::string out;
  term_render(screen, shadow, false, out);
  for (const char* k : {"Down", "\"x\"", "Up", "Up", "End", "Esc \"40\" Up", "Up"}) {
    runKeys(std::string(k) + quit);
    // Drops the previous render's bytes, the initial drawing's among them, so the size printed
    // belongs to one key.
    out.clear();
    term_render(screen, shadow, false, out);
    std::string vis;
    for (char c : out) { if (c == 27) vis += "\\e"; else vis += c; }
    std::printf("%s: row %d line %ld: %zu: %s\n", k, editor.cursorRow, editor.lineNumber, out.size(), vis.c_str());
  }
  editorFinish();
}
