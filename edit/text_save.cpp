// Saving: the text in file form through "out.$$$", the disk-full recovery to
// a new name on another drive, the fatal end, the ".bak" copy and the atomic
// replace of the output. Also the lock and the clean-up of the work files.
//
// The save is one run of pieces that can be resumed: a piece that could not
// be written stays where it is, so the recovery writes exactly what is
// missing (the bytes already in "out.$$$", then the same piece onwards).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "edit/byte_lanes.h"
#include "edit/dialogue.h"
#include "edit/editor.h"
#include "edit/text_window.h"
#include "edit/work_files.h"
#include "lib/dos.h"
#include "lib/dos_durable.h"
#include "lib/text.h"

namespace {

TextWindow& w = textWindow;

enum : int {
  stepNone = 0,     // not started
  stepDown = 3,     // blocks of "down.$$$"
  stepWindow = 4,   // the window
  stepUp = 5,       // blocks of "up.$$$", nearest first
  stepRest = 6,     // the unread input, or the final 0x1A
  stepDone = 7,
};

// Blocks of "up.$$$" go in groups read at the end of the buffer; converted
// from its start, a group becomes one piece unless its lines average under
// five bytes (then several).
constexpr int upGroupBlocks = 24;

struct SaveRun {
  int step;
  long nextDown;     // next block of "down.$$$"
  char* src;         // unread internal form
  char* srcEnd;
  char* dst;         // where pieces are built
  bool inPlace;      // dst lies below src in the same area
  const char* pend;  // a converted piece not yet written
  long pendLen;
  long written;      // bytes of complete pieces in the output
};

SaveRun run;
int outHandle = -1;
// "out.$$$" goes to the disk while it is still being written: its fsync then
// waits for little more than the last stretch.
constexpr long writebackStretch = 1L << 20;
long writebackFrom = 0;
bool recovering = false;  // inside the disk-full dialogue
// From the first save on the swap files are being used up: the text is no
// longer whole in the window and the swap files, and no rescue can write it.
bool saveBegun = false;
char sideArea[2 * swapBlockSize];  // the recovery's own area, when the window has no room
const char endOfText = 0x1A;

// The text above the cursor moved up against the current line: the window's
// text is then one run ending at bufEnd.
void closeGap() {
  long above = w.gapStart - w.bufStart;
  if (above == 0) return;
  char* to = w.lineStart - above;
  std::memmove(to, w.bufStart, above);
  marksMove(w.bufStart, w.gapStart, to - w.bufStart);
  w.lineStart = to;
  w.gapStart = w.bufStart;
}

// Internal form to file form: each line end becomes CR LF. In place, the
// output never passes the byte being read; a piece ends where it would.
void convertPiece() {
  char* out = run.dst;
  char* limit = run.dst + sizeof sideArea;
  char* r = run.src;
  char* end = run.srcEnd;
  for (;;) {
    // Sixteen bytes at a time while the output stays clear of what is still
    // to be read.
    while (end - r >= 16 && out + 18 <= (run.inPlace ? r : limit)) {
      Bytes16 v = load16(r);
      unsigned ends = laneBits(v == 0);
      std::memcpy(out, &v, sizeof v);
      if (ends == 0) {
        out += 16;
        r += 16;
        continue;
      }
      int i = std::countr_zero(ends);
      out[i] = '\r';
      out[i + 1] = '\n';
      out += i + 2;
      r += i + 1;
    }
    if (r >= end) break;
    if (*r != 0) {
      if (!run.inPlace && out == limit) break;
      *out++ = *r++;
      continue;
    }
    if (run.inPlace ? out + 2 > r + 1 : out + 2 > limit) break;
    ++r;
    *out++ = '\r';
    *out++ = '\n';
  }
  run.src = r;
  run.pend = run.dst;
  run.pendLen = out - run.dst;
}

// A source of internal form in the window; without room below it the pieces
// are built in the side area instead.
void setSource(char* from, char* to, char* dst) {
  run.src = from;
  run.srcEnd = to;
  if (from - dst >= static_cast<long>(sizeof sideArea)) {
    run.dst = dst;
    run.inPlace = true;
  } else {
    run.dst = sideArea;
    run.inPlace = false;
  }
}

int loadDownBlocks() {
  long left = w.downBlocks - run.nextDown;
  char* text = w.lineStart;  // the window's text starts here once the gap is closed
  long room = text - w.bufStart;
  long m = std::min(left, room / 2 / swapBlockSize);
  if (m > 0) {
    char* at = text - m * swapBlockSize;
    if (dos_seek(w.down, run.nextDown * swapBlockSize, DOS_SEEK_SET) < 0 ||
        dos_read(w.down, at, static_cast<int>(m * swapBlockSize)) != m * swapBlockSize)
      return -1;
    run.src = at;
    run.srcEnd = text;
    run.dst = w.bufStart;
    run.inPlace = true;
  } else {
    m = 1;
    char* at = sideArea + swapBlockSize;
    if (dos_seek(w.down, run.nextDown * swapBlockSize, DOS_SEEK_SET) < 0 ||
        dos_read(w.down, at, swapBlockSize) != swapBlockSize)
      return -1;
    run.src = at;
    run.srcEnd = at + swapBlockSize;
    run.dst = sideArea;
    run.inPlace = true;
  }
  run.nextDown += m;
  return 0;
}

int loadUpGroup() {
  long g = std::min<long>(upGroupBlocks, w.upBlocks);
  long first = w.upBlocks - g;
  char* at = w.bufEnd - g * swapBlockSize;
  if (dos_seek(w.up, first * swapBlockSize, DOS_SEEK_SET) < 0 ||
      dos_read(w.up, at, static_cast<int>(g * swapBlockSize)) != g * swapBlockSize)
    return -1;
  for (long i = 0, j = g - 1; i < j; ++i, --j)
    std::swap_ranges(at + i * swapBlockSize, at + (i + 1) * swapBlockSize, at + j * swapBlockSize);
  run.src = at;
  run.srcEnd = at + g * swapBlockSize;
  run.dst = w.bufStart;
  run.inPlace = true;
  w.upBlocks = first;
  return 0;
}

// Runs the save into `out` from where it stands; 0, or -1 on a short write
// (the piece is kept) or a read fault.
int runSave(int out) {
  for (;;) {
    if (run.pendLen > 0) {
      if (textSavePieceHook) textSavePieceHook(std::min(run.step, int{stepRest}), run.written);
      if (dos_write(out, run.pend, static_cast<int>(run.pendLen)) != run.pendLen) {
        dos_seek(out, run.written, DOS_SEEK_SET);
        return -1;
      }
      run.written += run.pendLen;
      run.pendLen = 0;
      if (out == outHandle && run.written - writebackFrom >= writebackStretch) {
        workStartWriteback(workOut, writebackFrom, run.written - writebackFrom);
        writebackFrom = run.written;
      }
    }
    if (run.src < run.srcEnd) {
      convertPiece();
      continue;
    }
    switch (run.step) {
      case stepDown:
        if (run.nextDown < w.downBlocks) {
          if (loadDownBlocks() < 0) return -1;
          continue;
        }
        run.step = stepWindow;
        setSource(w.lineStart, w.bufEnd, w.bufStart);
        continue;
      case stepWindow:
        run.step = stepUp;
        continue;
      case stepUp:
        if (w.upBlocks > 0) {
          if (loadUpGroup() < 0) return -1;
          continue;
        }
        run.step = stepRest;
        continue;
      case stepRest:
        if (w.input >= 0) {
          int got = dos_read(w.input, w.bufStart, windowSize + 1);
          if (got < 0) return -1;
          if (got > 0) {
            w.inputPos += got;
            run.pend = w.bufStart;
            run.pendLen = got;
            continue;
          }
          textInputClose();
        } else {
          run.pend = &endOfText;
          run.pendLen = 1;
        }
        run.step = stepDone;
        continue;
      default:
        return 0;
    }
  }
}

void startRun() {
  closeGap();
  run = SaveRun{stepDown, 0, nullptr, nullptr, nullptr, false, nullptr, 0, 0};
  writebackFrom = 0;
}

void closeSwapFiles() {
  if (w.down >= 0) dos_close(w.down);
  if (w.up >= 0) dos_close(w.up);
  w.down = w.up = -1;
  workDelete(workDown);
  workDelete(workUp);
}

void closeOut() {
  if (outHandle >= 0) dos_close(outHandle);
  outHandle = -1;
}

// The text could not be put anywhere: say so and end.
[[noreturn]] void fatalEnd(int newHandle, const char* newName) {
  closeSwapFiles();
  clearScreen();
  showText("Рабочий диск переполнен!"_t, 0, 0, editor.attrNote);
  closeOut();
  workDelete(workOut);
  if (newHandle >= 0) {
    dos_close(newHandle);
    dos_delete(newName);  // incomplete: it must not pass for the text
  }
  setCursor(0, 0);
  readKey();  // the exit routine clears the screen; the message must be read first
  editorExit(1);
}

[[noreturn]] void discardAndEnd() {
  closeOut();
  workDelete(workOut);
  textCleanup();
  editorExit(0);
}

// A new name may not be the input or a work file: creating it would empty
// the very file being copied.
bool refusedName(const char* name) {
  if (editor.hasInput && sameFileName(name, editor.inputName)) return true;
  return isWorkFileName(name);
}

// The bytes already in "out.$$$" go first, then the run continues.
int copyWritten(int to) {
  if (outHandle < 0 || dos_seek(outHandle, 0, DOS_SEEK_SET) < 0) return -1;
  // Not through sideArea: the piece that failed may be waiting there.
  char piece[swapBlockSize];
  long left = run.written;
  while (left > 0) {
    int n = static_cast<int>(std::min<long>(left, swapBlockSize));
    if (dos_read(outHandle, piece, n) != n) return -1;
    if (dos_write(to, piece, n) != n) return -1;
    left -= n;
  }
  return 0;
}

// The name cut at the last '.' of its file part, then `ext` (".bak").
void withExtension(const char* name, const char* ext, char* out, size_t size) {
  size_t keep = size - std::strlen(ext) - 1;
  std::strncpy(out, name, keep);
  out[keep] = 0;
  char* file = out;
  for (char* p = out; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') file = p + 1;
  if (char* dot = std::strrchr(file, '.')) *dot = 0;
  std::strcat(out, ext);
}

void cutBakName(const char* name, char* out, size_t size) { withExtension(name, ".bak", out, size); }

// Rescue name k of the output: ".SAV", then ".SA1" … ".SA9", ".S10" … ".S99".
constexpr int rescueNames = 100;
void rescueName(int k, char* out, size_t size) {
  char ext[16];
  if (k == 0)
    std::snprintf(ext, sizeof ext, ".SAV");
  else if (k < 10)
    std::snprintf(ext, sizeof ext, ".SA%d", k);
  else
    std::snprintf(ext, sizeof ext, ".S%02d", k);
  withExtension(editor.outputName, ext, out, size);
}

bool nameTaken(const char* name) { return dos_get_attr(name) >= 0; }

// "out.$$$" is the next session's work file: the kept text moves at once to
// a name of its own that no session writes over (the rename never replaces),
// the first free one of TEXT0001.SAV, TEXT0002.SAV, … Returns the name the
// text is under now; "out.$$$" itself when it cannot be moved.
const char* keepSavedText(char* name, int size) {
  workKeep(workOut);
  for (int k = 1; k <= 9999; ++k) {
    std::snprintf(name, size, "TEXT%04d.SAV", k);
    if (dos_rename(workName(workOut), name) == 0) {
      dos_sync_file(name);
      return name;
    }
    if (dos_get_attr(name) < 0) break;  // not a taken name: no rename can work
  }
  dos_sync_file(workName(workOut));  // the text stays under this name: its entry must last too
  return workName(workOut);
}

void showSaveFailure() {
  char kept[16];
  const char* name = keepSavedText(kept, sizeof kept);
  clearRow(0, 0);
  int col = showText("Выходной файл не заменен! Текст сохранен в "_t, 0, 0, editor.attrNote);
  col += showText(name, 0, col, editor.attrNote);
  showText(" ", 0, col, editor.attrNote);
  setCursor(0, 0);
  readKey();
}

}  // namespace

void (*textSavePieceHook)(int step, long written) = nullptr;

int textSave() {
  saveBegun = true;
  if (outHandle < 0) {
    outHandle = workCreate(workOut, true);
    if (outHandle < 0) diskFull();
  }
  startRun();
  return runSave(outHandle) < 0 ? -1 : 0;
}

void diskFull() {
  if (recovering) fatalEnd(-1, "");  // a swap fault while recovering
  recovering = true;

  clearScreen();
  int col = showText("Диск переполнен! Введите новое имя файла на другом устройстве:"_t, 0, 0,
                     editor.attrNote);
  char name[16];
  int h = -1;
  for (;;) {
    int n = inputFileName(name, 0, col);
    if (inputCancelled || n == 0) discardAndEnd();
    if (refusedName(name)) {
      beepError();
      continue;
    }
    h = dos_create(name, 0);
    if (h >= 0) break;
    beepError();  // a drive that is not there: another name may be typed
  }

  if (run.step <= stepDown) {
    startRun();  // nothing of the window was converted yet: all from the start
  } else if (copyWritten(h) < 0) {
    fatalEnd(h, name);
  }
  if (runSave(h) < 0) fatalEnd(h, name);
  if (dos_close(h) < 0) fatalEnd(-1, name);
  dos_sync_file(name);
  closeOut();
  workDelete(workOut);
  textCleanup();
  editorExit(0);
}

int textSaveToOutput() {
  if (textSave() < 0) diskFull();
  if (dos_close(outHandle) < 0) {
    // Every byte went out, yet the file system reports a failure at the end.
    // The swap files are used up: "out.$$$" is the only copy of the text now.
    outHandle = -1;
    closeSwapFiles();
    showSaveFailure();
    return 1;
  }
  outHandle = -1;
  // The whole text is in "out.$$$" now; the swap files go while the disk
  // still writes it.
  closeSwapFiles();
  const char* out = workName(workOut);
  workStartWriteback(workOut, writebackFrom, 0);
  int failed = 0;
  if (editor.hasInput && (editor.config.editorFlags & EDITOR_KEEP_BAK) &&
      sameFileName(editor.inputName, editor.outputName)) {
    char bak[editorNameSize + 8];
    cutBakName(editor.inputName, bak, sizeof bak);
    failed = dos_keep_backup(editor.inputName, bak);
  }
  // A text whose input could not be read to its end must not pass for the whole text.
  if (!failed && textWindow.inputFailed) failed = 1;
  // Synced, renamed over the output, its directory synced.
  if (!failed) failed = dos_replace_file(out, editor.outputName);
  if (failed) {
    showSaveFailure();
    return 1;
  }
  workKeep(workOut);  // renamed: the name no longer holds it
  textCleanup();
  return 0;
}

// ---------------------------------------------------------------- lock and clean-up

const char* const textLockMessage =
    "TR-EDIT: в этом каталоге уже работает другой редактор; его рабочие файлы не тронуты.";

int textLock() {
  // A directory where no lock can be made holds no work files to protect.
  return workLock() == -1 ? -1 : 0;
}

int textOutputNameOk(const char* name) { return isWorkFileName(name) ? -1 : 0; }

void textCleanup() {
  recovering = false;
  saveBegun = false;
  run = SaveRun{};  // a disk-full dialogue after this starts from the beginning
  closeSwapFiles();
  closeOut();
  workDelete(workOut);
  textInputClose();
  workUnlock();
}

void textCleanupFromSignal() { workDeleteFromSignal(); }

// ---------------------------------------------------------------- rescue

int textRescue(char* name, int size) {
  if (saveBegun || recovering || !textWindow.bufStart) return -1;
  saveBegun = true;
  outHandle = workCreate(workOut, true);
  if (outHandle < 0) return -1;
  startRun();
  int rc = runSave(outHandle);
  int closed = dos_close(outHandle);
  outHandle = -1;
  if (rc < 0 || closed < 0) {
    workDelete(workOut);
    return -1;
  }
  // Beside the output under the first free rescue name; never over a file.
  for (int k = 0; k < rescueNames; ++k) {
    rescueName(k, name, size);
    if (nameTaken(name)) continue;
    if (dos_replace_file(workName(workOut), name) == 0) {
      workKeep(workOut);
      return 0;
    }
    break;
  }
  // The output's directory takes nothing: the text stays in the work directory.
  char kept[16];
  const char* at = keepSavedText(kept, sizeof kept);
  std::snprintf(name, size, "%s", at);
  return 0;
}

int rescuedTextName(char* name, int size) {
  int found = -1;
  char candidate[editorNameSize + 8];
  for (int k = 0; k < rescueNames; ++k) {
    rescueName(k, candidate, sizeof candidate);
    if (nameTaken(candidate)) found = k;
  }
  if (found < 0) return -1;
  rescueName(found, name, size);
  return 0;
}
