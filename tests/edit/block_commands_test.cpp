// The block commands on texts larger than the window: copy, move and delete
// wherever the marks and the cursor lie, checked against slices of the file.
#include "edit/block_text.h"
#include "lib/platform.h"
#include "tests/edit/edit_session.h"

namespace {
// n lines of `width` bytes and CR LF, each distinct, then 0x1A.
std::string wideLines(int n, int width) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    std::string line = "L" + std::to_string(i) + ":";
    while (static_cast<int>(line.size()) < width) line += static_cast<char>('a' + (i + line.size()) % 26);
    s += line + "\r\n";
  }
  return s + "\x1a";
}

// Offset of (line, column) in a text of equal lines, counted from 1 and 0.
long at(int line, int column, int width) { return static_cast<long>(line - 1) * (width + 2) + column; }

// Keys that take the cursor from line to line (the column from the line start).
struct Walk {
  std::string script;
  int line = 1;
  void go(int to, int column) {
    script += " Home";
    for (int d = to - line; d != 0;) {
      int k = std::min(std::abs(d), 3000);
      script += " Esc \"" + std::to_string(k) + "\" " + (d > 0 ? "Down" : "Up");
      d += d > 0 ? -k : k;
    }
    if (column > 0) script += " Esc \"" + std::to_string(column) + "\" Right";
    line = to;
  }
  void key(const std::string& k) { script += " " + k; }
};

std::string withoutEnd(std::string s) {
  if (!s.empty() && s.back() == '\x1a') s.pop_back();
  return s;
}
}  // namespace

TEST(BlockCommands, CopyMoveDeleteWhereverTheMarksLie) {
  // 3 MB; the window holds about 150 lines, and typing stays possible.
  const int width = 200, lines = 15000;
  const std::string text = wideLines(lines, width);
  const std::string body = withoutEnd(text);
  struct Placement {
    int from, to, cursor;
    const char* where;
  } placements[] = {
      {5, 8, 2, "both in the window, cursor before"},
      {5, 8, 12, "both in the window, cursor after"},
      {10, 1000, 1005, "begin in down.$$$"},
      {10, 1000, 5, "end in up.$$$"},
      {10, 200, 2500, "both in down.$$$"},
      {3000, 3500, 500, "both in up.$$$"},
      {500, 14500, 5, "several megabytes ahead"},
      {500, 14500, 14750, "several megabytes behind"},
  };
  const char* commands[] = {"Shift+F3", "Shift+F7", "Shift+F4"};  // copy, move, delete
  for (const Placement& p : placements) {
    long b = at(p.from, 3, width), e = at(p.to, 5, width), c = at(p.cursor, 3, width);
    long mark = at(p.cursor, 7, width);  // the marked position, in the line the copy divides
    std::string block = body.substr(b, e - b);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::string(p.where) + " " + commands[k]);
      EditSession s;
      s.put("A.TXT", text);
      Walk w;
      w.go(p.from, 3);
      w.key("Shift+F1");
      w.go(p.to, 5);
      w.key("Shift+F2");
      w.go(p.cursor, 7);
      w.key("F7");
      w.go(p.cursor, 3);
      w.key(commands[k]);
      // The marked character gets a '@' in front: it must be the same one.
      w.key("F8 \"@\" F2 \"С\"");
      ASSERT_EQ(runEditor({"A.TXT", "A.TXT", "0"}, w.script), 0);
      std::string marked = body.substr(0, mark) + "@" + body.substr(mark);
      auto shift = [&](long x) { return x >= mark ? x + 1 : x; };
      std::string want;
      const std::string& o = marked;
      long B = shift(b), E = shift(e), C = shift(c);
      if (k == 0) want = o.substr(0, C) + block + o.substr(C);
      if (k == 1)
        want = c <= b ? o.substr(0, C) + block + o.substr(C, B - C) + o.substr(E)
                      : o.substr(0, B) + o.substr(E, C - E) + block + o.substr(C);
      if (k == 2) want = o.substr(0, B) + o.substr(E);
      std::string got = withoutEnd(s.get("A.TXT"));
      if (got != want) {
        size_t d = 0;
        while (d < got.size() && d < want.size() && got[d] == want[d]) ++d;
        size_t from = d < 20 ? 0 : d - 20;
        ADD_FAILURE() << "sizes " << got.size() << " " << want.size() << ", first difference at " << d
                      << "\n got: " << got.substr(from, 60) << "\nwant: " << want.substr(from, 60);
      }
    }
  }
}
