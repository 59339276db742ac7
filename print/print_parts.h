// Joins headings, contents, index and the address-array merge to the engine.
#pragma once

void installPrintParts();
