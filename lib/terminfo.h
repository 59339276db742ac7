// Compiled terminfo descriptions, read directly: the key strings of a terminal.
#pragma once
#include <string>
#include <vector>

// Indices of the string capabilities this package reads, in terminfo's order.
enum TerminfoString : int {
  ti_kbs = 55, ti_kdch1 = 59, ti_kcud1 = 61, ti_kf1 = 66, ti_kf10 = 67, ti_kf2 = 68,
  ti_kf9 = 75, ti_khome = 76, ti_kich1 = 77, ti_kcub1 = 79, ti_knp = 81, ti_kpp = 82,
  ti_kcuf1 = 83, ti_kcuu1 = 87, ti_kcbt = 148, ti_kend = 164, ti_kent = 165, ti_kf11 = 216,
};

struct Terminfo {
  std::vector<std::string> strings;  // by index; empty when absent
};

// Reads the description of terminal `name` from $TERMINFO, /etc/terminfo,
// /lib/terminfo or /usr/share/terminfo; 0, or −1 when none is found or readable.
int terminfo_load(const char* name, Terminfo& out);
// Parses the bytes of a compiled description (legacy or 32-bit number format).
int terminfo_parse(const std::string& file, Terminfo& out);
// The string of capability `index` ("" when the terminal has none).
const std::string& terminfo_string(const Terminfo& t, int index);
// The string of function key n (kf1 … kf63).
const std::string& terminfo_function_key(const Terminfo& t, int n);
