// TR-EDIT input output mode [offset segment]
#include "edit/editor.h"
#include "lib/platform.h"

int main(int argc, char** argv) { platform_exit(editorMain(argc, argv)); }
