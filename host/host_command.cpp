/*
 * Reads the command line and hands the work to the installation and text exchange code. tarvelMain
 * answers help and version itself, passes import and export the arguments behind the subcommand,
 * and without arguments lays out the installation and starts the menu. Import and export first
 * fill a request from the whole command line, then prepare the drive map, then run the exchange. A
 * wrong command line is thus refused with 2 before the installation is looked up, while failures
 * of the work itself give 1.
 */
#include "host/host_command.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "host/installation.h"
#include "host/text_exchange.h"

#ifndef TARVEL_VERSION
// Used only when the build defines no version of its own.
#define TARVEL_VERSION "0"
#endif

namespace {

const char helpText[] =
    "tarvel — пакет Тарвел на этой машине (the Tarvel package on this machine)\n"
    "\n"
    "  tarvel                  меню пакета; при первом запуске создаёт установку в $TARVEL_HOME (~/tarvel)\n"
    "                          (starts the menu; the first start lays out the installation)\n"
    "  tarvel import ФАЙЛ… [--to КАТАЛОГ_DOS] [--replace] [--approximate] [--from cp866]\n"
    "                          переносит тексты UTF-8 в пакет (на диск E:\\, если не сказано иное)\n"
    "                          (brings UTF-8 texts in, to E:\\ unless told; CP866 with --from cp866)\n"
    "  tarvel export ИМЯ_DOS… [--to КАТАЛОГ | -] [--plain] [--replace]\n"
    "                          выдаёт тексты пакета в UTF-8 (в текущий каталог или на стандартный вывод)\n"
    "                          (takes texts out as UTF-8, into the current directory or to standard output)\n"
    "  tarvel --help | --version\n"
    "\n"
    "  --to           куда (where to)\n"
    "  --replace      заменять существующий файл (replace an existing file)\n"
    "  --approximate  знак без байта — ближайшим: « » “ ” как \", — – как -, Ё ё как Е е, … как ...\n"
    "                 (a character with no byte becomes the nearest one)\n"
    "  --plain        без заголовка и строк формата документа (without a document's header and format lines)\n"
    "\n"
    "Имена DOS — 8.3, кириллица латиницей, при совпадении _1, _2… (DOS names are 8.3, Cyrillic in Latin\n"
    "letters, _1, _2… on a clash). Печать — в TR-PRINT (printing stays TR-PRINT's).\n";

// Returns the exit status, so a parser can leave with "return usage()".
int usage() {
  std::fputs("tarvel: неверная команда, см. tarvel --help (a wrong command line: see tarvel --help)\n", stderr);
  return 2;
}

// "--to X" or "--to=X": the value, advancing i; nullptr when missing.
const char* optionValue(int argc, char** argv, int& i, const char* option) {
  size_t len = std::strlen(option);
  if (std::strncmp(argv[i], option, len) != 0) return nullptr;
  // "--to=" with nothing behind it yields an empty string, not nullptr, so the callers do not
  // treat it as missing.
  if (argv[i][len] == '=') return argv[i] + len + 1;
  if (argv[i][len] != 0 || i + 1 >= argc) return nullptr;
  // Moving i onto the value makes the caller's loop skip it. The value is taken whatever it looks
  // like, which lets "--to -" through.
  return argv[++i];
}

// The character after the name must end the word or be '=', so "--together" is not taken for
// "--to" and falls through to the unknown options.
bool isOption(const char* arg, const char* option) {
  size_t len = std::strlen(option);
  return std::strncmp(arg, option, len) == 0 && (arg[len] == 0 || arg[len] == '=');
}

// The drive map of the installation for the DOS names (TARVEL_DRIVES wins).
int exchangeStart(Installation* in) {
  // Must run before any DOS name is used: the paths found here are what the drive map is made
  // from.
  if (installation_find(in) != 0) return -1;
  installation_environment(*in);
  return 0;
}

}  // namespace

int tarvelImport(int argc, char** argv) {
  ImportRequest request;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (isOption(a, "--to")) {
      const char* v = optionValue(argc, argv, i, "--to");
      if (!v) return usage();
      request.dosDir = v;
    } else if (isOption(a, "--from")) {
      const char* v = optionValue(argc, argv, i, "--from");
      if (!v) return usage();
      // Case does not matter. The UTF-8 spellings are accepted but set nothing; any other name is
      // a wrong command line.
      if (strcasecmp(v, "cp866") == 0) request.fromCp866 = true;
      else if (strcasecmp(v, "utf-8") != 0 && strcasecmp(v, "utf8") != 0) return usage();
    } else if (std::strcmp(a, "--replace") == 0) {
      request.replace = true;
    } else if (std::strcmp(a, "--approximate") == 0) {
      request.approximate = true;
    } else if (a[0] == '-' && a[1] == '-' && a[2] != 0) {
      // Only words with something behind two dashes are refused here. A lone "--" or a word with
      // one dash counts as a file name.
      return usage();
    } else {
      request.files.push_back(a);
    }
  }
  if (request.files.empty()) return usage();
  Installation in;
  if (exchangeStart(&in) != 0) return 1;
  // Only the default target gets its directory made here; a directory given with --to goes to
  // import_texts as it stands.
  if (request.dosDir.empty()) {
    request.dosDir = "E:\\";
    if (!ensure_texts_directory(in)) return 1;
  }
  // Every failure becomes 1, so that 2 keeps meaning a wrong command line.
  return import_texts(request) == 0 ? 0 : 1;
}

int tarvelExport(int argc, char** argv) {
  ExportRequest request;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (isOption(a, "--to")) {
      const char* v = optionValue(argc, argv, i, "--to");
      if (!v) return usage();
      // "-" is stored like any directory name; export_texts receives it unchanged.
      request.hostDir = v;
    } else if (std::strcmp(a, "--plain") == 0) {
      request.plain = true;
    } else if (std::strcmp(a, "--replace") == 0) {
      request.replace = true;
    } else if (a[0] == '-' && a[1] == '-' && a[2] != 0) {
      return usage();
    } else {
      request.names.push_back(a);
    }
  }
  if (request.names.empty()) return usage();
  Installation in;
  if (exchangeStart(&in) != 0) return 1;
  return export_texts(request) == 0 ? 0 : 1;
}

int tarvelMain(int argc, char** argv) {
  if (argc >= 2) {
    const char* what = argv[1];
    if (!std::strcmp(what, "--help") || !std::strcmp(what, "-h") || !std::strcmp(what, "help")) {
      std::fputs(helpText, stdout);
      return 0;
    }
    if (!std::strcmp(what, "--version")) {
      std::printf("tarvel %s\n", TARVEL_VERSION);
      return 0;
    }
    if (!std::strcmp(what, "import")) return tarvelImport(argc - 2, argv + 2);
    if (!std::strcmp(what, "export")) return tarvelExport(argc - 2, argv + 2);
    return usage();
  }
  Installation in;
  bool created = false;
  // The order matters: installation_find fills the paths that installation_lay_out reads, and
  // created is set by the latter.
  if (installation_find(&in) != 0 || installation_lay_out(in, &created) != 0) return 1;
  if (created) std::printf("tarvel: установка создана в %s (the installation was laid out in %s)\n", in.home.c_str(), in.home.c_str());
  // A successful start replaces the process image, and text still in the stdio buffer would be
  // lost with it.
  std::fflush(stdout);
  installation_start_menu(in);
  // Reached only when the menu could not be started.
  return 1;
}
