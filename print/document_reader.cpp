#include "print/document_reader.h"

#include <cstring>

#include "lib/dos.h"
#include "print/page_engine.h"
#include "print/print_config.h"

// The input of a copy is read in large pieces; one line at a time is handed out.
namespace {
uint8_t buffer[1 << 16];
int count = 0, at = 0;
long bufferStart = 0;  // file offset of buffer[0]
int handle = -1;
int fileIndex = -1;    // 0 the document, 1–4 the additional files
bool ended = false;
bool lastWasCR = false;
bool justCut = false;

// A CR followed by LF is one line end, also across two reads.
void consumeLF() {
  if (at < count) {
    if (buffer[at] == '\n') ++at;
  } else {
    lastWasCR = true;
  }
}

const char* fileName(int i) { return i == 0 ? printJob.documentName : printJob.extraFiles[i - 1]; }

void closeInput() {
  if (handle >= 0) dos_close(handle);
  handle = -1;
}

// Opens the next file that opens; false when none is left.
bool openNext() {
  closeInput();
  while (++fileIndex <= 4) {
    const char* name = fileName(fileIndex);
    if (!name[0]) continue;
    handle = dos_open(name, DOS_READ);
    if (handle >= 0) {
      count = at = 0;
      bufferStart = 0;
      lastWasCR = false;
      justCut = false;
      return true;
    }
  }
  return false;
}

// 1 more bytes, 0 end of this file, −1 error.
int fill() {
  bufferStart += count;
  at = 0;
  count = dos_read(handle, buffer, sizeof buffer);
  if (count < 0) {
    count = 0;
    return -1;
  }
  return count > 0 ? 1 : 0;
}
}  // namespace

void inputRestart() {
  closeInput();
  fileIndex = -1;
  ended = false;
  count = at = 0;
  openNext();
  if (handle < 0) ended = true;
}

void inputClose() {
  closeInput();
  ended = true;
}

int nextInputLine(char* line, int* len) {
  *len = 0;
  while (!ended) {
    if (at == count) {
      int r = fill();
      if (r < 0) return -1;
      if (r == 0) {
        if (*len > 0) return 1;  // a last line without a line end
        if (!openNext()) ended = true;
        continue;
      }
    }
    if (lastWasCR) {
      lastWasCR = false;
      if (buffer[at] == '\n') {
        ++at;
        continue;
      }
    }
    if (justCut && at < count && buffer[at] != '\r' && buffer[at] != '\n') justCut = false;
    // The end-of-text byte ends the file's text.
    while (at < count) {
      // Runs of ordinary bytes are copied in one piece.
      int room = INPUT_LINE_MAX - *len;
      int stop = count - at < room ? count : at + room;
      int k = at;
      while (k < stop && buffer[k] > 0x1A) ++k;
      if (k > at) {
        std::memcpy(line + *len, buffer + at, static_cast<size_t>(k - at));
        *len += k - at;
        at = k;
        justCut = false;
        if (*len == INPUT_LINE_MAX) {
          justCut = true;
          return 1;
        }
        if (at == count) break;
      }
      uint8_t c = buffer[at++];
      if (c == '\r' || c == '\n') {
        if (justCut && *len == 0) {
          // the line end of a line just cut at 255 bytes
          justCut = false;
          if (c == '\r') consumeLF();
          continue;
        }
        if (c == '\r') consumeLF();
        justCut = false;
        return 1;
      }
      justCut = false;
      if (c == 0x1A) {
        if (!openNext()) ended = true;
        if (*len > 0) return 1;
        break;
      }
      line[(*len)++] = static_cast<char>(c);
      if (*len == INPUT_LINE_MAX) {
        justCut = true;
        return 1;
      }
    }
  }
  return *len > 0 ? 1 : 0;
}

bool inputEnded() { return ended; }

InputPosition inputTell() { return {fileIndex, bufferStart + at}; }

int inputSeek(const InputPosition& p) {
  if (p.file != fileIndex) {
    closeInput();
    fileIndex = p.file - 1;
    if (!openNext() || fileIndex != p.file) return -1;
  }
  if (handle < 0) return -1;
  if (dos_seek(handle, p.offset, DOS_SEEK_SET) != p.offset) return -1;
  bufferStart = p.offset;
  count = at = 0;
  ended = false;
  lastWasCR = false;
  return 0;
}
