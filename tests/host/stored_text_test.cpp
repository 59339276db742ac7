/*
 * Converts texts between UTF-8 and the stored form, which has one byte per character, CR LF line
 * ends and a final 0x1A, and makes 8.3 names from host names. The two helpers cut their input into
 * small pieces and carry one state object across the calls, so whatever a cut splits must come out
 * as if it had arrived whole. A finish call then closes the text. The round-trip test joins both
 * directions and expects the stored bytes back.
 */
#include "host/stored_text.h"

#include <gtest/gtest.h>

#include <string>

#include "host/dos_name_making.h"
#include "lib/display_table.h"

namespace {

struct Imported {
  int rc;
  std::string bytes;
  TextImport state;
};

// Through pieces of `piece` bytes, so characters and line ends cut by a piece's end are met.
Imported import(const std::string& utf8, bool approximate = false, size_t piece = 3) {
  Imported r{0, "", {}};
  r.state.approximate = approximate;
  // The loop stops at the first failing piece and the finish call is skipped, so the state still
  // describes that failure.
  for (size_t i = 0; i < utf8.size() && r.rc == 0; i += piece)
    r.rc = import_piece(r.state, utf8.data() + i, std::min(piece, utf8.size() - i), r.bytes);
  // Finishing can fail too: in "ok\xD0" the last byte opens a character, and only the end of the
  // input shows that the rest will not come.
  if (r.rc == 0) r.rc = import_finish(r.state, r.bytes);
  return r;
}

std::string exportText(const std::string& stored, bool plain = false, size_t piece = 2) {
  TextExport t;
  t.plain = plain;
  std::string out;
  for (size_t i = 0; i < stored.size(); i += piece)
    export_piece(t, reinterpret_cast<const uint8_t*>(stored.data()) + i, std::min(piece, stored.size() - i), out);
  // What a hyphen sign or a 0x1A means depends on the byte after it. One that ends a piece stays
  // open until the next call, and this call settles it when nothing follows.
  export_finish(t, out);
  return out;
}

TEST(StoredText, ImportGivesTheStoredBytes) {
  std::string upperAll, lowerAll, upperBytes, lowerBytes;
  // The 32 capitals lie in one run, from 0x80 for А to 0x9F for Я.
  for (char32_t c = U'А'; c <= U'Я'; ++c) append_utf8(c, upperAll), upperBytes.push_back(static_cast<char>(0x80 + (c - U'А')));
  // The small letters lie in two runs: а to п at 0xA0 to 0xAF, then р to я at 0xE0 to 0xEF. So п,
  // the sixteenth, gives 0xAF and р starts again at 0xE0.
  for (char32_t c = U'а'; c <= U'я'; ++c)
    append_utf8(c, lowerAll), lowerBytes.push_back(static_cast<char>(c < U'р' ? 0xA0 + (c - U'а') : 0xE0 + (c - U'р')));
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"every letter", upperAll + "\n" + lowerAll + "\n", upperBytes + "\r\n" + lowerBytes + "\r\n\x1A"},
      {"number sign and tabs", "№\t1\tа\n", "\xD5\t1\t\xA0\r\n\x1A"},
      {"three line ends", "a\nb\r\nc\rd\r\n\r\ne", "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n\x1A"},
      {"empty", "", "\x1A"},
      {"a byte-order mark is no text", "\xEF\xBB\xBFЯ", "\x9F\r\n\x1A"},
      {"frame glyphs", "╔═╗│", "\xC9\xCD\xD7\xD3"},
      {"a final 0x1A ends the text", "a\r\n\x1A", "a\r\n\x1A"},
      {"an inner 0x1A is text", "a\x1A" "b", "a\x1A" "b\r\n\x1A"},
  };
  // Completes the frame glyph row: its input has no line end, so import must add CR LF before the
  // 0x1A. The index counts rows from zero, so a row inserted above that one would need it raised.
  cases[5].out += "\r\n\x1A";
  for (const Case& c : cases)
    for (size_t piece : {1, 3, 4096}) {
      Imported r = import(c.in, false, piece);
      EXPECT_EQ(r.rc, 0) << c.what;
      EXPECT_EQ(r.bytes, c.out) << c.what << " in pieces of " << piece;
    }
}

TEST(StoredText, CharactersWithoutAByteAreReportedWhereTheyStand) {
  Imported r = import("Да\nшкаф — «стол» ёж €\n");
  EXPECT_EQ(r.state.unmapped, 5);
  // Lines and columns start at 1, and columns count characters, not bytes. In "шкаф — «стол»" the
  // dash is the sixth character, though nine bytes stand before it.
  struct Where {
    long line, column;
    char32_t c;
  } expected[] = {{2, 6, U'—'}, {2, 8, U'«'}, {2, 13, U'»'}, {2, 15, U'ё'}, {2, 18, U'€'}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.state.problems[i].line, expected[i].line) << i;
    EXPECT_EQ(r.state.problems[i].column, expected[i].column) << i;
    EXPECT_EQ(r.state.problems[i].character, expected[i].c) << i;
  }
}

TEST(StoredText, ApproximateTakesTheNearestByte) {
  Imported r = import("«Ёлка» — “ель”… –\n", true);
  EXPECT_EQ(r.state.unmapped, 0);
  // Counted by source characters: two guillemets, Ё, two dashes, two curly quotes and the ellipsis
  // make 8, although the ellipsis becomes three bytes.
  EXPECT_EQ(r.state.approximated, 8);
  EXPECT_EQ(r.bytes, "\"\x85\xAB\xAA\xA0\" - \"\xA5\xAB\xEC\"... -\r\n\x1A");
  Imported euro = import("5 €\n", true);  // no nearest byte
  EXPECT_EQ(euro.state.unmapped, 1);
}

TEST(StoredText, InvalidUtf8IsRefusedWithItsOffset) {
  struct Case {
    std::string in;
    // The offset counts bytes from the start of the whole text, not of the piece, and names the
    // first byte of the bad sequence. "Да" takes bytes 0 to 3, so the lead byte at 4 is reported,
    // not the x that breaks it.
    long offset;
  } cases[] = {{"abc\xFF", 3}, {"Да\xD0" "x", 4}, {"ab\xC0\x80", 2}, {"ok\xD0", 2}};
  for (const Case& c : cases) {
    Imported r = import(c.in, false, 2);
    EXPECT_EQ(r.rc, -1) << c.in;
    EXPECT_TRUE(r.state.invalid);
    EXPECT_EQ(r.state.invalidOffset, c.offset) << c.in;
  }
}

TEST(StoredText, Cp866InputKeepsItsBytes) {
  TextImport t;
  t.fromCp866 = true;
  // Letters and the 0x16 pass as they are, but line ends are still made uniform: the lone LF and
  // the lone CR each become CR LF, and the final 0x1A is not doubled.
  std::string out, in = "\x8F\xE0\xA8\n\xC9\x16\r\x1A";
  EXPECT_EQ(import_piece(t, in.data(), in.size(), out), 0);
  EXPECT_EQ(import_finish(t, out), 0);
  EXPECT_EQ(out, "\x8F\xE0\xA8\r\n\xC9\x16\r\n\x1A");
}

// A hyphen sign, 0x16, is written as "-" only right before a line end. Elsewhere it vanishes,
// along with one blank if a blank follows, so 0x16 and three blanks leave two.
TEST(StoredText, ExportGivesUtf8) {
  struct Case {
    const char* what;
    std::string in;
    bool plain;
    std::string out;
  } cases[] = {
      {"letters and number sign", "\x8F\xE0\xA8\xA2\xA5\xE2 \xD5 5\r\n\x1A", false, "Привет № 5\n"},
      {"MIK small letters", "\xB0\xBF\r\n", false, "ря\n"},
      {"frame glyphs", "\xC9\xCD\xD7\r\n\xC8\xCD\xD8\r\n\x1A", false, "╔═╗\n╚═╝\n"},
      {"hyphen sign at a divided word inside a line", "\xAF\xA5\xE0\xA5\x16 \xAD\xAE\xE1\r\n", false, "перенос\n"},
      {"hyphen sign at a line's end", "\xAF\xA5\xE0\xA5\x16\r\n\xAD\xAE\xE1\r\n", false, "пере-\nнос\n"},
      {"hyphen sign where a word may be divided", "\xA0\x16\xA1  \xA2\r\n", false, "аб  в\n"},
      {"hyphen sign with more blanks", "a\x16   b\r\n", false, "a  b\n"},
      {"lone CR and LF", "a\rb\nc", false, "a\nb\nc\n"},
      {"tab and form feed", "a\tb\f\r\n", false, "a\tb\f\n"},
      {"an inner 0x1A is an arrow", "a\x1A" "b\r\n\x1A", false, "a→b\n"},
      {"0x7F is the house, as the screen shows it", "a\x7F" "b\r\n", false, "a⌂b\n"},
  };
  std::string document = ".01Письмо\r\n.PL 60\r\nТекст .a\r\n..\r\n.\r\nКонец\r\n\x1A";
  std::string stored;
  for (size_t i = 0; i < document.size();) {
    char32_t c;
    i += static_cast<size_t>(utf8_decode(document.data() + i, document.size() - i, c));
    stored.push_back(static_cast<char>(display_byte(c)));
  }
  for (const Case& c : cases)
    for (size_t piece : {1, 2, 4096}) EXPECT_EQ(exportText(c.in, c.plain, piece), c.out) << c.what << " / " << piece;
  EXPECT_EQ(exportText(stored), ".01Письмо\n.PL 60\nТекст .a\n..\n.\nКонец\n");
  // Plain export drops each line that begins with a dot, even a lone one, while the dot inside
  // "Текст .a" does not count. One-byte pieces show that the line start is remembered between
  // calls.
  for (size_t piece : {1, 3, 4096}) EXPECT_EQ(exportText(stored, true, piece), "Текст .a\nКонец\n");
}

TEST(StoredText, EveryByteTheTableShowsComesBackTheSame) {
  // Each byte that is the table's own byte for its glyph; line ends, the
  // hyphen sign and the final 0x1A are the text's structure, not glyphs.
  std::string stored;
  for (int b = 1; b < 256; ++b) {
    if (b == '\r' || b == '\n' || b == 0x16) continue;
    // A glyph shown by two bytes can come back as only one of them: 0xB0 and 0xE0 both show р,
    // which import stores as 0xE0.
    if (display_byte(display_glyph(static_cast<uint8_t>(b))) != b) continue;
    stored.push_back(static_cast<char>(b));
    if (b % 32 == 0) stored += "\r\n";
  }
  stored += "\r\n\x1A";
  // Guards against a filter that skips nearly everything, which would let the comparison below
  // pass on almost no text.
  EXPECT_GT(stored.size(), 220u);
  Imported back = import(exportText(stored), false, 7);
  EXPECT_EQ(back.rc, 0);
  EXPECT_EQ(back.state.unmapped, 0);
  EXPECT_EQ(back.bytes, stored);
}

// Names are transliterated, put in capitals and cut to eight and three characters, with other
// signs turned into underscores. A base with nothing usable, such as "+++", becomes TEXT.
TEST(DosNameMaking, HostNamesBecome83) {
  struct Case {
    const char *host, *dos;
  } cases[] = {
      {"letter.txt", "LETTER.TXT"},
      {"Письмо.txt", "PISMO.TXT"},
      {"Щука и ёж.текст", "SHCHUKA.TEK"},
      {"Отчёт за январь 2024.txt", "OTCHET_Z.TXT"},
      {"a very long name.markdown", "A_VERY_L.MAR"},
      {"/home/u/docs/Жук", "ZHUK"},
      {".bashrc", "BASHRC"},
      {"archive.tar.gz", "ARCHIVE.GZ"},
      {"+++.txt", "TEXT.TXT"},
      {"x,y;z=1.doc", "X_Y_Z_1.DOC"},
      {"Ёлка.", "ELKA"},
  };
  for (const Case& c : cases) EXPECT_EQ(dos_name_for(c.host), c.dos) << c.host;
  // The number takes its room from the end of the base: "_1" leaves six characters of OTCHET_Z,
  // "_12" leaves five of LONGNAME, and the short AB loses none.
  EXPECT_EQ(dos_name_variant("OTCHET_Z.TXT", 1), "OTCHET_1.TXT");
  EXPECT_EQ(dos_name_variant("AB.TXT", 2), "AB_2.TXT");
  EXPECT_EQ(dos_name_variant("LONGNAME", 12), "LONGN_12");
}

}  // namespace
