// The dispatch of the editing loop, the help pages and the end dialogue; the
// command codes, names and groups are the command table's.
#pragma once
#include <cstdint>
#include <string>

#include "edit/command_table.h"

// The name of a key between the brackets, as bytes.
std::string keyName(uint16_t key);
// The first key assigned to a command: the lowest character code, else the
// lowest scan code (as code << 8); 0 when none.
uint16_t firstKeyOf(int code);

// Help section 0–5 until Enter; other help commands switch sections.
void showHelp(int code);

// The editor's work for one command code, carried out editor.repeatCount times.
using CommandHandler = void (*)(int code);
// The handler of a code, or nullptr for a code of the table that this program
// does not carry out yet (the error tone) and for a code without function.
CommandHandler commandHandler(int code);
// Carries out one command of the editing loop: its handler when the text meets
// the row's needs, the error tone for a command not carried out yet, nothing
// for a code without function or with needs not met.
void dispatchCommand(int code);
// The end dialogue: returns 1 when the loop ends (editor.editFlags has
// flagSave set for "save").
int endDialogue();
// An answer key as a Latin capital: to_upper, then a Cyrillic capital to the
// Latin letter of its sound ("Д" is 'D', "Н" is 'N').
uint8_t foldAnswer(uint8_t c);
