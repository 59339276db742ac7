#include "edit/block_commands.h"

#include "edit/dialogue.h"

void blockCommand(int) { beepError(); }

void searchCommand(int) { beepError(); }
