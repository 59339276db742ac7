// TR-PRINT document array|- [offset segment]
#include "lib/platform.h"
#include "print/dialogue.h"

int main(int argc, char** argv) { platform_exit(printMain(argc, argv)); }
