/*
 * Moves texts between host files and the DOS drives, one file at a time in 64 KiB pieces.
 * import_texts picks a DOS name that is free, and importOne feeds the converter and then commits
 * or aborts the replacement. export_texts resolves names and masks, and exportOne converts into a
 * temporary file that gets its real name only when complete, or writes straight to standard
 * output. A failing file makes the whole result −1 but doesn't stop the files after it.
 */
#include "host/text_exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "host/dos_name_making.h"
#include "host/stored_text.h"
#include "lib/dos.h"
#include "lib/dos_durable.h"

namespace {

constexpr size_t pieceSize = 1 << 16;

std::string upper(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// A directory ending in a backslash or a colon is joined as it is: "E:\" gives "E:\A.TXT",
// "E:\LETTERS" gives "E:\LETTERS\A.TXT".
std::string inDir(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == ':')) return dir + name;
  return dir + "\\" + name;
}

// A DOS name without a drive is on the texts drive E:.
std::string onTextsDrive(const std::string& name) {
  // "\A.TXT" becomes "E:\A.TXT" and "LETTERS\A.TXT" becomes "E:\LETTERS\A.TXT". A name with its
  // own drive is left alone.
  if (name.size() >= 2 && name[1] == ':') return name;
  return name[0] == '\\' ? "E:" + name : "E:\\" + name;
}

std::string utf8Of(char32_t c) {
  std::string s;
  append_utf8(c, s);
  return s;
}

void sayProblems(const std::string& file, const TextImport& t) {
  // unmapped counts every refused character, but problems holds only the first importProblemsKept:
  // with 13 refused, ten are listed and the last line says 3 more.
  long shown = t.unmapped < long{importProblemsKept} ? t.unmapped : long{importProblemsKept};
  for (long i = 0; i < shown; ++i) {
    const ImportProblem& p = t.problems[i];
    std::fprintf(stderr, "%s:%ld:%ld: «%s» (U+%04X): этого знака нет в таблице пакета (no byte for this character)\n",
                 file.c_str(), p.line, p.column, utf8Of(p.character).c_str(), static_cast<unsigned>(p.character));
  }
  if (t.unmapped > shown) std::fprintf(stderr, "%s: и ещё %ld (and %ld more)\n", file.c_str(), t.unmapped - shown, t.unmapped - shown);
  std::fprintf(stderr,
               "%s: ничего не записано; --approximate заменит такие знаки ближайшими "
               "(nothing written; --approximate puts the nearest byte)\n",
               file.c_str());
}

// One host file into the DOS name `target`; 0 or −1 after its message.
int importOne(const ImportRequest& request, const std::string& file, const std::string& target) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "%s: нельзя открыть: %s (cannot open it)\n", file.c_str(), std::strerror(errno));
    return -1;
  }
  // Once begun, the replacement must be ended by an abort or a commit on every way out.
  DosReplace r;
  int rc = dos_replace_begin(target.c_str(), &r);
  if (rc != 0) {
    close(fd);
    std::fprintf(stderr, "%s: нельзя записать %s (cannot write it: DOS error %d)\n", file.c_str(), target.c_str(), -rc);
    return -1;
  }
  TextImport t;
  t.approximate = request.approximate;
  t.fromCp866 = request.fromCp866;
  static char in[pieceSize];
  std::string out;
  out.reserve(pieceSize + 16);
  bool readFailed = false, writeFailed = false;
  for (;;) {
    ssize_t n = read(fd, in, sizeof in);
    // A read interrupted by a signal is repeated, not taken for an error.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readFailed = true;
    if (n <= 0) break;
    out.clear();
    // Fails only on bytes that aren't UTF-8, and t.invalid then carries the failure past the loop.
    if (import_piece(t, in, static_cast<size_t>(n), out) != 0) break;
    // Once a character is refused nothing is written, but the rest is read for the report.
    if (t.unmapped == 0 && !out.empty() && dos_write(r.handle, out.data(), static_cast<int>(out.size())) < 0) {
      writeFailed = true;
      break;
    }
  }
  close(fd);
  if (!readFailed && !writeFailed && !t.invalid) {
    // out still holds the last piece, already written; without clearing, it would be written
    // twice.
    out.clear();
    // Can itself set t.invalid, when the input ends inside a character, so the test for failure
    // has to come after it.
    if (import_finish(t, out) == 0 && t.unmapped == 0 &&
        dos_write(r.handle, out.data(), static_cast<int>(out.size())) < 0)
      writeFailed = true;
  }
  if (readFailed || writeFailed || t.invalid || t.unmapped > 0) {
    dos_replace_abort(&r);
    if (readFailed)
      std::fprintf(stderr, "%s: ошибка чтения: %s; ничего не записано (read error; nothing written)\n", file.c_str(),
                   std::strerror(errno));
    else if (writeFailed)
      std::fprintf(stderr, "%s: ошибка записи %s (диск полон?); ничего не записано (write error; nothing written)\n",
                   file.c_str(), target.c_str());
    else if (t.invalid)
      std::fprintf(stderr,
                   "%s: байт %ld: это не UTF-8; ничего не записано; текст уже в кодировке пакета — --from cp866 "
                   "(byte %ld is no UTF-8; nothing written; --from cp866 for the package's own bytes)\n",
                   file.c_str(), t.invalidOffset, t.invalidOffset);
    else
      sayProblems(file, t);
    return -1;
  }
  // Never over a file that appeared meanwhile, unless replacing was asked for.
  if (!request.replace && dos_get_attr(target.c_str()) >= 0) {
    dos_replace_abort(&r);
    std::fprintf(stderr, "%s: %s уже есть; ничего не записано (exists: nothing written; --replace replaces it)\n",
                 file.c_str(), target.c_str());
    return -1;
  }
  // The commit comes last, after the conversion, the final 0x1A and the second look for an
  // existing file.
  if ((rc = dos_replace_commit(&r)) != 0) {
    std::fprintf(stderr, "%s: нельзя записать %s; ничего не записано (cannot write it: DOS error %d)\n", file.c_str(),
                 target.c_str(), -rc);
    return -1;
  }
  if (t.approximated > 0)
    std::printf("%s -> %s (заменено ближайшими: %ld; approximated: %ld)\n", file.c_str(), target.c_str(),
                t.approximated, t.approximated);
  else
    std::printf("%s -> %s\n", file.c_str(), target.c_str());
  return 0;
}

// write may take only part of the bytes, so it is repeated from where it stopped. A result of 0
// counts as failure, or the loop could go on for ever.
bool writeAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// One package text to the host: into `hostPath`, or standard output for "-".
int exportOne(const ExportRequest& request, const std::string& dosName, const std::string& hostName) {
  int in = dos_open(dosName.c_str(), DOS_READ);
  if (in < 0) {
    std::fprintf(stderr, "%s: нельзя открыть (cannot open it: DOS error %d)\n", dosName.c_str(), -in);
    return -1;
  }
  bool toOutput = request.hostDir == "-";
  std::string path = request.hostDir + "/" + hostName, temp;
  int out = STDOUT_FILENO;
  if (!toOutput) {
    struct stat st;
    // lstat, not stat, so that a symbolic link counts as an existing file even when its target is
    // gone.
    if (!request.replace && lstat(path.c_str(), &st) == 0) {
      dos_close(in);
      std::fprintf(stderr, "%s: %s уже есть; ничего не записано (exists: nothing written; --replace replaces it)\n",
                   dosName.c_str(), path.c_str());
      return -1;
    }
    // The temporary file lies in the target directory because rename and link work only within one
    // file system.
    temp = request.hostDir + "/." + hostName + ".tarvel-XXXXXX";
    out = mkstemp(temp.data());
    if (out < 0) {
      dos_close(in);
      std::fprintf(stderr, "%s: нельзя создать файл в %s: %s (cannot write there)\n", dosName.c_str(),
                   request.hostDir.c_str(), std::strerror(errno));
      return -1;
    }
    // mkstemp creates the file with mode 0600; this gives it the mode of an ordinary new file,
    // 0644 under a umask of 022. The umask can be read only by setting it, so it is set to 0 and
    // put back at once.
    fchmod(out, 0666 & ~[] { mode_t m = umask(0); umask(m); return m; }());
  }
  TextExport t;
  t.plain = request.plain;
  static uint8_t piece[pieceSize];
  std::string text;
  // Room for the worst case, three UTF-8 bytes for each stored byte.
  text.reserve(3 * pieceSize + 8);
  bool ok = true, readFailed = false;
  for (;;) {
    int n = dos_read(in, piece, static_cast<int>(sizeof piece));
    if (n < 0) readFailed = true;
    if (n <= 0) break;
    text.clear();
    export_piece(t, piece, static_cast<size_t>(n), text);
    if (!writeAll(out, text)) {
      ok = false;
      break;
    }
  }
  dos_close(in);
  // The converter is finished only after a complete read, since export_finish would otherwise
  // close a cut text with a regular line end.
  if (ok && !readFailed) {
    text.clear();
    export_finish(t, text);
    ok = writeAll(out, text);
  }
  ok = ok && !readFailed;
  if (!toOutput) {
    // The data goes to disk before the file gets its name, so that a crash can't leave the final
    // name on an incomplete text.
    ok = ok && fsync(out) == 0;
    // close stands before && so that the descriptor is closed even after an earlier failure.
    ok = close(out) == 0 && ok;
    // link() never replaces: a file made meanwhile stays.
    if (ok) ok = request.replace ? rename(temp.c_str(), path.c_str()) == 0 : link(temp.c_str(), path.c_str()) == 0;
    // After link this removes the second name, after a failure the unfinished file. After a rename
    // the name is already gone and the error is ignored.
    unlink(temp.c_str());
    if (ok) {
      // Syncing the directory makes the new name itself durable; a failure here isn't reported.
      int dir = open(request.hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        fsync(dir);
        close(dir);
      }
    }
  }
  if (!ok) {
    std::fprintf(stderr, "%s: %s; ничего не записано (%s; nothing written)\n", dosName.c_str(),
                 readFailed ? "ошибка чтения" : "ошибка записи", readFailed ? "read error" : "write error");
    return -1;
  }
  // When the text goes to standard output, the listing goes to standard error to keep out of it.
  std::fprintf(toOutput ? stderr : stdout, "%s -> %s\n", dosName.c_str(), toOutput ? "-" : path.c_str());
  return 0;
}

// Cuts after the last backslash, slash or colon, so "E:A.TXT" also gives "A.TXT".
std::string lastPart(const std::string& dosName) {
  size_t cut = dosName.find_last_of("\\/:");
  return cut == std::string::npos ? dosName : dosName.substr(cut + 1);
}

}  // namespace

bool ensure_texts_directory(const Installation& in) {
  // The results are ignored because the directories usually exist; the stat below decides. home
  // comes first, as mkdir makes only the last part of a path.
  mkdir(in.home.c_str(), 0777);
  mkdir(in.texts.c_str(), 0777);
  struct stat st;
  if (stat(in.texts.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  std::fprintf(stderr, "tarvel: нет каталога текстов %s (no texts directory)\n", in.texts.c_str());
  return false;
}

int import_texts(const ImportRequest& request) {
  dos_init();
  int attr = dos_get_attr(request.dosDir.c_str());
  // A bare drive, "E:" or "E:\", is accepted without the directory attribute.
  bool root = request.dosDir.size() <= 3 && request.dosDir.size() >= 2 && request.dosDir[1] == ':';
  if (!root && (attr < 0 || !(attr & DOS_ATTR_DIRECTORY))) {
    std::fprintf(stderr, "tarvel: нет каталога %s (no such DOS directory)\n", request.dosDir.c_str());
    return -1;
  }
  std::set<std::string> taken;  // the names given in this run
  int result = 0;
  for (const std::string& file : request.files) {
    // A name given in this run, or without --replace one that exists, is
    // taken: the next free one is used, so no text is ever written over.
    std::string name = dos_name_for(file);
    // Names of this run count even with --replace: of two host files that both give A.TXT, the
    // second gets a variant instead of overwriting the first.
    auto isTaken = [&](const std::string& n) {
      return taken.count(upper(n)) || (!request.replace && dos_get_attr(inDir(request.dosDir, n).c_str()) >= 0);
    };
    // Each variant is made from the file's own DOS name, not from the previous variant, with
    // numbers up to 999.
    for (int n = 1; isTaken(name) && n < 1000; ++n) name = dos_name_variant(dos_name_for(file), n);
    if (isTaken(name)) {
      std::fprintf(stderr, "%s: свободного имени нет; ничего не записано (no free name: nothing written)\n", file.c_str());
      result = -1;
      continue;
    }
    // Reserved before the import, so the name stays taken even if that file fails.
    taken.insert(upper(name));
    if (importOne(request, file, inDir(request.dosDir, name)) != 0) result = -1;
  }
  return result;
}

int export_texts(const ExportRequest& request) {
  dos_init();
  if (request.hostDir != "-") {
    struct stat st;
    if (stat(request.hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "tarvel: нет каталога %s (no such directory)\n", request.hostDir.c_str());
      return -1;
    }
  }
  int result = 0;
  for (const std::string& given : request.names) {
    std::string name = onTextsDrive(given);
    std::string last = lastPart(name);
    if (last.find_first_of("*?") == std::string::npos) {
      char host[dosHostPathSize];
      int rc = dos_host_path(name.c_str(), host, sizeof host);
      std::string hostName = rc == 0 ? lastPart(std::string(host)) : last;
      if (hostName.find('/') != std::string::npos) hostName = hostName.substr(hostName.rfind('/') + 1);
      if (exportOne(request, name, hostName) != 0) result = -1;
      continue;
    }
    // Keeps the separator: "E:\LETTERS\*.TXT" leaves "E:\LETTERS\", to which each found name is
    // appended.
    std::string dir = name.substr(0, name.size() - last.size());
    DosFind find;
    int rc = dos_find_first(name.c_str(), DOS_ATTR_READONLY | DOS_ATTR_ARCHIVE, &find);
    if (rc != 0) {
      std::fprintf(stderr, "%s: нет таких файлов (no such files)\n", given.c_str());
      result = -1;
      continue;
    }
    // dos_find_first has already filled in the first match, so it is exported before the next is
    // asked for.
    do {
      if (exportOne(request, dir + find.name, find.name) != 0) result = -1;
    } while (dos_find_next(&find) == 0);
  }
  return result;
}
