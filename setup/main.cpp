// TR-SETUP (the shell's block address as its last two arguments).
#include "lib/platform.h"
#include "setup/setup.h"

int main(int argc, char** argv) { platform_exit(setupMain(argc, argv)); }
