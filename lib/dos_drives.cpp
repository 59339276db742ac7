// The drive table from TARVEL_DRIVES, the current drive and a current
// directory per drive.
#include "lib/dos.h"
#include "lib/dos_paths.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

DosDrive dos_drives[dos_drive_count];
// 2 is C, since 0 stands for A; dos_init replaces it with a drive from the table.
int dos_current_drive = 2;
int dos_failing_drive = -1;
int dos_failing_close_drive = -1;
int dos_failing_read_drive = -1;
int dos_failing_create_drive = -1;
int dos_failing_sync_drive = -1;
int dos_failing_rename_drive = -1;
int dos_failing_dirsync_drive = -1;

namespace {

// Resolves symbolic links so that roots and paths can be compared as text; a path that cannot be
// resolved is kept as given.
std::string canonical(const std::string& path) {
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf)) return buf;
  return path;
}

void map_drive(int drive, const std::string& path, const std::string& label) {
  if (path.empty() || path[0] != '/') return;  // only absolute host directories
  DosDrive& d = dos_drives[drive];
  if (d.mapped) return;  // the first mapping of a letter wins
  d.mapped = true;
  // An unresolved path may still end in slashes. They are cut because dos_under expects a root
  // without one, save "/" itself.
  d.root = canonical(path);
  while (d.root.size() > 1 && d.root.back() == '/') d.root.pop_back();
  d.label = label;
  d.cwd.clear();
}

// Parses "C=/srv/c;D=/home/u/tarvel|ARCHIV01"; returns the letters in order.
std::vector<int> parse_table(const char* drive_map) {
  std::vector<int> order;
  std::string s = drive_map ? drive_map : "";
  size_t pos = 0;
  // An empty string makes one pass with an empty entry, which is skipped, so the returned order is
  // empty.
  while (pos <= s.size()) {
    size_t end = s.find(';', pos);
    if (end == std::string::npos) end = s.size();
    std::string entry = s.substr(pos, end - pos);
    pos = end + 1;
    if (entry.size() < 3 || entry[1] != '=') continue;
    // Setting bit 0x20 folds capitals to small letters: 'C' (0x43) becomes 'c' (0x63), while '['
    // (0x5B) becomes 0x7B, past 'z', and is refused.
    int letter = entry[0] | 0x20;
    if (letter < 'a' || letter > 'z') continue;
    std::string path = entry.substr(2), label;
    size_t bar = path.find('|');
    if (bar != std::string::npos) {
      label = path.substr(bar + 1);
      path.resize(bar);
    }
    int drive = letter - 'a';
    // Keeps a repeated letter or a refused path out of the order, so the order lists just the
    // drives mapped here, each once.
    bool fresh = !dos_drives[drive].mapped;
    map_drive(drive, path, label);
    if (fresh && dos_drives[drive].mapped) order.push_back(drive);
  }
  return order;
}

}  // namespace

// Matches whole path parts: the root "/srv/c" holds "/srv/c" and "/srv/c/x" but not "/srv/cd".
bool dos_under(const std::string& root, const std::string& path) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

void dos_init() {
  // A write beyond a file-size limit must be a failed write, not a dead program.
  signal(SIGXFSZ, SIG_IGN);
  // Has to come before the parsing: map_drive leaves a mapped letter alone, so entries of an
  // earlier table would win over the new ones.
  for (DosDrive& d : dos_drives) d = DosDrive{};
  dos_failing_drive = -1;
  dos_failing_close_drive = -1;
  dos_failing_read_drive = -1;
  dos_failing_create_drive = -1;
  dos_failing_sync_drive = -1;
  dos_failing_rename_drive = -1;
  dos_failing_dirsync_drive = -1;

  std::vector<int> order = parse_table(getenv("TARVEL_DRIVES"));
  if (order.empty()) order = parse_table("C=/");
  // The first drive listed stays current when the working directory cannot be read or lies on no
  // drive.
  dos_current_drive = order.front();

  char wd[PATH_MAX];
  if (!getcwd(wd, sizeof wd)) return;
  std::string here = canonical(wd);
  int best = -1;
  // With C=/ and D=/home/u/tarvel both holding the directory, the longer root wins, here D; of
  // equal roots the one listed first stays.
  for (int drive : order)
    if (dos_under(dos_drives[drive].root, here) &&
        (best < 0 || dos_drives[drive].root.size() > dos_drives[best].root.size()))
      best = drive;
  if (best < 0) return;
  dos_current_drive = best;
  // A root other than "/" leaves a leading slash on the rest; the empty part it makes is skipped
  // below.
  std::string rest = here.substr(dos_drives[best].root == "/" ? 1 : dos_drives[best].root.size());
  std::vector<std::string> parts;
  size_t length = 0;
  for (size_t pos = 0; pos < rest.size();) {
    size_t end = rest.find('/', pos);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    if (!dos_part_ok(part, false)) return;  // not reachable by a DOS name: stay at the root
    // Counts the text as dos_get_cwd would give it, one separator between parts: "A" and "BC" make
    // 4.
    length += part.size() + (parts.empty() ? 0 : 1);
    parts.push_back(part);
  }
  if (length > 63) return;
  dos_drives[best].cwd = parts;
}

int dos_get_drive() { return dos_current_drive; }

int dos_drive_mapped(int drive) {
  return drive >= 0 && drive < dos_drive_count && dos_drives[drive].mapped ? 1 : 0;
}

int dos_set_drive(int drive) {
  if (!dos_drive_mapped(drive)) return DOS_EDRIVE;
  dos_current_drive = drive;
  return 0;
}

int dos_get_cwd(int drive, char* buffer64) {
  // Here 0 is the current drive and 1 is A, unlike dos_set_drive, where 0 is A.
  int d = drive == 0 ? dos_current_drive : drive - 1;
  if (!dos_drive_mapped(d)) return DOS_EDRIVE;
  std::string s;
  for (const std::string& part : dos_drives[d].cwd) {
    if (!s.empty()) s += '\\';
    s += part;
  }
  if (s.size() > 63) s.resize(63);
  memcpy(buffer64, s.c_str(), s.size() + 1);
  return 0;
}

// Changes the directory of the drive the path names; the current drive stays as it is. The
// directory is set last, so a failure leaves the old one.
int dos_chdir(const char* path) {
  DosResolved r;
  int rc = dos_resolve(path, &r);
  if (rc < 0) return DOS_ENOPATH;
  if (!r.last_valid && !r.names_dir) return DOS_ENOPATH;
  if (!r.exists || !S_ISDIR(r.st.st_mode)) return DOS_ENOPATH;
  size_t length = 0;
  // Each part is counted with a separator, one more than the text has, so a sum of 64 means 63
  // characters and room for the NUL.
  for (const std::string& part : r.parts) length += part.size() + 1;
  if (length > 64) return DOS_ENOPATH;  // function 0x47's 64-byte form would not hold it
  dos_drives[r.drive].cwd = r.parts;
  return 0;
}

int dos_from_host(const char* host_path, char* out, int out_size) {
  if (!host_path || host_path[0] != '/') return DOS_ENOPATH;
  std::string path = canonical(host_path);
  int best = -1;
  // Nested roots are settled as in dos_init: the longest one holding the path gives the letter.
  for (int d = 0; d < dos_drive_count; ++d)
    if (dos_drives[d].mapped && dos_under(dos_drives[d].root, path) &&
        (best < 0 || dos_drives[d].root.size() > dos_drives[best].root.size()))
      best = d;
  if (best < 0) return DOS_ENOPATH;
  std::string rest = path.substr(dos_drives[best].root == "/" ? 1 : dos_drives[best].root.size());
  std::string s;
  s += static_cast<char>('A' + best);
  s += ":\\";
  for (char c : rest) {
    if (c == '/') {
      // No second '\' follows one already there, so the slash left after the root adds nothing:
      // with D=/srv/d, "/srv/d/a/b" becomes "D:\a\b".
      if (!s.empty() && s.back() != '\\') s += '\\';
    } else {
      s += c;
    }
  }
  // The three characters of a bare root, "D:\", keep their backslash.
  if (s.size() > 3 && s.back() == '\\') s.pop_back();
  // The text needs one more place for its NUL, so a length equal to out_size is refused as well,
  // and out is not touched.
  if (static_cast<int>(s.size()) >= out_size) return DOS_ENOMEM;
  memcpy(out, s.c_str(), s.size() + 1);
  return 0;
}

void dos_fail_writes_on_drive(int drive) { dos_failing_drive = drive; }

void dos_fail_closes_on_drive(int drive) { dos_failing_close_drive = drive; }

void dos_fail_reads_on_drive(int drive) { dos_failing_read_drive = drive; }

void dos_fail_creates_on_drive(int drive) { dos_failing_create_drive = drive; }

void dos_fail_syncs_on_drive(int drive) { dos_failing_sync_drive = drive; }

void dos_fail_renames_on_drive(int drive) { dos_failing_rename_drive = drive; }

void dos_fail_directory_syncs_on_drive(int drive) { dos_failing_dirsync_drive = drive; }
