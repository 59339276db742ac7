// Find first/next over host directories: DOS masks, attributes, 8.3 names
// given in upper case, as DOS has them and as the DOS layer opens them.
#include "lib/dos.h"
#include "lib/dos_paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <utility>

namespace {

struct Entry {
  std::string key;   // the DOS name (upper case): what find gives, the sort order
  std::string name;  // the host entry
  uint8_t attr;
  uint16_t time, date;
  uint32_t size;
};

// The last listing, so a long run of find next reads its directory once.
struct Listing {
  std::string dir, mask;
  uint8_t attr = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  std::vector<Entry> entries;
} listing;

std::string upper(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  return u;
}

// The 11 places of a name or mask: name part blank-padded to 8, extension to 3;
// '*' fills the rest of its part with '?'. False when it is not of that form.
bool places(const std::string& text, char out[12]) {
  memset(out, ' ', 11);
  out[11] = 0;
  if (text == "." || text == "..") {
    memcpy(out, text.data(), text.size());
    return true;
  }
  size_t dot = text.find('.');
  std::string name = text.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (ext.find('.') != std::string::npos || name.empty()) return false;
  auto fill = [](const std::string& part, char* to, size_t width) {
    for (size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        memset(to + i, '?', width - i);
        return;
      }
      char c = part[i];
      to[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
    }
  };
  fill(name, out, 8);
  fill(ext, out + 8, 3);
  return true;
}

bool matches(const char* mask, const std::string& name) {
  char p[12];
  if (!places(name, p)) return false;
  for (int i = 0; i < 11; ++i)
    if (mask[i] != '?' && mask[i] != p[i]) return false;
  return true;
}

void stamp(time_t t, uint16_t* time_out, uint16_t* date_out) {
  struct tm tm;
  localtime_r(&t, &tm);
  if (tm.tm_year < 80) {
    *time_out = 0;
    *date_out = (1 << 5) | 1;  // before DOS's epoch: 1980-01-01
    return;
  }
  int year = std::min(tm.tm_year - 80, 127);
  *time_out = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  *date_out = static_cast<uint16_t>((year << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

Entry entry_of(const std::string& name, const struct stat& st) {
  Entry e;
  e.name = name;
  e.key = upper(name);
  e.attr = S_ISDIR(st.st_mode) ? DOS_ATTR_DIRECTORY : DOS_ATTR_ARCHIVE;
  if (!S_ISDIR(st.st_mode) && dos_read_only(st)) e.attr |= DOS_ATTR_READONLY;
  e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  stamp(st.st_mtime, &e.time, &e.date);
  return e;
}

bool attr_fits(uint8_t entry, uint8_t search) {
  uint8_t special = entry & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY);
  return (special & ~search) == 0;
}

// Keys are unique in a listing: of host names that differ only in case one is listed.
bool before(const Entry& a, const Entry& b) { return a.key < b.key; }

// Reads and sorts a directory's matching entries into the listing.
void build(int drive, const std::string& dir, const char* mask, uint8_t attr, const struct stat& dst, bool at_root) {
  listing = Listing{};
  listing.dir = dir;
  listing.mask = mask;
  listing.attr = attr;
  listing.dev = dst.st_dev;
  listing.ino = dst.st_ino;
  listing.mtime = dst.st_mtim;

  if (attr & DOS_ATTR_VOLUME) {
    const std::string& label = dos_drives[drive].label;
    if (label.empty()) return;
    std::string name = label.substr(0, 8);
    if (label.size() > 8) name += "." + label.substr(8, 3);
    if (!matches(mask, name)) return;
    Entry e = entry_of(name, dst);
    e.attr = DOS_ATTR_VOLUME;
    listing.entries.push_back(e);
    return;
  }

  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::pair<std::string, std::string>> names;  // DOS name, host name
  while (dirent* de = readdir(d)) {
    std::string name = de->d_name;
    bool dots = name == "." || name == "..";
    if (dots ? at_root : !dos_is_83(name)) continue;
    if (matches(mask, name)) names.emplace_back(upper(name), name);
  }
  closedir(d);
  // Host names that differ only in case share one DOS name, which opens the
  // first of them in byte order (the upper-case one when it exists): only
  // that one is listed, so every name given opens the file it was given for.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              names.end());
  for (const auto& [key, name] : names) {
    std::string path = dir == "/" ? "/" + name : dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      // Links are listed only when they end inside the drive.
      std::string real = dos_inside(drive, path);
      if (real.empty() || stat(real.c_str(), &st) != 0) continue;
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
    Entry e = entry_of(name, st);
    if (attr_fits(e.attr, attr)) listing.entries.push_back(e);
  }
}

// Gives the first entry after the find's last name.
int give_next(DosFind* find) {
  Entry probe;
  probe.key = upper(find->resume);
  auto it = find->next_index == 0
                ? listing.entries.begin()
                : std::upper_bound(listing.entries.begin(), listing.entries.end(), probe, before);
  for (; it != listing.entries.end(); ++it) {
    // A file deleted since the listing was read is passed over.
    if (!(it->attr & DOS_ATTR_VOLUME)) {
      std::string path = listing.dir == "/" ? "/" + it->name : listing.dir + "/" + it->name;
      struct stat st;
      if (lstat(path.c_str(), &st) != 0) continue;
    }
    find->attr = it->attr;
    find->time = it->time;
    find->date = it->date;
    find->size = it->size;
    snprintf(find->name, sizeof find->name, "%s", it->key.c_str());
    snprintf(find->resume, sizeof find->resume, "%s", it->key.c_str());
    ++find->next_index;
    return 0;
  }
  return DOS_ENOMORE;
}

}  // namespace

int dos_find_first(const char* mask, uint8_t attr, DosFind* find) {
  DosResolved r;
  int rc = dos_resolve(mask, &r, true);
  if (rc < 0) return rc == DOS_EACCES ? DOS_ENOMORE : rc;
  if (r.names_dir || !r.last_valid) return DOS_ENOFILE;
  char m[12];
  if (!places(r.parts.back(), m)) return DOS_ENOFILE;
  if (r.dir_host.size() >= sizeof find->dir_host) return DOS_ENOPATH;
  struct stat dst;
  if (stat(r.dir_host.c_str(), &dst) != 0) return DOS_ENOPATH;

  memset(find, 0, sizeof *find);
  snprintf(find->dir_host, sizeof find->dir_host, "%s", r.dir_host.c_str());
  memcpy(find->mask, m, 12);
  find->search_attr = attr;
  find->next_index = 0;
  // The drive is kept in the place after the mask's NUL, so find next needs no name.
  find->mask[12] = static_cast<char>(r.drive);
  build(r.drive, r.dir_host, m, attr, dst, r.parts.size() == 1);
  return give_next(find);
}

int dos_find_next(DosFind* find) {
  int drive = static_cast<unsigned char>(find->mask[12]);
  if (!dos_drive_mapped(drive) || find->next_index <= 0) return DOS_ENOMORE;
  struct stat dst;
  if (stat(find->dir_host, &dst) != 0) return DOS_ENOMORE;
  if (listing.dir != find->dir_host || listing.mask != std::string(find->mask, 11) ||
      listing.attr != find->search_attr || listing.dev != dst.st_dev || listing.ino != dst.st_ino ||
      listing.mtime.tv_sec != dst.st_mtim.tv_sec || listing.mtime.tv_nsec != dst.st_mtim.tv_nsec) {
    // A directory is on the host, not only in the drive; a find left on a drive
    // remapped since is ended rather than read through another root.
    if (!dos_under(dos_drives[drive].root, find->dir_host)) return DOS_ENOMORE;
    build(drive, find->dir_host, find->mask, find->search_attr, dst,
          std::string(find->dir_host) == dos_drives[drive].root);
  }
  return give_next(find);
}
