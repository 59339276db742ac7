// The command names and the six help pages, built from the key tables in use.
#include <cstring>

#include "edit/commands.h"
#include "edit/dialogue.h"
#include "edit/editor.h"
#include "lib/text.h"

namespace {
struct CommandName {
  uint8_t code;
  const char* name;
};

const CommandName commandNames[] = {
    {0x01, "Символ налево"_t}, {0x02, "Строка вниз"_t}, {0x03, "Строка вверх"_t},
    {0x04, "Символ направо"_t}, {0x06, "Слово направо"_t}, {0x07, "Слово налево"_t},
    {0x08, "Экран вверх"_t}, {0x09, "Экран вниз"_t}, {0x0A, "В начало файла"_t},
    {0x0B, "В конец файла"_t}, {0x0C, "Отметить позицию"_t}, {0x0D, "На отмеченную позицию"_t},
    {0x0E, "Поиск / Замена"_t}, {0x0F, "Следующий поиск"_t}, {0x10, "В начало строки"_t},
    {0x11, "В конец строки"_t}, {0x12, "Вставка ДА/НЕТ"_t}, {0x13, "Начать новую строку"_t},
    {0x14, "Начало блока"_t}, {0x15, "Конец блока"_t}, {0x16, "Копирование"_t},
    {0x17, "Перемещение"_t}, {0x18, "Стирание"_t}, {0x19, "Запись в файл"_t},
    {0x1A, "Чтение из файла"_t}, {0x1B, "Вставка таблицы Мелора-а"_t},
    {0x1E, "Стереть текущий символ"_t}, {0x1F, "Стереть предыдущий символ"_t},
    {0x20, "Стереть слово"_t}, {0x21, "Стереть строку"_t}, {0x22, "Стереть до конца строки"_t},
    {0x23, "Вставить пустую строку"_t}, {0x24, "Конец редактирования"_t},
    {0x28, "Выравнивание ДА/НЕТ"_t}, {0x29, "Перенос целых слов ДА/НЕТ"_t},
    {0x2A, "Установка табуляций"_t}, {0x2B, "Выравнивание абзаца"_t},
    {0x2C, "Раздел/Пункт/Подпункт"_t}, {0x2D, "Пропуск строк"_t}, {0x2E, "Строка содержания"_t},
    {0x2F, "Атрибуты"_t}, {0x30, "Изменение ширины символов"_t}, {0x31, "Центрирование текста"_t},
    {0x32, "Место содержания"_t}, {0x33, "Форматное меню"_t},
    {0x34, "Вывод точковых команд ДА/НЕТ"_t}, {0x35, "Новая страница"_t},
    {0x36, "Левая граница влево"_t}, {0x37, "Левая граница вправо"_t}, {0x5A, "Этот экран"_t},
    {0x5B, "Движение курсора"_t}, {0x5C, "Вставка / Удаление"_t}, {0x5D, "Блоковые"_t},
    {0x5E, "Специальные"_t}, {0x5F, "Форматные"_t}, {0x64, "Повторитель команд"_t},
    {0x65, "Ввод контрольного символа"_t}, {0x66, "Щелканье клавиш ДА/НЕТ"_t},
    {0x67, "Знак переноса"_t},
};

struct HelpSection {
  const char* title;
  uint8_t codes[16];  // ended by 0
};

const HelpSection helpSections[6] = {
    {"Справочные команды"_t, {0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x5A}},
    {"Движение курсора"_t, {0x01, 0x04, 0x06, 0x07, 0x10, 0x11, 0x02, 0x03, 0x08, 0x09, 0x0A, 0x0B, 0x0D}},
    {"Вставка / Удаление"_t, {0x12, 0x23, 0x13, 0x1F, 0x1E, 0x20, 0x21, 0x22}},
    {"Блоковые команды"_t, {0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B}},
    {"Специальные"_t, {0x0C, 0x24, 0x2A, 0x0E, 0x0F, 0x65, 0x67, 0x64, 0x66}},
    {"Форматные команды"_t,
     {0x28, 0x29, 0x2B, 0x35, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x36, 0x37}},
};

void drawSection(int section) {
  const HelpSection& s = helpSections[section];
  clearScreen();
  showText(s.title, 0, 5, editor.attrField);
  for (int i = 0; i < 16 && s.codes[i]; ++i) {
    uint16_t key = firstKeyOf(s.codes[i]);
    if (key) showKeyName(key, 2 + i, 0);
    showText(commandName(s.codes[i]), 2 + i, 15, editor.attrText);
  }
  int end = showMessage("Введите \x0d или справочная команда:"_t, 24, 0, editor.attrText);
  setCursor(24, end);
}
}  // namespace

const char* commandName(int code) {
  for (const CommandName& c : commandNames)
    if (c.code == code) return c.name;
  return "";
}

uint16_t firstKeyOf(int code) {
  for (int c = 1; c < 256; ++c)
    if (editor.config.charKeyTable[c] == code) return static_cast<uint16_t>(c);
  for (int s = 1; s < 256; ++s)
    if (editor.config.extKeyTable[s] == code) return static_cast<uint16_t>(s << 8);
  return 0;
}

void showHelp(int code) {
  int section = code - cmdHelpIndex;
  if (section < 0 || section > 5) return;
  drawSection(section);
  for (;;) {
    int c = readCommand(0);
    if (!editor.isCommand) continue;
    if (c == cmdNewLine) return;
    if (c >= cmdHelpIndex && c <= cmdHelpLast && c - cmdHelpIndex <= 5) drawSection(c - cmdHelpIndex);
  }
}
