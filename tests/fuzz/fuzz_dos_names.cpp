// DOS names on drives with links that lead out of them: whatever the name,
// nothing the layer resolves, opens, creates, renames or enters lies outside
// its drive's root. Bytes: an operations byte, then names separated by
// newlines. Drives: C, D beside it, E a folder of C; beside them a folder
// "outside" that must stay as it is.
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lib/dos.h"
#include "lib/dos_paths.h"

namespace {

// Canonical host path of the tree; empty until start() has run, which the entry point uses to set
// up once.
std::string base;
// Drive A is index 0, so C is 2; an empty string marks an unmapped drive.
std::string roots[dos_drive_count];  // canonical, by drive
// Taken once at start, and still right for later inputs because buildTree rewrites secret.txt in
// place and doesn't remove its folder.
ino_t secretInode;

void check(bool ok, const char* what, const std::string& name) {
  if (ok) return;
  std::fprintf(stderr, "%s: \"%s\"\n", what, name.c_str());
  std::abort();
}

// Removes path itself as well as its contents. lstat keeps a link to a folder from being entered:
// the link is unlinked and its target stays, without which clearing c would empty outside through
// OUT.
void removeTree(const std::string& path) {
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
      std::string p = path + "/" + e->d_name;
      struct stat st;
      if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) removeTree(p);
      else unlink(p.c_str());
    }
    closedir(d);
  }
  rmdir(path.c_str());
}

void put(const std::string& path, const char* bytes) { std::ofstream(base + "/" + path) << bytes; }

// Earlier inputs may have changed c and d, so both are rebuilt; outside isn't cleared, so an entry
// added there stays for checkOutsideUntouched to find. A leftover link would make symlink fail and
// abort.
void buildTree() {
  removeTree(base + "/c");
  removeTree(base + "/d");
  for (const char* dir : {"c", "c/SUB", "c/SUB/DEEP", "d", "outside"}) mkdir((base + "/" + dir).c_str(), 0755);
  put("c/A.TXT", "a");
  put("c/SUB/B.TXT", "b");
  put("c/Long Name.text", "long");
  put("d/X.TXT", "x");
  put("outside/secret.txt", "secret");
  const char* links[][2] = {
      {"SUB", "c/IN.LNK"},                      // inside
      {"../outside", "c/OUT"},                  // a folder outside
      {"../outside/secret.txt", "c/SECRET.TXT"},
      {"../outside/missing.txt", "c/DANGLE"},
      {"..", "c/SUB/UP"},                       // C's root: inside C, outside E
      {"../../outside", "c/SUB/ESC"},
      {"../c/SUB", "d/OVER"},                   // into another drive
  };
  for (auto& l : links)
    if (symlink(l[0], (base + "/" + l[1]).c_str()) != 0) std::abort();
}

// Follows links; empty when realpath fails, as on a missing path or a dangling link.
std::string canonical(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? buf : "";
}

void start() {
  char tmpl[] = "/tmp/tarvel-fuzz-dos-XXXXXX";
  if (!mkdtemp(tmpl)) std::abort();
  base = canonical(tmpl);
  std::atexit([] {
    removeTree(base + "/c");
    removeTree(base + "/d");
    removeTree(base + "/outside");
    rmdir(base.c_str());
  });
  buildTree();
  std::string map = "C=" + base + "/c;D=" + base + "/d|DATA;E=" + base + "/c/SUB";
  setenv("TARVEL_DRIVES", map.c_str(), 1);
  roots[2] = base + "/c";
  roots[3] = base + "/d";
  roots[4] = base + "/c/SUB";
  struct stat st;
  if (stat((base + "/outside/secret.txt").c_str(), &st) != 0) std::abort();
  secretInode = st.st_ino;
}

// An existing host path lies inside the drive (a missing one: its directory).
void checkInside(int drive, const std::string& host, const std::string& name) {
  check(drive >= 0 && drive < dos_drive_count && !roots[drive].empty(), "a name resolved to an unmapped drive", name);
  // Drive E's root may itself have been renamed away on drive C.
  if (canonical(roots[drive]) != roots[drive]) return;
  std::string real = canonical(host);
  // For a missing /x/c/NEW.TXT the part before the last slash, /x/c, is checked instead. A name
  // directly under the host's root would leave an empty string there, hence the "/".
  if (real.empty()) {
    size_t slash = host.rfind('/');
    real = canonical(slash == 0 ? "/" : host.substr(0, slash));
  }
  check(!real.empty() && dos_under(roots[drive], real), "a name resolved outside its drive", name);
}

// Gives -1 when the name doesn't resolve, which checkInside rejects, so a name that has a host
// path but no drive aborts the run.
int driveOf(const std::string& name) {
  DosResolved r;
  return dos_resolve(name.c_str(), &r, true) == 0 ? r.drive : -1;
}

void checkOutsideUntouched() {
  std::vector<std::string> entries;
  if (DIR* d = opendir((base + "/outside").c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') entries.push_back(e->d_name);
    closedir(d);
  }
  std::ifstream f(base + "/outside/secret.txt");
  std::string content((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  check(entries.size() == 1 && content == "secret", "the folder outside the drives was changed", "");
}

// The bits of ops: 0 is passed to dos_resolve, 0 to 5 are the search attributes, 6 allows creating
// and 7 changing directory. With 0x41 the name is resolved with the flag set, searched with
// attribute 1, then created.
void tryName(const std::string& name, uint8_t ops) {
  const char* n = name.c_str();
  DosResolved r;
  if (dos_resolve(n, &r, ops & 1) == 0) {
    checkInside(r.drive, r.dir_host, name);
    if (r.exists) checkInside(r.drive, r.host, name);
  }
  char host[4096];
  if (dos_host_path(n, host, sizeof host) == 0) checkInside(driveOf(name), host, name);
  char full[256];
  dos_full_name(n, full, sizeof full);

  int h = dos_open(n, DOS_READ);
  if (h >= 0) {
    dev_t dev;
    ino_t ino;
    // Compares inodes, since a link may reach the secret file under another name.
    check(dos_handle_identity(h, &dev, &ino) != 0 || ino != secretInode, "a file outside the drive was opened", name);
    dos_close(h);
  }
  DosFind find;
  int found = dos_find_first(n, static_cast<uint8_t>(ops & 0x3F), &find);
  for (int i = 0; found == 0 && i < 64; ++i) found = dos_find_next(&find);

  if (ops & 0x40) {
    int c = dos_create_new(n);
    if (c >= 0) {
      dos_write(c, "new", 3);
      dos_close(c);
      if (dos_host_path(n, host, sizeof host) == 0) checkInside(driveOf(name), host, name);
    }
    if (dos_mkdir(n) == 0 && dos_host_path(n, host, sizeof host) == 0) checkInside(driveOf(name), host, name);
  }
  if (ops & 0x80 && dos_chdir(n) == 0) {
    for (int d = 0; d < dos_drive_count; ++d) {
      if (roots[d].empty()) continue;
      // In DOS "C:" names drive C's current directory, so this checks where each mapped drive
      // stands after the change.
      char drive[3] = {static_cast<char>('A' + d), ':', 0};
      if (dos_host_path(drive, host, sizeof host) == 0) checkInside(d, host, name);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (base.empty()) start();
  if (size < 1) return 0;
  buildTree();
  // buildTree has replaced c with a new directory, so the process must enter it again; the old
  // working directory may be deleted.
  if (chdir((base + "/c").c_str()) != 0) std::abort();
  dos_init();

  uint8_t ops = data[0];
  std::vector<std::string> names;
  std::string cur;
  // Running i up to size itself closes the last name, which has no newline after it: "A\nB" gives
  // A and B. Zero bytes are dropped, as the names are passed on as C strings.
  for (size_t i = 1; i <= size; ++i) {
    if (i == size || data[i] == '\n') {
      names.push_back(cur);
      cur.clear();
    } else if (data[i]) {
      cur.push_back(static_cast<char>(data[i]));
    }
  }
  for (size_t i = 0; i < names.size() && i < 8; ++i) {
    tryName(names[i], ops);
    if (i + 1 < names.size() && (ops & 0x40)) {
      // A rename moves the first name to the second; the second must stay inside.
      if (dos_rename(names[i].c_str(), names[i + 1].c_str()) == 0) {
        char host[4096];
        if (dos_host_path(names[i + 1].c_str(), host, sizeof host) == 0)
          checkInside(driveOf(names[i + 1]), host, names[i + 1]);
      }
    }
  }
  checkOutsideUntouched();
  return 0;
}
