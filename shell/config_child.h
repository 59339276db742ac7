// Starting another program of the package with a part of the configuration
// block: the shell starts all five, TR-ARCH starts TR-EDIT and TR-PRINT with
// parts of its own copy.
#pragma once
#include "shell/config_block.h"

// Runs NAME.EXE from the block's `programDir` with the command tail `args`
// followed by the address of `part` of the block (which is published first;
// a block that cannot be published leaves the child on its own defaults). The
// terminal is handed to the child and taken back. Returns the child's exit
// code, 127 when it could not be started.
int config_run_child(const ConfigBlock* block, const char* name, const char* args, ConfigPart part);
