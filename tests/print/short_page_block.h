// The configuration block the print tests hand to TR-PRINT.
#pragma once
#include "shell/config_block.h"

// The shipped block with a short page and no margins or title lines, so the
// printed bytes are the document's lines.
inline ConfigBlock shortPageBlock(int pageLines) {
  ConfigBlock b;
  config_shipped(&b);
  set_doc_param(b, DOC_LINES_PER_PAGE, pageLines);
  set_doc_param(b, DOC_TOP_MARGIN, 0);
  set_doc_param(b, DOC_BOTTOM_MARGIN, 0);
  set_doc_param(b, DOC_LEFT_BORDER, 0);
  set_doc_param(b, DOC_INDENT, 0);
  set_doc_param(b, DOC_TITLE_MODE, -2);
  b.printParams.printSwitches = 0;
  return b;
}
