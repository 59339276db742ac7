// In-process test harness: a program's logic runs headless on a scripted
// keyboard, a captured screen model, a fake clock and a captured printer port.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Fresh state for a test: headless, screen model cleared, key script started
// and empty, fake clock at tick 0, printer port captured (ready), bells at 0.
void harness_reset();

// Queues keys by name, separated by blanks: "F2 Shift+F1 Ctrl+PgDn Esc",
// with text in double quotes typed key by key: "\"Привет, мир\" Enter".
// A quote inside text is written \". Unknown names fail the test.
void keys(const std::string& script);
// The same keys, available only from that tick of the fake clock on: a
// message drops the keys typed ahead of it, so keys meant for after one wait.
void keys_at(uint32_t tick, const std::string& script);
// The key codes of such a script, in order, without queueing them.
std::vector<uint16_t> key_codes(const std::string& script);
// Queues text typed key by key (UTF-8 in, CP866 key codes out).
void type_text(const std::string& utf8);

// The screen as the user sees it: row r as UTF-8 (80 glyphs, trailing blanks kept).
std::string screen_row(int r);
// All 25 rows joined by '\n'.
std::string screen_text();
// The attribute plane of row r: 80 two-digit hex numbers joined by ' '.
std::string attr_row(int r);
uint8_t attr_at(int row, int col);
uint8_t char_at(int row, int col);
// The text of cells [col, col + len) of a row as UTF-8.
std::string screen_span(int row, int col, int len);
// Whether the screen shows this UTF-8 text somewhere (row-wise).
bool screen_shows(const std::string& utf8);

// UTF-8 to stored CP866 bytes at run time (fails the test on a character without a byte).
std::string cp866(const std::string& utf8);
// Stored bytes to UTF-8 through the display table.
std::string utf8(const std::string& bytes);

// Files for tests: a fresh temporary directory mapped as drive C (and made the
// working and current directory); returns its host path.
std::string sandbox_drives(const std::string& extra_drives = "");
std::string read_file(const std::string& host_path);
// The lines of a saved document that are not format lines (those beginning
// with '.'), without their CR LF.
std::vector<std::string> text_lines(const std::string& file);
void write_file(const std::string& host_path, const std::string& bytes);
