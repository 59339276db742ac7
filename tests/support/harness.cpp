/*
 * Turns test scripts into key codes and screen cells back into text, so that a test can state both
 * in UTF-8. Scripted text passes through cp866 and key_for_char into the keyboard queue; in the
 * other direction the text readers take cells from the shared screen model and map each byte with
 * append_glyph_utf8. The reset has to come before keys are queued, since it starts the key script
 * and the clock anew.
 */
#include "tests/support/harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "lib/clock.h"
#include "lib/display_table.h"
#include "lib/dos.h"
#include "lib/keyboard.h"
#include "lib/keys.h"
#include "lib/platform.h"
#include "lib/printer_port.h"
#include "lib/screen.h"
#include "lib/term.h"
#include "tests/support/headless_run.h"

void harness_reset() {
  headless_reset();
  bell_count = 0;
}

static std::u32string decode_utf8(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    int len = utf8_decode(s.data() + i, s.size() - i, cp);
    EXPECT_GT(len, 0) << "not UTF-8 at byte " << i << " of a test's text";
    // An undecodable byte gives no length to advance by, so going on would loop here for ever;
    // what was decoded so far is returned.
    if (len <= 0) break;
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

std::string cp866(const std::string& u) {
  std::string out;
  for (char32_t cp : decode_utf8(u)) {
    // ё and Ё are folded to е and Е before the lookup, so text converted here, typed or expected,
    // never holds them.
    if (cp == U'ё') cp = U'е';
    if (cp == U'Ё') cp = U'Е';
    int b = display_byte(cp);
    EXPECT_GE(b, 0) << "no stored byte for U+" << std::hex << static_cast<unsigned>(cp);
    out.push_back(static_cast<char>(b < 0 ? '?' : b));
  }
  return out;
}

std::string utf8(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) append_glyph_utf8(b, out);
  return out;
}

void type_text(const std::string& u) {
  for (char b : cp866(u)) kbd_script_push(key_for_char(static_cast<uint8_t>(b)));
}

std::vector<uint16_t> key_codes(const std::string& script) {
  std::vector<uint16_t> codes;
  std::size_t i = 0;
  while (i < script.size()) {
    if (script[i] == ' ') {
      ++i;
      continue;
    }
    if (script[i] == '"') {
      std::string text;
      for (++i; i < script.size() && script[i] != '"'; ++i) {
        if (script[i] == '\\' && i + 1 < script.size()) ++i;
        text.push_back(script[i]);
      }
      ++i;
      // Converted only once the quoted text is complete, because a Cyrillic letter spans two UTF-8
      // bytes that must be decoded together.
      for (char b : cp866(text)) codes.push_back(key_for_char(static_cast<uint8_t>(b)));
      continue;
    }
    std::size_t j = script.find(' ', i);
    if (j == std::string::npos) j = script.size();
    std::string name = script.substr(i, j - i);
    uint16_t code = key_from_name(name.c_str());
    if (code == 0) ADD_FAILURE() << "unknown key name: " << name;
    else codes.push_back(code);
    i = j;
  }
  return codes;
}

void keys(const std::string& script) {
  for (uint16_t code : key_codes(script)) kbd_script_push(code);
}

void keys_at(uint32_t tick, const std::string& script) {
  for (uint16_t code : key_codes(script)) kbd_script_push_at(tick, code);
}

std::string screen_span(int row, int col, int len) {
  std::string out;
  // Cut off at the right edge, so col 78 with len 5 yields two glyphs instead of running into the
  // next row.
  for (int c = col; c < col + len && c < screen_cols; ++c)
    append_glyph_utf8(static_cast<uint8_t>(screen.cells[row * screen_cols + c]), out);
  return out;
}

std::string screen_row(int r) { return screen_span(r, 0, screen_cols); }

std::string screen_text() {
  std::string out;
  for (int r = 0; r < screen_rows; ++r) {
    if (r) out.push_back('\n');
    out += screen_row(r);
  }
  return out;
}

std::string attr_row(int r) {
  std::string out;
  char buf[4];
  for (int c = 0; c < screen_cols; ++c) {
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(screen.cells[r * screen_cols + c] >> 8));
    if (c) out.push_back(' ');
    out += buf;
  }
  return out;
}

// A cell holds the attribute in its high byte and the character in its low byte: 0x1F41 gives 0x1F
// here and 0x41 from char_at.
uint8_t attr_at(int row, int col) { return static_cast<uint8_t>(screen.cells[row * screen_cols + col] >> 8); }
uint8_t char_at(int row, int col) { return static_cast<uint8_t>(screen.cells[row * screen_cols + col]); }

bool screen_shows(const std::string& u) {
  for (int r = 0; r < screen_rows; ++r)
    if (screen_row(r).find(u) != std::string::npos) return true;
  return false;
}

std::string sandbox_drives(const std::string& extra) {
  // mkdtemp writes the unique name into this array, so it must be writable.
  char tmpl[] = "/tmp/tarvel-test-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  EXPECT_NE(dir, nullptr);
  std::string d = dir ? dir : "/tmp";
  std::string drive_map = "C=" + d;
  if (!extra.empty()) drive_map += ";" + extra;
  setenv("TARVEL_DRIVES", drive_map.c_str(), 1);
  EXPECT_EQ(chdir(d.c_str()), 0);
  dos_init();
  return d;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> text_lines(const std::string& file) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = file.find("\r\n", at);
    // Text after the last CR LF is dropped: "A\r\n.x\r\nB" yields only A.
    if (end == std::string::npos) break;
    std::string line = file.substr(at, end - at);
    if (line.empty() || line[0] != '.') out.push_back(line);
    at = end + 2;
  }
  return out;
}
