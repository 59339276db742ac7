// Host texts and the package's stored texts, converted piece by piece in
// constant memory through the display table.
//   import: UTF-8 (or ASCII) with LF, CR LF or CR line ends, or CP866 bytes,
//           to CP866 bytes with CR LF and a final 0x1A;
//   export: the stored bytes to UTF-8 with LF, the final 0x1A dropped, the
//           hyphen sign taken out as print takes it out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum : int { importProblemsKept = 10 };

struct ImportProblem {
  long line, column;  // 1-based, column in characters
  char32_t character;
};

struct TextImport {
  bool approximate = false;  // nearest byte for a character the table lacks
  bool fromCp866 = false;    // the input is already the package's bytes
  // Input state.
  char partial[4] = {};      // a UTF-8 character cut by the end of a piece
  int partialCount = 0;
  long offset = 0;           // input bytes consumed
  long line = 1, column = 0;
  bool afterCr = false;      // an LF now completes a line end already written
  bool lineOpen = false;     // the last line has characters but no end yet
  bool heldEnd = false;      // a 0x1A not yet known to be the last byte
  bool started = false;      // past a leading byte-order mark
  // Results.
  long approximated = 0;
  long unmapped = 0;         // characters with no byte
  ImportProblem problems[importProblemsKept] = {};
  bool invalid = false;      // not UTF-8
  long invalidOffset = 0;    // where, in bytes from the start
};

// Converts the next n bytes, appending stored bytes to out: 0, or −1 once the
// input is no UTF-8 (invalidOffset says where; nothing more is read).
int import_piece(TextImport& t, const char* in, size_t n, std::string& out);
// The end of the input: the last line's end and the final 0x1A; −1 when the
// input ended inside a UTF-8 character.
int import_finish(TextImport& t, std::string& out);
// The byte of a character: from the table, else (with approximate) the nearest
// byte or bytes in `nearest`; −1 when there is none.
int import_byte(char32_t c, bool approximate, const char** nearest);

struct TextExport {
  bool plain = false;       // leave out the lines that begin with '.'
  bool afterCr = false;
  bool lineStart = true;
  bool skipping = false;    // inside a left-out line
  bool heldEnd = false;     // a 0x1A not yet known to be the last byte
  bool hyphen = false;      // a hyphen sign waits for what follows it
  long hyphenBlanks = 0;    // blanks after it so far
};

void export_piece(TextExport& t, const uint8_t* in, size_t n, std::string& out);
void export_finish(TextExport& t, std::string& out);

// The UTF-8 of a character, appended.
void append_utf8(char32_t c, std::string& out);
