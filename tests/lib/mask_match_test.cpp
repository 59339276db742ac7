#include <gtest/gtest.h>

#include "lib/mask_match.h"
#include "lib/text.h"

TEST(MaskMatch, TableOfMasksAndValues) {
  struct Case {
    const char* mask;
    const char* value;
    bool match;
  } cases[] = {
      {"ИВ*"_t, "Иванов"_t, true},
      {"ИВ*"_t, "iwanow", true},       // В folds to W
      {"ив*"_t, "ИВАНОВ"_t, true},
      {"ИВ*"_t, "Петров"_t, false},
      {"*", "anything at all", true},
      {"*", "", true},
      {"A?B", "", true},               // an empty value fits every mask
      {"", "value", true},             // so does an empty mask
      {"   ", "value", true},
      {"А?"_t, "А"_t, false},          // "?" needs a character
      {"А?"_t, "Аб"_t, true},
      {"?", "ab", false},
      {"ab", "abc", false},            // the mask must reach the value's end
      {"abc", "ab", false},
      {"ab*", "ab", true},             // a star may stand for nothing
      {"a**", "a", true},
      {"*ов"_t, "Иванов"_t, true},
      {"*ов"_t, "Ивановa"_t, false},
      {"И*н*в"_t, "Иванов"_t, true},    // the first "н" fails, the star takes more
      {"*ab", "aab", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"Иванов  "_t, "Иванов"_t, true},  // trailing blanks of both are ignored
      {"Иванов"_t, "Иванов   "_t, true},
      {"Ив?нов"_t, "Ив нов"_t, true},
  };
  for (const Case& c : cases) EXPECT_EQ(mask_match(c.mask, c.value), c.match) << c.mask << " / " << c.value;
}
