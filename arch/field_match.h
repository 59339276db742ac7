// The archive search's field match: both texts upper-cased with to_upper (no
// folding to Latin look-alikes) and stripped of trailing blanks; an input of
// blanks only fits every entry, a blank field none; otherwise "?" stands for
// one character, "*" for any run, the rest for itself.
#pragma once

bool field_match(const char* input, int inputLen, const char* field, int fieldLen);
