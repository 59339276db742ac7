// The tab stops edited on the ruler.
#pragma once

// Sets a stop at a column (ascending, not doubled); false when 50 are set.
bool tabStopSet(int column);
// Removes the stop at a column; false when there is none.
bool tabStopRemove(int column);
