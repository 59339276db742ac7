/*
 * Holds the editor's commands as fixed tables and answers lookups in them by code or by group and
 * place. One table has a row per code with its name, group, place and needs; a second keeps the
 * KOI-7 spellings for the set-up walk, joined to the first only by the command code. The group
 * headings are two further arrays indexed by group number. Lookups are linear scans over constant
 * data, so nothing needs setting up and calls may come in any order. An unknown code or group
 * gives nullptr where a row is returned and an empty string where a name is returned.
 */
#include "edit/command_table.h"

#include "lib/text.h"

namespace {
// Rows stand in code order, while the fourth value orders a command within its group, so the two
// orders differ: cmdLineDown is the second row but has place 6 among the cursor commands. Within a
// group the places run from 0 without a gap or a repeat. A new command in the middle of a group
// means renumbering those after it, and no compile-time check covers that.
constexpr CommandRow rows[] = {
    {cmdCharLeft, "Символ налево"_t, groupCursor, 0, needsNothing},
    {cmdLineDown, "Строка вниз"_t, groupCursor, 6, needsNothing},
    {cmdLineUp, "Строка вверх"_t, groupCursor, 7, needsNothing},
    {cmdCharRight, "Символ направо"_t, groupCursor, 1, needsNothing},
    {cmdTab, "", groupNone, 0, needsNothing},
    {cmdWordRight, "Слово направо"_t, groupCursor, 2, needsNothing},
    {cmdWordLeft, "Слово налево"_t, groupCursor, 3, needsNothing},
    {cmdPageUp, "Экран вверх"_t, groupCursor, 8, needsNothing},
    {cmdPageDown, "Экран вниз"_t, groupCursor, 9, needsNothing},
    {cmdTextStart, "В начало файла"_t, groupCursor, 10, needsNothing},
    {cmdTextEnd, "В конец файла"_t, groupCursor, 11, needsNothing},
    {cmdSetMark, "Отметить позицию"_t, groupSpecial, 0, needsNothing},
    {cmdGoMark, "На отмеченную позицию"_t, groupCursor, 12, needsNothing},
    {cmdSearch, "Поиск / Замена"_t, groupSpecial, 3, needsNothing},
    {cmdSearchNext, "Следующий поиск"_t, groupSpecial, 4, needsNothing},
    {cmdLineStart, "В начало строки"_t, groupCursor, 4, needsNothing},
    {cmdLineEnd, "В конец строки"_t, groupCursor, 5, needsNothing},
    {cmdInsertToggle, "Вставка ДА/НЕТ"_t, groupEditing, 0, needsNothing},
    {cmdNewLine, "Начать новую строку"_t, groupEditing, 2, needsNothing},
    {cmdBlockBegin, "Начало блока"_t, groupBlocks, 0, needsNothing},
    {cmdBlockEnd, "Конец блока"_t, groupBlocks, 1, needsNothing},
    {cmdBlockCopy, "Копирование"_t, groupBlocks, 2, needsNothing},
    {cmdBlockMove, "Перемещение"_t, groupBlocks, 3, needsNothing},
    {cmdBlockDelete, "Стирание"_t, groupBlocks, 4, needsNothing},
    {cmdBlockWrite, "Запись в файл"_t, groupBlocks, 5, needsNothing},
    {cmdBlockRead, "Чтение из файла"_t, groupBlocks, 6, needsNothing},
    {cmdTableInsert, "Вставка таблицы Мелора-а"_t, groupBlocks, 7, needsNothing},
    {cmdDeleteChar, "Стереть текущий символ"_t, groupEditing, 4, needsNothing},
    {cmdDeletePrevious, "Стереть предыдущий символ"_t, groupEditing, 3, needsNothing},
    {cmdDeleteWord, "Стереть слово"_t, groupEditing, 5, needsNothing},
    {cmdDeleteLine, "Стереть строку"_t, groupEditing, 6, needsNothing},
    {cmdDeleteToEnd, "Стереть до конца строки"_t, groupEditing, 7, needsNothing},
    {cmdOpenLine, "Вставить пустую строку"_t, groupEditing, 1, needsNothing},
    {cmdEndEditing, "Конец редактирования"_t, groupSpecial, 1, needsNothing},
    {cmdBackTab, "", groupNone, 0, needsNothing},
    {cmdJustifyToggle, "Выравнивание ДА/НЕТ"_t, groupFormat, 0, needsFormatHidden},
    {cmdWrapToggle, "Перенос целых слов ДА/НЕТ"_t, groupFormat, 1, needsFormatHidden},
    // Tab stops are a document's; they are set with the format lines shown as well.
    {cmdTabSetting, "Установка табуляций"_t, groupSpecial, 2, needsDocument},
    {cmdParagraph, "Выравнивание абзаца"_t, groupFormat, 2, needsFormatHidden},
    {cmdHeading, "Раздел/Пункт/Подпункт"_t, groupFormat, 4, needsFormatHidden},
    {cmdSkipLines, "Пропуск строк"_t, groupFormat, 5, needsFormatHidden},
    {cmdContentsLine, "Строка содержания"_t, groupFormat, 6, needsFormatHidden},
    {cmdAttributes, "Атрибуты"_t, groupFormat, 7, needsFormatHidden},
    {cmdCharWidth, "Изменение ширины символов"_t, groupFormat, 8, needsFormatHidden},
    {cmdCentre, "Центрирование текста"_t, groupFormat, 9, needsFormatHidden},
    {cmdContentsPlace, "Место содержания"_t, groupFormat, 10, needsFormatHidden},
    {cmdFormatMenu, "Форматное меню"_t, groupFormat, 11, needsFormatHidden},
    // The one format command that also works with the format lines shown: it hides them again.
    {cmdShowFormat, "Вывод точковых команд ДА/НЕТ"_t, groupFormat, 12, needsDocument},
    {cmdNewPage, "Новая страница"_t, groupFormat, 3, needsFormatHidden},
    {cmdLeftBorderLeft, "Левая граница влево"_t, groupFormat, 13, needsFormatHidden},
    {cmdLeftBorderRight, "Левая граница вправо"_t, groupFormat, 14, needsFormatHidden},
    {cmdHelpIndex, "Этот экран"_t, groupHelp, 5, needsNothing},
    {cmdHelpCursor, "Движение курсора"_t, groupHelp, 0, needsNothing},
    {cmdHelpEditing, "Вставка / Удаление"_t, groupHelp, 1, needsNothing},
    {cmdHelpBlocks, "Блоковые"_t, groupHelp, 2, needsNothing},
    {cmdHelpSpecial, "Специальные"_t, groupHelp, 3, needsNothing},
    {cmdHelpFormat, "Форматные"_t, groupHelp, 4, needsNothing},
    {cmdRepeater, "Повторитель команд"_t, groupSpecial, 7, needsNothing},
    {cmdControlChar, "Ввод контрольного символа"_t, groupSpecial, 5, needsNothing},
    {cmdClickToggle, "Щелканье клавиш ДА/НЕТ"_t, groupSpecial, 8, needsNothing},
    {cmdHyphen, "Знак переноса"_t, groupSpecial, 6, needsNothing},
};
constexpr int rowCount = sizeof rows / sizeof rows[0];

// Indexed by the group number itself, so the order must follow the group enum from groupHelp = 0
// on. groupNone is -1 and has no entry.
constexpr const char* groupTitles[commandGroupCount] = {
    "Справочные команды"_t, "Движение курсора"_t, "Вставка / Удаление"_t,
    "Блоковые команды"_t,   "Специальные"_t,      "Форматные команды"_t,
};

// Comparing neighbours is enough to prove the whole table sorted. Equal codes fail as well, so a
// duplicate is caught, while gaps pass: 0x1B followed by 0x1E is accepted.
constexpr bool inCodeOrder() {
  for (int i = 1; i < rowCount; ++i)
    if (rows[i - 1].code >= rows[i].code) return false;
  return true;
}
// Evaluated by the compiler, so a row put in the wrong place stops the build and costs nothing at
// run time.
static_assert(inCodeOrder(), "one row per code, in code order");
}  // namespace

// The pointer leads into the constant table and stays valid for the whole run. The code is
// compared as a full int, so 0x101 doesn't match 0x01.
const CommandRow* commandRow(int code) {
  // Few enough rows that a search costs nothing beside a key press.
  for (const CommandRow& r : rows)
    if (r.code == code) return &r;
  // Reached for the gaps between codes too, such as 0x1C, and for cmdHelpLast, which has a value
  // in the enum but no row.
  return nullptr;
}

// The count is written unconditionally, so it must point to an int. Codes have gaps, so a code
// can't serve as an index: 0x1E stands at index 27.
const CommandRow* commandRows(int* count) {
  *count = rowCount;
  return rows;
}

const char* commandName(int code) {
  const CommandRow* r = commandRow(code);
  // An empty string means either no row or a row without a name, as with the two tabulations; a
  // caller that must tell them apart needs commandRow.
  return r ? r->name : "";
}

const char* commandGroupTitle(int group) {
  // Both bounds matter, since groupNone is negative and would otherwise read before the array.
  return group >= 0 && group < commandGroupCount ? groupTitles[group] : "";
}

const CommandRow* groupCommand(int group, int place) {
  // The groupNone test keeps the tabulations out: both carry group -1 and place 0, so asking for
  // (-1, 0) would otherwise return cmdTab. For groupSpecial and place 1 the scan passes
  // cmdSetMark, whose place is 0, and stops at cmdEndEditing.
  for (const CommandRow& r : rows)
    if (r.group == group && r.group != groupNone && r.place == place) return &r;
  return nullptr;
}

namespace {
// Pairs a command code with its walk spelling. The entries are listed by group and place, not by
// code, so the order check above doesn't apply to them.
struct WalkName {
  uint8_t code;
  // Bytes in KOI-7, where signs such as ~ and } stand for letters; they are part of the word and
  // not punctuation. A doubled backslash in the source is a single byte of the name.
  const char* koi7;
};
// In KOI-7, the walk's own spelling ("MELORA", "kommand" included).
constexpr WalkName walkNames[] = {
    {cmdHelpCursor, "Dwivenie kursora"}, {cmdHelpEditing, "Wstawka / Udalenie"}, {cmdHelpBlocks, "Blokowye"},
    {cmdHelpSpecial, "Specialxnye"}, {cmdHelpFormat, "Formatnye"}, {cmdHelpIndex, "Sprawo~nye komandy"},
    {cmdCharLeft, "Simwol nalewo"}, {cmdCharRight, "Simwol naprawo"}, {cmdWordRight, "Slowo naprawo"},
    {cmdWordLeft, "Slowo nalewo"}, {cmdLineStart, "W na~alo stroki"}, {cmdLineEnd, "W konec stroki"},
    {cmdLineDown, "Stroka wniz"}, {cmdLineUp, "Stroka wwerh"}, {cmdPageUp, "\\kran wwerh"},
    {cmdPageDown, "\\kran wniz"}, {cmdTextStart, "W na~alo fajla"}, {cmdTextEnd, "W konec fajla"},
    {cmdGoMark, "Na otme~ennu` pozici`"},
    {cmdInsertToggle, "Wstawka DA/NET"}, {cmdOpenLine, "Wstawitx pustu` stroku"},
    {cmdNewLine, "Na~atx nowu` stroku"}, {cmdDeletePrevious, "Steretx predydu}ij simwol"},
    {cmdDeleteChar, "Steretx teku}ij simwol"}, {cmdDeleteWord, "Steretx slowo"}, {cmdDeleteLine, "Steretx stroku"},
    {cmdDeleteToEnd, "Steretx do konca stroki"},
    {cmdBlockBegin, "Na~alo bloka"}, {cmdBlockEnd, "Konec bloka"}, {cmdBlockCopy, "Kopirowanie"},
    {cmdBlockMove, "Pereme}enie"}, {cmdBlockDelete, "Stiranie"}, {cmdBlockWrite, "Zapisx w fajl"},
    {cmdBlockRead, "^tenie iz fajla"}, {cmdTableInsert, "Wstawka tablicy MELORA-a"},
    {cmdSetMark, "Otmetitx pozici`"}, {cmdEndEditing, "Konec redaktirowaniq"},
    {cmdTabSetting, "Ustanowka tabulqcij"}, {cmdSearch, "Poisk / Zamena"}, {cmdSearchNext, "Sledu`}ij poisk"},
    {cmdControlChar, "Wwod kontrolxnogo simwola"}, {cmdHyphen, "Znak perenosa"},
    {cmdRepeater, "Powtoritelx kommand"}, {cmdClickToggle, "]elkanxe klawi{ DA/NET"},
    {cmdJustifyToggle, "Wyrawniwanie DA/NET"}, {cmdWrapToggle, "Perenos celyh slow DA/NET"},
    {cmdParagraph, "Wyrawniwanie abzaca"}, {cmdNewPage, "Nowaq stranica"}, {cmdHeading, "Razdel/Punkt/Podpunkt"},
    {cmdSkipLines, "Propusk strok"}, {cmdContentsLine, "Stroka sodervaniq"}, {cmdAttributes, "Atributy"},
    {cmdCharWidth, "Izmenenie {iriny simwolow"}, {cmdCentre, "Centrirowanie teksta"},
    {cmdContentsPlace, "Mesto sodervaniq"}, {cmdFormatMenu, "Formatnoe men`"},
    {cmdShowFormat, "Wywod to~kowyh komand DA/NET"}, {cmdLeftBorderLeft, "Lewaq granica wlewo"},
    {cmdLeftBorderRight, "Lewaq granica wprawo"},
};

// Must keep the same group order as groupTitles, because both are indexed by the same number.
constexpr const char* walkGroupNames[commandGroupCount] = {
    "Sprawo~nye komandy", "Dwivenie kursora", "Wstawka / Udalenie",
    "Blokowye komandy",   "Specialxnye",      "Formatnye komandy",
};
}  // namespace

const char* commandWalkName(int code) {
  // The first match wins, so a code should be listed once. The tabulations have no entry and fall
  // through to the empty string.
  for (const WalkName& w : walkNames)
    if (w.code == code) return w.koi7;
  return "";
}

const char* commandWalkGroupName(int group) {
  return group >= 0 && group < commandGroupCount ? walkGroupNames[group] : "";
}
