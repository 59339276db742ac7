// The store's messages, as TR-ADDR's message box shows them.
#include <cstdio>

#include "addr/address_form.h"
#include "lib/text.h"

// Turns a result code into the text for the user. The file name in the open error comes from this
// shared buffer, so code that returns addrOpenFailed must fill it first.
char addr_failed_file[arrayNameSize];

void addr_message(int result, char* out, int out_size) {
  const char* text = "";
  switch (result) {
    // Formats straight into out and returns, since the name has to be joined on; the fixed texts
    // share the copy at the end.
    case addrOpenFailed:
      std::snprintf(out, out_size, "%s%s", "Ошибка при открытии файла: "_t, addr_failed_file);
      return;
    case addrNotForm: text = "Входной файл не содержит описания формы"_t; break;
    case addrDamaged: text = "Данные испорчены!"_t; break;
    case addrReadFailed: text = "Ошибка при чтении с диска!"_t; break;
    case addrWriteFailed: text = "Ошибка при записи на диск!"_t; break;
    case addrNoField: text = "В формe нет ни одного поля!"_t; break;
    case addrNoKeyField: text = "Нет хотя бы одного ключевого поля!"_t; break;
    case addrFormExists: text = "Такая форма уже есть!"_t; break;
    case addrRecordTooLong: text = "Длина ключевой или неключевой части больше 32767 позиций!"_t; break;
    default: break;
  }
  std::snprintf(out, out_size, "%s", text);
}
