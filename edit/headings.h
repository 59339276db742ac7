// Heading lines and the column ranges of attribute, width and index lines.
#pragma once

// The format line of an attribute (".37") or width (".38") range: the digit
// and the two columns in three digits each; out of at least 12 bytes.
void rangeLineText(const char* head, int digit, int first, int last, char* out);
