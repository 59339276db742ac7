#include "print/print_run.h"

#include "print/page_engine.h"
#include "print/print_config.h"
#include "print/print_output.h"
#include "print/print_parts.h"
#include "print/description_load.h"
#include "print/run_control.h"

void printEngineStart() {
  installPrintParts();
  printerDefaults();
  printJobDefaults();
  layout.runningAttrs = layout.runningWidths = 0;
  resetLayout();
  printEngineReset();
}

int printCopies(bool followingRun) {
  int r = 0;
  bool singleSheetWait = outputKindOpen() == OUTPUT_PRINTER && printJob.singleSheets;
  int copies = printJob.copies < 1 ? 1 : printJob.copies;
  for (int c = 0; c < copies; ++c) {
    if ((followingRun || (c > 0 && singleSheetWait)) && waitContinue() != 0) return -1;
    r = printDocument();
    resetLayout();
    if (r < 0) return r;
  }
  return r;
}

int printRun() {
  if (int r = openOutput(); r != 0) return r;
  showRunBar(outputKindOpen());
  int r = printCopies(false);
  if (int c = closeOutput(r >= 0); c != 0 && r >= 0) r = c;
  printEngineReset();
  return r;
}
