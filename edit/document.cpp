// A document's leading lines: recognising a document, the header lines kept,
// the date line renewed, the format block parsed, checked and written back.
#include "edit/document.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "edit/editor.h"
#include "edit/text_window.h"
#include "lib/dos.h"

// Once openText has run, the borders here satisfy 1 <= leftBorder <= rightBorder - 2 and
// rightBorder <= 239, unless the format menu hook stored other values after the check.
DocFormat docFormat;
int16_t tabStops[tabStopMax + 1];
// Both hooks may stay null; openText then falls back to stepping over the header lines itself and
// to reporting no menu changes.
void (*headerDialogHook)() = nullptr;
uint16_t (*formatMenuHook)() = nullptr;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number: blanks and tabs skipped, an optional sign, digits up to
// the first other byte. No digits read as 0; a value beyond 16 bits is invalid.
bool readNumber(const char*& p, int16_t& value) {
  while (*p == ' ' || *p == '\t') ++p;
  // A sign with no digit after it still counts as read and gives 0; on a false return value is
  // left untouched.
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long v = 0;
  bool overflow = false;
  while (isDigit(*p)) {
    v = v * 10 + (*p++ - '0');
    // Holding v at 32768 keeps a long run of digits from overflowing the long, while overflow
    // remembers the excess. Exactly 32768 does not set it, so "-32768" is accepted and "32768"
    // fails the range test below.
    if (v > 32768) overflow = true, v = 32768;
  }
  if (negative) v = -v;
  if (overflow || v > 32767 || v < -32768) return false;
  value = static_cast<int16_t>(v);
  return true;
}

// One signed digit, as a title line's place and alignment are written.
bool readSignedDigit(const char*& p, int& value) {
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (!isDigit(*p)) return false;
  value = *p++ - '0';
  if (negative) value = -value;
  return true;
}

int putNumber(char* out, int n) { return std::sprintf(out, "%d", n); }

// Lines of the block in the order they are written.
constexpr uint16_t writeOrder[] = {
    formatLinesPerPage, formatTopField, formatBottomField, formatRightBorder, formatLeftBorder,
    formatRedLine, formatTextInterval, formatTitleInterval, formatNumbering,
    formatTitle0, formatTitle0 << 1, formatTitle0 << 2, formatTitle0 << 3,
};

}  // namespace

void docDefaults(DocFormat& f, const EditorConfig& config) {
  f = DocFormat{};
  f.linesPerPage = docParam(config, 0);
  // The two fields are clamped first because the line count is checked against their sum: 9 and 9
  // force at least 19 lines, still under the limit of 99.
  f.topField = std::clamp<int16_t>(docParam(config, 1), 0, 9);
  f.bottomField = std::clamp<int16_t>(docParam(config, 2), 0, 9);
  if (f.linesPerPage > 99) f.linesPerPage = 99;
  if (f.linesPerPage <= f.topField + f.bottomField) f.linesPerPage = f.topField + f.bottomField + 1;
  // Out-of-range settings would let a border index past a row image.
  f.rightBorder = std::clamp<int16_t>(docParam(config, 4), 3, 239);
  // The right border is settled before this line; its minimum of 3 keeps the upper bound
  // rightBorder - 2 at 1 or more, and std::clamp needs a low bound not above the high one.
  f.leftBorder = std::clamp<int16_t>(docParam(config, 3), 1, f.rightBorder - 2);
  f.redLine = std::clamp<int16_t>(docParam(config, 5), 0, f.rightBorder - 2);
  f.textIntervalN = docParam(config, 6);
  // A denominator of zero or less becomes 1, so the interval is always a valid fraction.
  f.textIntervalD = docParam(config, 7) > 0 ? docParam(config, 7) : 1;
  f.titleIntervalN = docParam(config, 12);
  f.titleIntervalD = docParam(config, 13) > 0 ? docParam(config, 13) : 1;
  f.numberingMode = -1;
  for (int i = 0; i < 4; ++i) {
    f.titleMode[i] = -2;
    f.titlePlace[i] = -1;
    f.titleAlign[i] = 0;
  }
  int16_t mode = docParam(config, 8);
  f.titleMode[0] = mode >= -3 && mode <= -1 ? mode : -1;
  int16_t place = docParam(config, 9);
  f.titlePlace[0] = place != 0 && place >= -9 && place <= 9 ? place : -1;
  f.titleAlign[0] = std::clamp<int16_t>(docParam(config, 10), -2, 2);
  // The setting may fill all its bytes without a 0, hence strnlen; the copy is then cut to 239
  // characters to leave room for the terminator.
  size_t n = strnlen(config.numberedTitleLine, sizeof config.numberedTitleLine);
  n = std::min<size_t>(n, titleTextSize - 1);
  std::memcpy(f.titleText[0], config.numberedTitleLine, n);
  f.titleText[0][n] = 0;
  f.oldLeft = f.leftBorder;
  f.oldRight = f.rightBorder;
  f.oldRedLine = f.redLine;
}

// Fields are overwritten one line at a time, so a repeated line replaces the earlier value, and a
// number outside the handled cases changes nothing. Ranges of the page and border numbers are not
// checked here but in validateFormat, since they depend on each other.
uint16_t parseFormatLine(const char* line, DocFormat& f) {
  int number = formatLineNumber(line);
  const char* p = line + 3;
  int16_t v = 0;
  switch (number) {
    case 21: case 23: case 24: case 25: case 26: case 27: {
      if (!readNumber(p, v)) return 0;
      // Indexed by number - 21; the slot for 22 is empty because that line has its own case. Only
      // the number before a slash is read, so ".2565/70" sets the right border to 65 and ignores
      // the 70.
      int16_t* field[] = {&f.linesPerPage, nullptr, &f.topField, &f.bottomField,
                          &f.rightBorder, &f.leftBorder, &f.redLine};
      *field[number - 21] = v;
      const uint16_t bits[] = {formatLinesPerPage, 0, formatTopField, formatBottomField,
                               formatRightBorder, formatLeftBorder, formatRedLine};
      return bits[number - 21];
    }
    case 22: case 30: {
      // The denominator stays 1 when the slash is missing or no positive number follows it:
      // ".303/2" gives 3 and 2, ".303" gives 3 and 1.
      int16_t n = 0, m = 1;
      if (!readNumber(p, n)) return 0;
      if (const char* slash = std::strchr(p, '/')) {
        const char* q = slash + 1;
        int16_t d = 0;
        if (readNumber(q, d) && d > 0) m = d;
      }
      if (number == 22) {
        f.titleIntervalN = n;
        f.titleIntervalD = m;
        return formatTitleInterval;
      }
      f.textIntervalN = n;
      f.textIntervalD = m;
      return formatTextInterval;
    }
    case 29:
      if (p[0] != '-' || p[1] < '1' || p[1] > '3') return 0;
      f.numberingMode = static_cast<int16_t>(-(p[1] - '0'));
      return formatNumbering;
    case 28: case 31: case 32: case 33: {
      int i = number == 28 ? 0 : number - 30;
      if (p[0] != '-' || p[1] < '1' || p[1] > '3') return 0;
      f.titleMode[i] = static_cast<int16_t>(-(p[1] - '0'));
      p += 2;
      int place = 0, align = 0;
      // The place is checked against the fields as they stand now, so the lines .23 and .24 must
      // come before the titles; writeOrder writes them that way. With topField 2, places 1 and 2
      // are accepted and 3 drops the line.
      if (!readSignedDigit(p, place) || place == 0 || place < -f.bottomField || place > f.topField)
        return 0;
      if (!readSignedDigit(p, align) || align < -2 || align > 2) return 0;
      if (*p++ != ',') return 0;
      f.titlePlace[i] = static_cast<int16_t>(place);
      f.titleAlign[i] = static_cast<int16_t>(align);
      size_t n = std::min<size_t>(std::strlen(p), titleTextSize - 1);
      std::memcpy(f.titleText[i], p, n);
      f.titleText[i][n] = 0;
      return static_cast<uint16_t>(formatTitle0 << i);
    }
    default:
      return 0;
  }
}

uint16_t validateFormat(DocFormat& f, const EditorConfig& config) {
  DocFormat d;
  docDefaults(d, config);
  uint16_t restored = 0;
  if (f.topField < 0 || f.topField > 9) {
    f.topField = d.topField;
    restored |= formatTopField;
  }
  if (f.bottomField < 0 || f.bottomField > 9) {
    f.bottomField = d.bottomField;
    restored |= formatBottomField;
  }
  // Tested after each field has been checked alone. Fields of 5 and 5 with 10 lines leave no text
  // line, so all three values are replaced together by a set known to fit.
  if (f.linesPerPage <= f.topField + f.bottomField || f.linesPerPage > 99) {
    f.linesPerPage = d.linesPerPage;
    f.topField = d.topField;
    f.bottomField = d.bottomField;
    restored |= formatLinesPerPage | formatTopField | formatBottomField;
  }
  // The three columns are limited by one another, so one bad value restores them all: right 60
  // with left 59 fails because 59 > 58.
  if (f.rightBorder >= 240 || f.leftBorder <= 0 || f.redLine < 0 ||
      f.leftBorder > f.rightBorder - 2 || f.redLine > f.rightBorder - 2) {
    f.leftBorder = d.leftBorder;
    f.rightBorder = d.rightBorder;
    f.redLine = d.redLine;
    restored |= formatLeftBorder | formatRightBorder | formatRedLine;
  }
  return restored;
}

// The longest result is a title: 3 bytes of head, three signed digits of 2 bytes each, a comma,
// 239 characters and the 0 make 250, within the 256 asked of the caller.
int formatLineText(uint16_t bit, const DocFormat& f, char* out) {
  char* p = out;
  auto head = [&](const char* h) {
    std::memcpy(p, h, 3);
    p += 3;
  };
  auto pair = [&](int n, int m) {
    p += putNumber(p, n);
    *p++ = '/';
    p += putNumber(p, m);
  };
  switch (bit) {
    case formatLinesPerPage: head(".21"); p += putNumber(p, f.linesPerPage); break;
    case formatTopField: head(".23"); p += putNumber(p, f.topField); break;
    case formatBottomField: head(".24"); p += putNumber(p, f.bottomField); break;
    case formatRightBorder: head(".25"); pair(f.rightBorder, f.oldRight); break;
    case formatLeftBorder: head(".26"); pair(f.leftBorder, f.oldLeft); break;
    case formatRedLine: head(".27"); pair(f.redLine, f.oldRedLine); break;
    case formatTextInterval: head(".30"); pair(f.textIntervalN, f.textIntervalD); break;
    case formatTitleInterval: head(".22"); pair(f.titleIntervalN, f.titleIntervalD); break;
    case formatNumbering: head(".29"); p += putNumber(p, f.numberingMode); break;
    // Mode, place and alignment are written with no separator, which parseFormatLine can split
    // again because each is one digit with an optional sign: -1, -1 and 0 give ".28-1-10,". Any
    // bit not matched above is taken as title 3.
    default: {
      int i = bit == formatTitle0 ? 0 : bit == formatTitle0 << 1 ? 1 : bit == formatTitle0 << 2 ? 2 : 3;
      head(i == 0 ? ".28" : i == 1 ? ".31" : i == 2 ? ".32" : ".33");
      p += putNumber(p, f.titleMode[i]);
      p += putNumber(p, f.titlePlace[i]);
      p += putNumber(p, f.titleAlign[i]);
      *p++ = ',';
      size_t n = strnlen(f.titleText[i], titleTextSize - 1);
      std::memcpy(p, f.titleText[i], n);
      p += n;
    }
  }
  *p = 0;
  return static_cast<int>(p - out);
}

void writeFormatLines(uint16_t changes) {
  char line[300];
  // Each insertion goes above the same current line, so the table's order becomes the order in the
  // text.
  for (uint16_t bit : writeOrder) {
    if (!(changes & bit)) continue;
    int n = formatLineText(bit, docFormat, line);
    insertLineBytes(line, n);
  }
}

void currentTimeDigits(char out[11]) {
  DosDate d = dos_get_date();
  DosTime t = dos_get_time();
  int parts[5] = {d.year, d.month, d.day, t.hour, t.minute};
  for (int i = 0; i < 5; ++i) {
    // The year is cut to its last two digits, 1995 giving "95"; the smaller parts are padded to
    // two, so month 4 gives "04".
    unsigned v = static_cast<unsigned>(parts[i]) % 100;
    out[2 * i] = static_cast<char>('0' + v / 10);
    out[2 * i + 1] = static_cast<char>('0' + v % 10);
  }
  out[10] = 0;
}

// Only the borders and the stops are set; the other fields keep what docDefaults put there, so
// openText calls that first.
void plainTextLayout() {
  docFormat.leftBorder = 1;
  docFormat.rightBorder = 239;
  for (int i = 0; i < tabStopMax; ++i) tabStops[i] = static_cast<int16_t>(4 + 3 * i);
  tabStops[tabStopMax] = 0;
}

namespace {

// The end of the text is tested first, so lineStart is not read when there is no current line.
bool currentBegins(const char* head) {
  return !atTextEnd() && std::strncmp(textWindow.lineStart, head, std::strlen(head)) == 0;
}

// Keeps the first ten digits (creation) and replaces the last ten (opening): creation 2401011230
// opened on 5 March 2024 at 09:10 becomes ".18" + "2401011230" + "2403050910". Without a date line
// both halves are the present time.
void renewDateLine() {
  char now[11];
  currentTimeDigits(now);
  char created[11];
  std::memcpy(created, now, sizeof created);
  if (!atTextEnd() && formatLineNumber(textWindow.lineStart) == headerDateLine) {
    const char* digits = textWindow.lineStart + 3;
    int n = 0;
    while (n < 10 && isDigit(digits[n])) ++n;
    // A shorter date keeps the time of now rather than read past the line.
    if (n == 10) std::memcpy(created, digits, 10);
    takeLine(nullptr);
  }
  // Three bytes of number, twenty digits and the 0 fill these 24 bytes exactly.
  char line[24];
  std::snprintf(line, sizeof line, ".%02d%s%s", headerDateLine, created, now);
  insertLine(line);
}

}  // namespace

void openText() {
  bool document = false;
  // For a named input only its first line decides; mode bit 1 makes a document only of a new text.
  if (editor.hasInput) {
    document = currentBegins(documentMark);
    if (document) lineDown(1);
  } else if (editor.modeDigit & 1) {
    document = true;
    insertLine(".01240");
  }
  docDefaults(docFormat, editor.config);
  // A plain text returns before any line is taken or parsed, so lines in it that look like format
  // lines stay ordinary text.
  if (!document) {
    editor.editFlags |= flagShowFormat;
    plainTextLayout();
    return;
  }
  editor.editFlags |= flagDocument | flagWordWrap | flagJustify;

  // The dialogue replaces the loop below, so it must leave the current line where the date line
  // belongs. The loop stops at the first line numbered above 17, at one without a number, or at
  // the end.
  if ((editor.modeDigit & 2) && headerDialogHook) {
    headerDialogHook();
  } else {
    for (;;) {
      int n = atTextEnd() ? -1 : formatLineNumber(textWindow.lineStart);
      if (n < 0 || n > headerLastLine) break;
      lineDown(1);
    }
  }

  renewDateLine();

  static char line[textLineMax + 1];
  uint16_t present = 0;
  while (!atTextEnd()) {
    int n = formatLineNumber(textWindow.lineStart);
    // Also ends on -1, the first line that is not a format line.
    if (n < 21) break;
    // Lines .34 to .99 are stepped over unparsed, so the rewritten block lands below them.
    if (n > 33) {
      lineDown(1);
      continue;
    }
    takeLine(line);
    present |= parseFormatLine(line, docFormat);
  }
  // The returned bits can be ignored: they all lie within formatAlways, which is written back
  // anyway.
  validateFormat(docFormat, editor.config);
  // Taken after the check and before the menu, so the old values are the borders as opened; an
  // unchanged right border of 65 is written as ".2565/65".
  docFormat.oldLeft = docFormat.leftBorder;
  docFormat.oldRight = docFormat.rightBorder;
  docFormat.oldRedLine = docFormat.redLine;
  uint16_t changes = 0;
  if ((editor.modeDigit & 4) && formatMenuHook) changes = formatMenuHook();
  // Numbering and titles 1–3 are written only if they were read successfully or reported by the
  // menu; a malformed one is therefore not written back.
  uint16_t optional = formatNumbering | formatTitle0 << 1 | formatTitle0 << 2 | formatTitle0 << 3;
  writeFormatLines(formatAlways | ((present | changes) & optional));

  // Set after the menu so that its red line counts. A checked red line is at least 0, so the stop
  // is at least 1 and cannot be mistaken for the 0 that ends the list.
  tabStops[0] = static_cast<int16_t>(docFormat.redLine + 1);
  tabStops[1] = 0;
}
