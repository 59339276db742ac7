// Storing the block into TARMENU.EXE. The shell runs while the set-up program
// stores, and a running program file cannot be opened for writing, so the DOS
// layer replaces it: a patched copy is written beside it and renamed over it,
// the original whole on every failure. Here: find the marker, patch the copy.
#include <cstdio>
#include <cstring>

#include "lib/dos.h"
#include "lib/dos_durable.h"
#include "lib/text.h"
#include "shell/config_block.h"

namespace {

uint8_t head[CONFIG_FIND_LIMIT];
uint8_t chunk[65536];

// Reads up to count bytes; fewer only at the end of the file.
int read_up_to(int handle, uint8_t* p, int count) {
  int done = 0;
  while (done < count) {
    int n = dos_read(handle, p + done, count - done);
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

// The first position of the 8 marker bytes lying wholly within the bytes read.
long find_marker(const uint8_t* bytes, int count, const char* marker) {
  for (int i = 0; i + CONFIG_MARKER_SIZE <= count; ++i)
    if (bytes[i] == static_cast<uint8_t>(marker[0]) && std::memcmp(bytes + i + 1, marker + 1, CONFIG_MARKER_SIZE - 1) == 0)
      return i;
  return -1;
}

// Writes the copy of the source (open at its start) with the block at `at`.
int write_patched_copy(int source, int out, long length, long at, const ConfigBlock* block) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(block);
  long pos = 0;
  while (pos < length) {
    int want = static_cast<int>(length - pos < static_cast<long>(sizeof chunk) ? length - pos : sizeof chunk);
    int n = read_up_to(source, chunk, want);
    if (n != want) return STORE_READ_ERROR;
    long lo = at > pos ? at : pos;
    long hi = at + CONFIG_SIZE < pos + n ? at + CONFIG_SIZE : pos + n;
    if (lo < hi) std::memcpy(chunk + (lo - pos), bytes + (lo - at), hi - lo);
    if (dos_write(out, chunk, n) != n) return STORE_WRITE_ERROR;
    pos += n;
  }
  return STORE_OK;
}

// The block goes where the marker is, in a copy that then replaces the file.
int patch_copy(const char* name, int source, const ConfigBlock* block) {
  int got = read_up_to(source, head, CONFIG_FIND_LIMIT);
  if (got <= 0) return STORE_READ_ERROR;
  // Any other marker could match stray bytes of the program and be written there.
  long at = config_has_marker(*block) ? find_marker(head, got, block->marker) : -1;
  long length = dos_seek(source, 0, DOS_SEEK_END);
  if (length < 0) return STORE_SEEK_ERROR;
  // A block reaching past the end would change the file's length: not a program file of ours.
  if (at < 0 || at + CONFIG_SIZE > length) return STORE_CORRUPT;
  if (dos_seek(source, 0, DOS_SEEK_SET) != 0) return STORE_SEEK_ERROR;

  DosReplace copy;
  int rc = dos_replace_begin(name, &copy);
  // Opening for reading and writing is what the store needs: a file this
  // program may not write is refused, whoever runs it.
  if (rc == DOS_EACCES) return STORE_CANNOT_OPEN;
  if (rc != 0) return STORE_WRITE_ERROR;
  int result = write_patched_copy(source, copy.handle, length, at, block);
  if (result != STORE_OK) {
    dos_replace_abort(&copy);
    return result;
  }
  return dos_replace_commit(&copy) == 0 ? STORE_OK : STORE_WRITE_ERROR;
}

int store_into(const char* name, const ConfigBlock* block) {
  int attr = dos_get_attr(name);
  if (attr < 0 || (attr & (DOS_ATTR_READONLY | DOS_ATTR_DIRECTORY))) return STORE_CANNOT_OPEN;
  int source = dos_open(name, DOS_READ);
  if (source < 0) return STORE_CANNOT_OPEN;
  int result = patch_copy(name, source, block);
  dos_close(source);
  return result;
}

}  // namespace

void store_file_name(const ConfigBlock* block, char* out, int out_size) {
  if (config_file_in_dir(block->programDir, "TARMENU.EXE", out, out_size) != 0 && out_size > 0) out[0] = '\0';
}

int store_block_in_program_file(const ConfigBlock* block) {
  char name[CONFIG_PATH_SIZE + 16];
  store_file_name(block, name, sizeof name);
  if (name[0] == '\0') return STORE_CANNOT_OPEN;
  return store_into(name, block);
}

int store_block_in_file(const char* name, const ConfigBlock* block) { return store_into(name, block); }

int config_block_in_bytes(const uint8_t* bytes, long count, ConfigBlock* block) {
  long limit = CONFIG_FIND_LIMIT;
  long at = find_marker(bytes, static_cast<int>(count < limit ? count : limit),
                        config_image().marker);
  if (at < 0 || at + CONFIG_SIZE > count) return -1;
  std::memcpy(block, bytes + at, CONFIG_SIZE);
  return 0;
}

const char* store_text(int result) {
  switch (result) {
    case STORE_OK: return "";
    case STORE_CANNOT_OPEN: return "Нельзя открыть файл: "_t;
    case STORE_READ_ERROR: return "Ошибка чтения!"_t;
    case STORE_CORRUPT: return "Испорченный файл TARMENU.EXE!"_t;
    case STORE_SEEK_ERROR: return "Физическая ошибка!"_t;
    default: return "Ошибка записи!"_t;
  }
}

void store_message(int result, const ConfigBlock* block, char* out, int out_size) {
  if (out_size <= 0) return;
  if (result != STORE_CANNOT_OPEN) {
    std::snprintf(out, out_size, "%s", store_text(result));
    return;
  }
  char name[CONFIG_PATH_SIZE + 16];
  store_file_name(block, name, sizeof name);
  std::snprintf(out, out_size, "\x01%s\x02%s!\x01", store_text(result), name);
}
