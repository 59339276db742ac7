/*
 * Finds, creates, updates and starts the user's installation of the package. installation_find
 * must come first: it fills the Installation with the paths the other functions read.
 * installation_lay_out then copies the shipped files from the source directory, carrying the
 * configuration block of an installed TARMENU.EXE into the new one. installation_start_menu sets
 * the environment, enters the texts directory and turns this process into the menu. The drive map
 * travels in TARVEL_DRIVES, which carryBlock changes for a moment and puts back.
 */
#include "host/installation.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/dos.h"
#include "shell/config_block.h"

namespace {

bool isFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Makes each prefix in turn: "/a/b" gives "/a", then "/a/b"; i > 0 skips the root's slash. EEXIST
// is also reported for a plain file of that name, so the closing stat decides whether a directory
// really stands there.
bool makeDirs(const std::string& path) {
  std::string sofar;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      sofar = path.substr(0, i);
      if (mkdir(sofar.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool readWhole(const std::string& path, std::string* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  char buf[1 << 16];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(n));
  close(fd);
  // read gives 0 at the end of the file and a negative value on error. On false, out may hold part
  // of the file.
  return n == 0;
}

// Writes a file beside `path` and renames it over, so a crash leaves the old one or the new.
bool writeReplacing(const std::string& path, const std::string& bytes, mode_t mode) {
  // The temporary file lies in the same directory because rename replaces a file in one step only
  // within one file system. The process number keeps two running commands apart.
  std::string temp = path + ".new." + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    // write may take fewer bytes than asked, so the loop goes on from done.
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // fchmod sets the exact mode, since the umask cuts the one given to open. fsync comes before the
  // rename, so that the name does not pass to a file whose bytes are not yet on the disk.
  ok = ok && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  // close stands first in the condition so that it runs even after an earlier failure.
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

// The configuration block the installed TARMENU.EXE holds.
bool blockOf(const std::string& program, ConfigBlock* block) {
  return config_block_in_bytes(reinterpret_cast<const uint8_t*>(program.data()), static_cast<long>(program.size()), block) == 0;
}

// The new TARMENU.EXE with the installed one's block, through the block store
// on a drive of its own (the store replaces the staged copy).
bool carryBlock(const std::string& installed, const std::string& fresh, const std::string& programs,
                std::string* result) {
  // The caller passes one string as both fresh and *result, so fresh must not be read once *result
  // has been written.
  ConfigBlock block;
  if (!blockOf(installed, &block)) {
    *result = fresh;  // a broken installed file: the shipped block stands
    return true;
  }
  std::string stage = programs + "/.new." + std::to_string(getpid());
  if (!makeDirs(stage) || !writeReplacing(stage + "/TARMENU.EXE", fresh, 0755)) {
    rmdir(stage.c_str());
    return false;
  }
  const char* drives = std::getenv("TARVEL_DRIVES");
  // A copy is needed because setenv may invalidate the text getenv returned. Afterwards drives
  // serves only to tell whether the variable was set.
  std::string saved = drives ? drives : "";
  // For the time of the store, N: is the only drive in the map and leads to the stage directory,
  // so the installed file is not touched. dos_init follows each change of the variable, here and
  // after the old value is back.
  setenv("TARVEL_DRIVES", ("N=" + stage).c_str(), 1);
  dos_init();
  int rc = store_block_in_file("N:\\TARMENU.EXE", &block);
  if (drives) setenv("TARVEL_DRIVES", saved.c_str(), 1);
  else unsetenv("TARVEL_DRIVES");
  dos_init();
  // The result is read back by name, since the store puts a new file in the place of the staged
  // one.
  bool ok = rc == STORE_OK && readWhole(stage + "/TARMENU.EXE", result);
  unlink((stage + "/TARMENU.EXE").c_str());
  rmdir(stage.c_str());
  return ok;
}

// "/a" gives "/", and a name without a slash gives ".".
std::string dirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The shipped files of the package: its programs and printer descriptions.
std::vector<std::string> shippedFiles(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    if ((ext == ".EXE" || ext == ".DOP" || ext == ".INI") && isFile(dir + "/" + name)) names.push_back(name);
  }
  closedir(d);
  // readdir promises no order; sorting makes each run handle the files in the same one.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int installation_find(Installation* in) {
  const char* home = std::getenv("TARVEL_HOME");
  const char* user = std::getenv("HOME");
  // An empty TARVEL_HOME counts as unset.
  std::string h = home && *home ? home : std::string(user ? user : "") + "/tarvel";
  // The path is made absolute because installation_start_menu changes the directory before it uses
  // the program path.
  if (h[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return -1;
    h = std::string(cwd) + "/" + h;
  }
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  in->home = h;
  in->programs = h + "/D/TARVEL";
  in->texts = h + "/E";
  in->source.clear();
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    // readlink writes no terminator; the size passed to it left one byte free for this.
    self[n] = 0;
    std::string dir = dirOf(self);
    // For a command at /opt/bin/tarvel these are /opt/bin and /opt/lib/tarvel. If neither holds
    // TARMENU.EXE, source stays empty and installation_lay_out decides what that means.
    for (const std::string& candidate : {dir, dirOf(dir) + "/lib/tarvel"})
      if (isFile(candidate + "/TARMENU.EXE")) {
        in->source = candidate;
        break;
      }
  }
  return 0;
}

int installation_lay_out(const Installation& in, bool* created) {
  *created = !isFile(in.programs + "/TARMENU.EXE");
  if (in.source.empty()) {
    if (!*created) return 0;  // nothing to bring up to date from
    std::fprintf(stderr,
                 "tarvel: программы пакета не найдены, установка в %s не создана "
                 "(the package's programs were not found beside this command or in ../lib/tarvel)\n",
                 in.home.c_str());
    return -1;
  }
  if (!makeDirs(in.programs) || !makeDirs(in.texts)) {
    std::fprintf(stderr, "tarvel: нельзя создать %s: %s (cannot create the installation)\n", in.home.c_str(),
                 std::strerror(errno));
    return -1;
  }
  for (const std::string& name : shippedFiles(in.source)) {
    std::string from = in.source + "/" + name, to = in.programs + "/" + name;
    bool program = name.size() > 4 && name.compare(name.size() - 4, 4, ".EXE") == 0;
    std::string fresh, installed;
    if (!readWhole(from, &fresh)) {
      std::fprintf(stderr, "tarvel: нельзя прочитать %s (cannot read it)\n", from.c_str());
      return -1;
    }
    bool have = readWhole(to, &installed);
    // A description of the user's own stays as it is.
    if (have && !program) continue;
    // On success fresh holds the new program with the installed settings. On failure only
    // TARMENU.EXE is passed over; the other files are still brought up to date.
    if (have && name == "TARMENU.EXE" && !carryBlock(installed, fresh, in.programs, &fresh)) {
      std::fprintf(stderr, "tarvel: TARMENU.EXE оставлен как был (left as installed: its settings could not be carried over)\n");
      continue;
    }
    // Compared after the block was carried over, so a changed setting alone does not cause a
    // rewrite.
    if (have && fresh == installed) continue;
    if (!writeReplacing(to, fresh, program ? 0755 : 0644)) {
      std::fprintf(stderr, "tarvel: нельзя записать %s: %s (cannot write it)\n", to.c_str(), std::strerror(errno));
      // Files handled before this one stay updated; a later run compares them all again and goes
      // on with the rest.
      return -1;
    }
  }
  return 0;
}

// The last argument 0 keeps values the user has already set. With home /srv/t and HOME /srv the
// map is "C=/srv;D=/srv/t/D;E=/srv/t/E", which puts the programs in D:\TARVEL.
void installation_environment(const Installation& in) {
  const char* user = std::getenv("HOME");
  std::string drives = "C=" + std::string(user && *user ? user : "/") + ";D=" + in.home + "/D;E=" + in.texts;
  setenv("TARVEL_DRIVES", drives.c_str(), 0);
  setenv("TARVEL_LPT1", (in.home + "/LPT1.PRN").c_str(), 0);
}

int installation_start_menu(const Installation& in) {
  installation_environment(in);
  const char* path = std::getenv("PATH");
  std::string search = in.programs;
  // The colon is added only before a real PATH, since an empty entry at the end would mean the
  // current directory.
  if (path && *path) {
    search += ':';
    search += path;
  }
  setenv("PATH", search.c_str(), 1);
  // The menu inherits the current directory, so it begins in the texts directory, made again here
  // if it has gone.
  if (!makeDirs(in.texts) || chdir(in.texts.c_str()) != 0) {
    std::fprintf(stderr, "tarvel: нельзя перейти в %s: %s (cannot enter the texts directory)\n", in.texts.c_str(),
                 std::strerror(errno));
    return -1;
  }
  std::string menu = in.programs + "/TARMENU.EXE";
  char* argv[] = {const_cast<char*>(menu.c_str()), nullptr};
  // execv returns only on failure, so whatever follows is the error path.
  execv(menu.c_str(), argv);
  std::fprintf(stderr, "tarvel: нельзя стартовать %s: %s (cannot start the menu)\n", menu.c_str(),
               std::strerror(errno));
  return -1;
}
