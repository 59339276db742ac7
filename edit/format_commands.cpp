#include "edit/format_commands.h"

#include "edit/dialogue.h"

void formatCommand(int) { beepError(); }

void installFormatDialogues() {}
