// The parts of a copy beyond the plain engine: headings, contents and index
// (and the address-array merge, when an array is open) joined to its hooks.
#include "print/print_parts.h"

#include "print/address_merge.h"
#include "print/contents_index.h"
#include "print/dialogue.h"
#include "print/page_engine.h"

namespace {

int startCopy() {
  int r = contentsStartCopy();
  if (r == 0) r = indexStartCopy();
  if (r != 0) {
    contentsAbortCopy();
    indexAbortCopy();
  }
  return r;
}

int openDialogueArray() { return openMergeArray(dialogue.arrayName); }

void abortCopy() {
  contentsAbortCopy();
  indexAbortCopy();
}

int endCopy() {
  int r = contentsEndCopy();
  if (r == 0) r = indexEndCopy();
  abortCopy();
  return r;
}

}  // namespace

void installPrintParts() {
  printHooks.startCopy = startCopy;
  printHooks.abortCopy = abortCopy;
  printHooks.endCopy = endCopy;
  printHooks.applyHeading = applyHeading;
  printHooks.placeContents = placeContents;
  printHooks.addIndexTerm = addIndexTerm;
  printHooks.substituteFields = substituteFields;
  openAddressArray = openDialogueArray;
}
