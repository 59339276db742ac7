// "Выравнивание абзаца": paragraphs joined word by word and cut to the borders.
#pragma once

// Reformats `count` paragraphs from the cursor's line (the command's work
// without its screen refresh at the end). Returns the output lines written.
long reformatParagraphs(int count);
