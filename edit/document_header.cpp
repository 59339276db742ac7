#include "edit/document_header.h"

#include <cstring>

#include "lib/dos.h"

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A header line is looked at no further than this; the rest of a longer line is skipped.
constexpr int lineLimit = 249;

// Lines of an open file one by one, through a block buffer.
struct LineReader {
  int handle = -1;
  char block[512] = {};
  int at = 0, filled = 0;
  bool ended = false;
  int error = 0;

  // The next byte, or -1 at the end of the text (the file's end, 0x1A, a read error).
  int next() {
    if (ended) return -1;
    if (at == filled) {
      int n = dos_read(handle, block, sizeof block);
      if (n < 0) error = n;
      if (n <= 0) {
        ended = true;
        return -1;
      }
      at = 0;
      filled = n;
    }
    int c = static_cast<unsigned char>(block[at++]);
    if (c == 0x1A) {
      ended = true;
      return -1;
    }
    return c;
  }

  void unread() { --at; }

  // One line without its end into out (lineLimit + 1 bytes); false at the end of the text.
  bool line(char* out) {
    int c = next();
    if (c < 0) return false;
    int n = 0;
    while (c >= 0 && c != '\r' && c != '\n' && c != 0) {
      if (n < lineLimit) out[n++] = static_cast<char>(c);
      c = next();
    }
    out[n] = 0;
    if (c == '\r') {
      int lf = next();
      if (lf >= 0 && lf != '\n') unread();
    }
    return true;
  }
};
}  // namespace

int headerFieldLength(int line) {
  if (line == headerNameLine) return 40;
  if (line == headerAuthorLine) return 20;
  if (line >= headerFirstKeyLine && line < headerFirstKeyLine + headerKeyCount) return 10;
  if (line == headerDepartmentLine) return 3;
  if (line == headerPositionLine) return 5;
  if (line == headerDateLine) return 20;
  return 0;
}

int formatLineNumber(const char* line) {
  if (line[0] != '.' || !isDigit(line[1]) || !isDigit(line[2])) return -1;
  return 10 * (line[1] - '0') + (line[2] - '0');
}

bool documentMarkAt(const char* bytes, int n) {
  return n >= documentMarkSize && std::memcmp(bytes, documentMark, documentMarkSize) == 0;
}

const char* headerField(const DocumentHeader& header, int line) {
  if (headerFieldLength(line) == 0 || !(header.present & (1u << line))) return "";
  return header.text[line];
}

int documentTest(int handle) {
  if (dos_seek(handle, 0, DOS_SEEK_SET) < 0) return DOS_EREAD;
  char head[documentMarkSize];
  int n = dos_read(handle, head, documentMarkSize);
  if (n < 0) return n;
  if (n < documentMarkSize) return DOS_EREAD;
  return documentMarkAt(head, n) ? 1 : 0;
}

int readDocumentHeader(int handle, DocumentHeader& header) {
  header = DocumentHeader{};
  long start = dos_seek(handle, 0, DOS_SEEK_SET);
  if (start < 0) return static_cast<int>(start);
  LineReader reader;
  reader.handle = handle;
  char line[lineLimit + 1];
  bool document = reader.line(line) && documentMarkAt(line, static_cast<int>(std::strlen(line)));
  while (document && reader.line(line)) {
    int number = formatLineNumber(line);
    int length = number < 0 ? 0 : headerFieldLength(number);
    if (length == 0) continue;
    std::strncpy(header.text[number], line + 3, length);
    header.text[number][length] = 0;
    header.present |= 1u << number;
  }
  if (reader.error) {
    header = DocumentHeader{};
    return reader.error;
  }
  if (!document) header = DocumentHeader{};
  return document ? 1 : 0;
}

int readDocumentHeaderFile(const char* name, DocumentHeader& header) {
  header = DocumentHeader{};
  int h = dos_open(name, DOS_READ);
  if (h < 0) return h;
  int r = readDocumentHeader(h, header);
  dos_close(h);
  return r;
}
