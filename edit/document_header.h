// A document's header as a file holds it: the first line begins with ".01";
// the header lines .04–.17 (name, author, ten classification keys, department,
// position) and the date line .18 each begin with a dot and two digits, the
// text following right after them.
#pragma once
#include <cstdint>

inline constexpr char documentMark[] = ".01";
inline constexpr int documentMarkSize = 3;

// Line numbers of the header.
enum : int {
  headerNameLine = 4,
  headerAuthorLine = 5,
  headerFirstKeyLine = 6,  // key k (1–10) is on line 05 + k
  headerKeyCount = 10,
  headerDepartmentLine = 16,
  headerPositionLine = 17,
  headerDateLine = 18,     // creation time, then last opening: ten digits each
  headerFirstLine = headerNameLine,
  headerLastLine = headerPositionLine,
};

// The most characters the text of header line n (4–18) holds: 40, 20, 10 for
// each key, 3, 5, and the 20 digits of the date line; 0 for other numbers.
int headerFieldLength(int line);
// The number of a format line (a dot and two digits, NUL-ended), or -1.
int formatLineNumber(const char* line);
// Whether bytes that begin a file (n of them) make it a document.
bool documentMarkAt(const char* bytes, int n);

// The header lines of a document file by number.
struct DocumentHeader {
  uint32_t present;                   // bit n: a line .n was found (4–18)
  char text[headerDateLine + 1][41];  // by number, NUL-ended, at most headerFieldLength
};

// The header text of line n, "" when the document has none.
const char* headerField(const DocumentHeader& header, int line);

// From the start of an open file (dos_open): 1 when it is a document, 0 when
// not, and a negative value when fewer than three bytes could be read (a read
// error passed up as it came).
int documentTest(int handle);
// Reads an open file from its start: 1 and the header when it is a document,
// 0 (header empty) when not, a read error as it came. Every line of the file
// with a number 04–18 fills its field, a later line replacing an earlier one;
// lines end at CR, LF, CR LF or a 0 byte, the text at 0x1A or the end; a text
// longer than its field is cut.
int readDocumentHeader(int handle, DocumentHeader& header);
// The same for a file by name, opened and closed here; an open error as it came.
int readDocumentHeaderFile(const char* name, DocumentHeader& header);
