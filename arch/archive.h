// TR-ARCH: the catalogue browser, archiving, deletion, editing and printing,
// and the archive search, over one open catalogue and two work catalogues.
#pragma once
#include <cstdint>

#include "arch/catalogue.h"
#include "shell/config_block.h"

// A list on the screen: a catalogue, its page (from 1) and the highlighted
// screen row (3 to 2 + shown).
struct ListView {
  Catalogue* cat;
  long page;
  int row;
  int shown;
};

enum ListHelp { helpMain, helpSearch };

struct Archive {
  ConfigBlock block;
  Catalogue catalogue;
  Catalogue work[2];  // "w1", "w2"
  char name[65];      // the catalogue's name as typed
  ListView main;
};
extern Archive arch;

int archMain(int argc, char** argv);
// The way out: the closing that fits, the screen reset, the program ended.
// A fatal end leaves the catalogue's header as its last complete rewrite.
[[noreturn]] void arch_exit(bool fatal);
// "Диск полный !" and the fatal end.
[[noreturn]] void arch_disk_full();

// ---- The list screen ----
// Draws rows 0–24 for the view's page and highlights its row (kept when it
// still stands on an entry, else the first).
void list_show(ListView* v, ListHelp help);
// Up, Down, PgUp, PgDn on a shown list: 1 when the key was one of them.
int list_move(ListView* v, ListHelp help, uint16_t key);
// The number (from 1) of the highlighted entry, 0 when the list is empty.
long list_entry(const ListView& v);
// The help rows 22–24.
void list_help(const ListView& v, ListHelp help);
// A line of an entry into scr row `row`, cell by cell.
void entry_line(const CatEntry& e, long number, int row);
// A box with one text at row 12 (text in attr_alert), taken away by pop_hide.
void busy_box(const char* text);

// ---- Entries ----
// The entry's full file name when its fields make a usable one: 0, else −1.
int entry_full_name(const CatEntry& e, char* out, int out_size);
// The date of an entry as YYYYMMDD (years 80–99 in the 1900s, 00–79 in the
// 2000s), −1 when its field is not six digits of a real date.
long entry_date(const CatEntry& e);
// A full date that exists in the Gregorian calendar.
bool date_exists(int year, int month, int day);

// ---- Keys of the main list ----
void archive_document();                  // F1
void delete_entry();                      // F2
void run_entry(ListView* v, uint16_t key);  // F9 / F10 on the highlighted entry
void search_mode();                       // F3
// The date field of search at the end of `label` on row 24: 0 and the date
// as YYYYMMDD once a valid one is accepted, −1 for Escape.
int date_field(const char* label, long* date);
