#include "host/stored_text.h"

#include <cstring>

#include "lib/display_table.h"

namespace {

constexpr uint8_t endOfText = 0x1A;
constexpr uint8_t hyphenSign = 0x16;
constexpr char32_t byteOrderMark = 0xFEFF;

struct Nearest {
  char32_t character;
  const char* bytes;
};
// Only what a reader takes for the same text.
constexpr Nearest nearestBytes[] = {
    {U'«', "\""}, {U'»', "\""}, {U'“', "\""}, {U'”', "\""}, {U'„', "\""}, {U'‟', "\""},
    {U'‘', "'"}, {U'’', "'"}, {U'‚', "'"},
    {U'—', "-"}, {U'–', "-"}, {U'‒', "-"}, {U'−', "-"}, {U'‑', "-"}, {U'‐', "-"},
    {U'Ё', "\x85"}, {U'ё', "\xA5"},  // Е е
    {U'…', "..."},
    {U'\u202F', " "}, {U'\u2009', " "}, {U'\u2007', " "},
};

// The byte of every character below U+0800, −1 for none.
const int* twoByteTable() {
  static int table[0x800];
  static bool ready = false;
  if (!ready) {
    for (char32_t c = 0; c < 0x800; ++c) table[c] = display_byte(c);
    ready = true;
  }
  return table;
}

// The UTF-8 of every byte's glyph: its length, then up to three bytes.
struct GlyphBytes {
  char bytes[256][4];
  GlyphBytes() {
    for (int b = 0; b < 256; ++b) {
      std::string s;
      append_utf8(display_glyph(static_cast<uint8_t>(b)), s);
      bytes[b][0] = static_cast<char>(s.size());
      for (size_t k = 0; k < s.size(); ++k) bytes[b][1 + k] = s[k];
    }
  }
};
const GlyphBytes& glyphBytes() {
  static const GlyphBytes table;
  return table;
}

void lineEnd(std::string& out) { out.append("\r\n"); }

void importCharacter(TextImport& t, char32_t c, std::string& out) {
  if (t.heldEnd) {
    // A 0x1A with more after it is text.
    t.heldEnd = false;
    t.lineOpen = true;
    out.push_back(static_cast<char>(endOfText));
  }
  if (c == '\n' && t.afterCr) {
    t.afterCr = false;
    return;
  }
  t.afterCr = false;
  if (c == '\r' || c == '\n') {
    lineEnd(out);
    t.afterCr = c == '\r';
    t.lineOpen = false;
    ++t.line;
    t.column = 0;
    return;
  }
  ++t.column;
  if (c == endOfText) {
    t.heldEnd = true;
    return;
  }
  t.lineOpen = true;
  const char* nearest = nullptr;
  int b = import_byte(c, t.approximate, &nearest);
  if (b >= 0) {
    out.push_back(static_cast<char>(b));
  } else if (nearest) {
    out.append(nearest);
    ++t.approximated;
  } else {
    if (t.unmapped < importProblemsKept) t.problems[t.unmapped] = ImportProblem{t.line, t.column, c};
    ++t.unmapped;
  }
}

void exportByte(uint8_t b, std::string& out) {
  if (b == '\t' || b == '\f') out.push_back(static_cast<char>(b));
  else append_utf8(display_glyph(b), out);
}

// What a waiting hyphen sign becomes, now that what follows it is known.
void resolveHyphen(TextExport& t, bool atLineEnd, std::string& out) {
  if (!t.hyphen) return;
  t.hyphen = false;
  if (atLineEnd) {
    out.push_back('-');  // the word goes on on the next line, as printed
  } else if (t.hyphenBlanks > 0) {
    out.append(static_cast<size_t>(t.hyphenBlanks - 1), ' ');  // the two parts join
  }
  t.hyphenBlanks = 0;
}

void exportOne(TextExport& t, uint8_t b, std::string& out) {
  if (b == '\n' && t.afterCr) {
    t.afterCr = false;
    return;
  }
  t.afterCr = false;
  if (b == '\r' || b == '\n') {
    t.afterCr = b == '\r';
    if (t.skipping) {
      t.skipping = false;
    } else {
      resolveHyphen(t, true, out);
      out.push_back('\n');
    }
    t.lineStart = true;
    return;
  }
  if (t.lineStart && t.plain && b == '.') t.skipping = true;
  t.lineStart = false;
  if (t.skipping) return;
  if (t.hyphen && b == ' ') {
    ++t.hyphenBlanks;
    return;
  }
  resolveHyphen(t, false, out);
  if (b == hyphenSign) {
    t.hyphen = true;
    return;
  }
  exportByte(b, out);
}

}  // namespace

void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

int import_byte(char32_t c, bool approximate, const char** nearest) {
  *nearest = nullptr;
  // The byte table answers ASCII at once; the rest is looked up once per character.
  if (c < 0x80) return static_cast<int>(c);
  static int cache[0x2700];
  static bool cacheReady = false;
  if (!cacheReady) {
    for (char32_t x = 0; x < 0x2700; ++x) cache[x] = display_byte(x);
    cacheReady = true;
  }
  int b = c < 0x2700 ? cache[c] : display_byte(c);
  if (b >= 0 || !approximate) return b;
  for (const Nearest& n : nearestBytes)
    if (n.character == c) {
      *nearest = n.bytes;
      break;
    }
  return -1;
}

int import_piece(TextImport& t, const char* in, size_t n, std::string& out) {
  if (t.invalid) return -1;
  if (t.fromCp866) {
    for (size_t i = 0; i < n; ++i) {
      uint8_t b = static_cast<uint8_t>(in[i]);
      if (b == '\r' || b == '\n' || b == endOfText) {
        importCharacter(t, b, out);
        continue;
      }
      if (t.heldEnd) {
        t.heldEnd = false;
        out.push_back(static_cast<char>(endOfText));
      }
      t.afterCr = false;
      t.lineOpen = true;
      out.push_back(static_cast<char>(b));
    }
    t.offset += static_cast<long>(n);
    return 0;
  }
  size_t i = 0;
  // A character cut by the last piece's end is completed first.
  while (t.partialCount > 0 && i < n) {
    t.partial[t.partialCount++] = in[i++];
    char32_t c;
    int len = utf8_decode(t.partial, static_cast<size_t>(t.partialCount), c);
    if (len < 0 || (len == 0 && t.partialCount == 4)) {
      t.invalid = true;
      t.invalidOffset = t.offset;
      return -1;
    }
    if (len > 0) {
      t.offset += len;
      t.partialCount = 0;
      if (c != byteOrderMark || t.started) importCharacter(t, c, out);
      t.started = true;
    }
  }
  while (i < n) {
    unsigned char lead = static_cast<unsigned char>(in[i]);
    if (lead < 0x80 && lead != endOfText && t.started && !t.heldEnd) {
      // Plain ASCII: the common case, without the decoder.
      if (lead == '\r' || lead == '\n') {
        importCharacter(t, lead, out);
      } else {
        t.afterCr = false;
        t.lineOpen = true;
        ++t.column;
        out.push_back(static_cast<char>(lead));
      }
      ++i;
      ++t.offset;
      continue;
    }
    if (lead >= 0xC2 && lead < 0xE0 && i + 1 < n && t.started && !t.heldEnd &&
        (static_cast<unsigned char>(in[i + 1]) & 0xC0) == 0x80) {
      // Two-byte characters (Cyrillic, "№"'s neighbours): straight through the table.
      char32_t c2 = static_cast<char32_t>((lead & 0x1F) << 6 | (static_cast<unsigned char>(in[i + 1]) & 0x3F));
      int b = twoByteTable()[c2];
      if (b >= 0) {
        t.afterCr = false;
        t.lineOpen = true;
        ++t.column;
        out.push_back(static_cast<char>(b));
        i += 2;
        t.offset += 2;
        continue;
      }
    }
    char32_t c;
    int len = utf8_decode(in + i, n - i, c);
    if (len < 0) {
      t.invalid = true;
      t.invalidOffset = t.offset;
      return -1;
    }
    if (len == 0) {
      // utf8_decode waits for more only with fewer bytes left than a character has.
      size_t left = n - i < sizeof t.partial - 1 ? n - i : sizeof t.partial - 1;
      std::memcpy(t.partial, in + i, left);
      t.partialCount = static_cast<int>(left);
      return 0;
    }
    i += static_cast<size_t>(len);
    t.offset += len;
    if (c != byteOrderMark || t.started) importCharacter(t, c, out);
    t.started = true;
  }
  return 0;
}

int import_finish(TextImport& t, std::string& out) {
  if (t.invalid) return -1;
  if (t.partialCount > 0) {
    t.invalid = true;
    t.invalidOffset = t.offset;
    return -1;
  }
  t.heldEnd = false;  // the last byte: the end of the text, not part of it
  if (t.lineOpen) lineEnd(out);
  t.lineOpen = false;
  out.push_back(static_cast<char>(endOfText));
  return 0;
}

void export_piece(TextExport& t, const uint8_t* in, size_t n, std::string& out) {
  const GlyphBytes& glyphs = glyphBytes();
  for (size_t i = 0; i < n;) {
    uint8_t b = in[i];
    if (t.heldEnd) {
      t.heldEnd = false;
      exportOne(t, endOfText, out);
    }
    if (b == endOfText) {
      t.heldEnd = true;
      ++i;
      continue;
    }
    // A run of plain bytes of a line, the common case, straight through the
    // table into room made for it at once (at most three bytes a byte).
    if (!t.hyphen && !t.skipping && b >= 0x20 && !(t.lineStart && t.plain && b == '.')) {
      size_t end = i;
      while (end < n && in[end] >= 0x20) ++end;
      size_t at = out.size();
      out.resize(at + 3 * (end - i));
      char* o = out.data() + at;
      for (; i < end; ++i) {
        uint8_t c = in[i];
        if (c < 0x7F) {
          *o++ = static_cast<char>(c);
        } else {
          const char* g = glyphs.bytes[c];
          for (int k = 1; k <= g[0]; ++k) *o++ = g[k];
        }
      }
      out.resize(static_cast<size_t>(o - out.data()));
      t.afterCr = false;
      t.lineStart = false;
      continue;
    }
    exportOne(t, b, out);
    ++i;
  }
}

void export_finish(TextExport& t, std::string& out) {
  t.heldEnd = false;
  if (!t.skipping && !t.lineStart) {
    // A last line without its end gets one, as a host text has it.
    resolveHyphen(t, true, out);
    out.push_back('\n');
  }
  t.skipping = false;
  t.lineStart = true;
}
