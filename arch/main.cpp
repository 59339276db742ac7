// TR-ARCH [offset segment]
#include "arch/archive.h"
#include "lib/platform.h"

int main(int argc, char** argv) { platform_exit(archMain(argc, argv)); }
