// The block commands with their file exchange and table insertion, and search
// and replace.
#pragma once

// "Начало блока" … "Вставка таблицы Мелора-а" (codes 0x14–0x1B).
void blockCommand(int code);
// "Поиск / Замена" and "Следующий поиск" (codes 0x0E, 0x0F).
void searchCommand(int code);
