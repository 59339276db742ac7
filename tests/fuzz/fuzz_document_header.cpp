// The document header reader on any file, against a plain model of the rules:
// a document's first line begins with ".01"; each later line numbered 04–18
// fills its field (its first 249 bytes looked at, cut to the field's length),
// a later line replacing an earlier one; lines end at CR, LF, CR LF or a 0
// byte, the text at 0x1A or the file's end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "edit/document_header.h"
#include "tests/fuzz/program_run.h"

namespace {

std::vector<std::string> modelLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  size_t end = 0;
  while (end < size && data[end] != 0x1A) ++end;
  for (size_t i = 0; i < end;) {
    std::string line;
    while (i < end && data[i] != '\r' && data[i] != '\n' && data[i] != 0) line.push_back(static_cast<char>(data[i++]));
    if (i < end && data[i] == '\r' && i + 1 < end && data[i + 1] == '\n') ++i;
    ++i;
    lines.push_back(line.substr(0, 249));
  }
  return lines;
}

void fail(int line, const char* want, const char* got) {
  std::fprintf(stderr, "header line %02d: expected \"%s\", read \"%s\"\n", line, want, got);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_reset();
  fuzz_put("A.TXT", std::string(reinterpret_cast<const char*>(data), size));
  static DocumentHeader header;
  int r = readDocumentHeaderFile("A.TXT", header);

  std::vector<std::string> lines = modelLines(data, size);
  bool document = !lines.empty() && lines[0].compare(0, 3, ".01") == 0;
  if (r != (document ? 1 : 0)) fail(1, document ? "a document" : "no document", r == 1 ? "a document" : "no document");
  std::string want[headerDateLine + 1];
  for (size_t i = 1; document && i < lines.size(); ++i) {
    int n = formatLineNumber(lines[i].c_str());
    if (n >= 0 && headerFieldLength(n) > 0) want[n] = lines[i].substr(3, static_cast<size_t>(headerFieldLength(n)));
  }
  for (int n = headerFirstLine; n <= headerDateLine; ++n)
    if (want[n] != headerField(header, n)) fail(n, want[n].c_str(), headerField(header, n));
  return 0;
}
