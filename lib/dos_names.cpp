// DOS names to host paths: drive prefix, '\' and '/', "." and "..", existing
// names found whatever their case, never a path outside the drive's root.
#include "lib/dos.h"
#include "lib/dos_paths.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace {

int ascii_upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; }

std::string join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The entry of a host directory with this name: the exact one when present,
// else the first (in byte order) that differs only in the case of its letters.
// `st` gets the entry's own lstat, so callers need not ask again.
std::string find_entry(const std::string& dir, const std::string& name, struct stat* st) {
  if (lstat(join(dir, name).c_str(), st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    if (dos_same_name(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  closedir(d);
  if (!best.empty() && lstat(join(dir, best).c_str(), st) != 0) return {};
  return best;
}

}  // namespace

bool dos_same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(static_cast<unsigned char>(a[i])) != ascii_upper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool dos_part_ok(const std::string& part, bool wildcards) {
  if (part.empty() || part[0] == '.') return false;
  for (unsigned char c : part) {
    if (c < 0x20 || strchr("\"+,/:;<=>[\\]|", c)) return false;
    if ((c == '*' || c == '?') && !wildcards) return false;
  }
  return true;
}

bool dos_is_83(const std::string& name) {
  if (!dos_part_ok(name, false)) return false;
  // A host name in UTF-8 has no CP866 form a user could type; blanks and DEL no DOS name holds.
  for (unsigned char c : name)
    if (c <= 0x20 || c >= 0x7F) return false;
  size_t dot = name.find('.');
  if (dot == std::string::npos) return name.size() <= 8;
  if (name.find('.', dot + 1) != std::string::npos) return false;
  size_t ext = name.size() - dot - 1;
  return dot >= 1 && dot <= 8 && ext >= 1 && ext <= 3;
}

std::string dos_inside(int drive, const std::string& host) {
  char buf[PATH_MAX];
  if (!realpath(host.c_str(), buf)) return {};
  std::string real = buf;
  return dos_under(dos_drives[drive].root, real) ? real : std::string{};
}

int dos_resolve(const char* name, DosResolved* out, bool wildcards) {
  DosResolved r;
  if (!name) return DOS_ENOPATH;
  const char* rest = name;
  r.drive = dos_current_drive;
  if (((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':') {
    r.drive = (name[0] | 0x20) - 'a';
    rest = name + 2;
  }
  if (!dos_drive_mapped(r.drive)) return DOS_ENOPATH;
  const DosDrive& drive = dos_drives[r.drive];

  // Split into pieces; a leading separator makes the name absolute.
  std::vector<std::string> pieces;
  bool absolute = *rest == '\\' || *rest == '/';
  if (absolute) ++rest;
  std::string piece;
  for (const char* p = rest;; ++p) {
    if (*p == '\\' || *p == '/' || *p == 0) {
      pieces.push_back(piece);
      piece.clear();
      if (*p == 0) break;
    } else {
      piece += *p;
    }
  }

  std::vector<std::string> parts = absolute ? std::vector<std::string>{} : drive.cwd;
  std::string last;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string& s = pieces[i];
    bool is_last = i + 1 == pieces.size();
    if (s == "." || (s.empty() && is_last)) {
      if (is_last) r.names_dir = true;
    } else if (s == "..") {
      if (parts.empty()) return DOS_ENOPATH;  // ".." at a drive's root
      parts.pop_back();
      if (is_last) r.names_dir = true;
    } else if (s.empty()) {
      return DOS_ENOPATH;  // an empty part in the middle
    } else if (is_last) {
      last = s;
      r.last_valid = dos_part_ok(s, wildcards);
    } else {
      if (!dos_part_ok(s, false)) return DOS_ENOPATH;
      parts.push_back(s);
    }
  }

  // Walk the directories on the host, each one checked to stay inside the root.
  std::string cur = drive.root;
  for (std::string& part : parts) {
    struct stat st;
    std::string entry = find_entry(cur, part, &st);
    if (entry.empty()) return DOS_ENOPATH;
    // A plain directory below a canonical one is canonical and inside already;
    // only a link needs following and checking.
    std::string real = join(cur, entry);
    if (S_ISLNK(st.st_mode)) {
      real = dos_inside(r.drive, real);
      if (real.empty() || stat(real.c_str(), &st) != 0) return DOS_ENOPATH;
    }
    if (!S_ISDIR(st.st_mode)) return DOS_ENOPATH;
    part = entry;
    cur = real;
  }
  r.parts = parts;

  if (r.names_dir) {
    r.dir_host = r.host = cur;
    r.last_valid = false;
    r.exists = stat(cur.c_str(), &r.st) == 0;
    *out = r;
    return 0;
  }
  r.dir_host = cur;
  if (!r.last_valid || last.find_first_of("*?") != std::string::npos) {
    r.host = join(cur, last);
    r.parts.push_back(last);
    *out = r;
    return 0;
  }
  struct stat lst;
  std::string entry = find_entry(cur, last, &lst);
  if (entry.empty()) {
    r.host = join(cur, last);
    r.parts.push_back(last);
    *out = r;
    return 0;
  }
  r.host = join(cur, entry);
  r.parts.push_back(entry);
  if (S_ISLNK(lst.st_mode)) {
    // A link is followed only when it ends inside the drive, so no name reaches outside it.
    std::string real = dos_inside(r.drive, r.host);
    if (real.empty()) return DOS_EACCES;
    r.host = real;
    r.exists = stat(r.host.c_str(), &r.st) == 0;
  } else {
    r.st = lst;
    r.exists = true;
  }
  *out = r;
  return 0;
}

int dos_host_path(const char* name, char* out, int out_size) {
  DosResolved r;
  int rc = dos_resolve(name, &r);
  if (rc < 0) return rc;
  if (!r.names_dir && !r.last_valid) return DOS_ENOFILE;
  if (static_cast<int>(r.host.size()) >= out_size) return DOS_ENOMEM;
  memcpy(out, r.host.c_str(), r.host.size() + 1);
  return 0;
}

int dos_full_name(const char* name, char* out, int out_size) {
  DosResolved r;
  int rc = dos_resolve(name, &r, true);
  if (rc < 0) return rc;
  if (!r.names_dir && !r.last_valid) return DOS_ENOFILE;
  std::string s;
  s += static_cast<char>('A' + r.drive);
  s += ':';
  for (const std::string& part : r.parts) s += "\\" + part;
  if (r.parts.empty()) s += '\\';
  if (static_cast<int>(s.size()) >= out_size) return DOS_ENOMEM;
  memcpy(out, s.c_str(), s.size() + 1);
  return 0;
}

int dos_identity(const char* name, dev_t* dev, ino_t* ino) {
  DosResolved r;
  int rc = dos_resolve(name, &r);
  if (rc < 0) return rc;
  if (!r.exists) return r.names_dir ? DOS_ENOPATH : DOS_ENOFILE;
  *dev = r.st.st_dev;
  *ino = r.st.st_ino;
  return 0;
}
