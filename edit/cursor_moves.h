// The cursor commands: characters, words, lines, screens, line and text ends,
// the marked position.
#pragma once

// Carries out one of the codes 0x01–0x04, 0x06–0x0D, 0x10, 0x11 repeatCount times.
void cursorCommand(int code);
// "Строка вниз" once (also used by Enter in replace mode); false at the end.
bool cursorLineDown();
