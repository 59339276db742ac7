/*
 * Runs the copies of a print job and sets the engine up at program start. printRun opens the
 * output, then calls printCopies once or, with an address array open, once per selected record
 * through printRecords. A negative result from a copy ends the run early and is passed back to the
 * caller.
 */
#include "print/print_run.h"

#include "print/address_merge.h"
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
    // Without a following run, only single sheets on a printer wait, and not before the first
    // copy.
    if ((followingRun || (c > 0 && singleSheetWait)) && waitContinue() != 0) return -1;
    r = printDocument();
    resetLayout();
    if (r < 0) return r;
  }
  return r;
}

namespace {

// Every selected record with the run's copies; F2 before each copy of every
// record after the first. The first result other than 0 ends the loop.
int printRecords() {
  int r = 0;
  for (bool first = true;; first = false) {
    int n = nextSelectedRecord();
    if (n < 0) return RUN_ARRAY_FAILED;
    if (n == 0) return r;
    if ((r = printCopies(!first)) != 0) return r;
  }
}

}  // namespace

int printRun() {
  bool merge = addressArrayOpen();
  if (merge) selectRecords();
  int r = openOutput();
  if (r == 0) {
    showRunBar(outputKindOpen());
    r = merge ? printRecords() : printCopies(false);
    // A close error replaces only a result that was not negative, so an earlier print error is
    // kept.
    if (int c = closeOutput(r >= 0); c != 0 && r >= 0) r = c;
  }
  if (merge) endSelection();
  printEngineReset();
  return r;
}
