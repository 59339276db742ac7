// The program search path, the one environment variable a program looks in
// for its own files.
#include "lib/dos.h"

#include <cstdlib>

const char* dos_search_path() { return std::getenv("PATH"); }
