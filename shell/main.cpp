// TARMENU (no arguments): finds its own directory, then runs its menu until F10.
#include "lib/platform.h"
#include "shell/shell.h"

int main(int argc, char** argv) { platform_exit(tarmenuMain(argc, argv)); }
