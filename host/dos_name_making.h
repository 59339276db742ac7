// The DOS name a host file gets when it is brought into the package: upper
// case, 8.3, Cyrillic transliterated to Latin letters, every character DOS
// refuses (blanks included) as '_'.
#pragma once
#include <string>

// "Письмо директору.txt" → "PISMO_DI.TXT"; a name with nothing usable → "TEXT".
std::string dos_name_for(const std::string& hostName);
// The n-th other name for a clash (n ≥ 1): the name part cut so that "_n" fits.
std::string dos_name_variant(const std::string& dosName, int n);
