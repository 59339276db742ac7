// A block written to a file, a file read into the text.
#pragma once

// "Запись в файл": the valid block to a named file, which is replaced only
// when the whole block is on the disk.
void writeBlockToFile();
// "Чтение из файла": a named file inserted at the cursor, then the block.
void readFileIntoText();
