// The configuration block: every setting of an installation in one 1044-byte
// record, stored inside TARMENU.EXE and handed to the children by descriptor.
// All fields are bytes, so the record has no padding and no host alignment;
// words are 16-bit little-endian signed and go through config_word/config_set_word.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
  CONFIG_SIZE = 1044,
  CONFIG_MARKER_SIZE = 8,
  CONFIG_PATH_SIZE = 65,       // path bytes of a directory field, NUL included
  CONFIG_COLOUR_SET_SIZE = 7,
  CONFIG_DOC_PARAM_COUNT = 14,
  CONFIG_TITLE_LINE_SIZE = 256,
  CONFIG_PRINTER_FILE_SIZE = 9,
  CONFIG_FIND_LIMIT = 32000,   // the marker is looked for in this many first bytes
};

// The value of a `charKeyTable` entry for a character inserted into the text.
enum : uint8_t { KEY_PRINTABLE = 0xFE };

// `editorFlags` bits.
enum : uint8_t { EDITOR_KEY_CLICK = 0x01, EDITOR_KEEP_BAK = 0x02 };

// `printSwitches` bits.
enum : uint8_t { PRINT_SINGLE_SHEETS = 0x01, PRINT_CONTENTS = 0x02, PRINT_INDEX = 0x04 };

// `printManner` value for even and odd pages printed apart (0 is normal; any
// other value is the start column of the second of two columns).
enum : uint8_t { PRINT_MANNER_NORMAL = 0, PRINT_MANNER_EVEN_ODD = 0x7F };

// Entries of `colourSet` / `monoSet`.
enum : int {
  COLOUR_NORMAL = 0,     // "Нормальный текст"
  COLOUR_CONTROL = 1,    // "Управляющий текст"
  COLOUR_MARKED = 2,     // "Помеченный текст"
  COLOUR_AUXILIARY = 3,  // "Вспомогательный текст"
  COLOUR_FRAME = 4,      // "Рамка"
  COLOUR_EXTRA_FRAME = 5,// "Дополнительная рамка"
  COLOUR_BORDER = 6,     // "Бордюр": a colour number 0–7
};

// The attribute roles of the address-array and archive programs from a colour
// set: normal text, marked as hint, auxiliary as alert, frame, and the extra
// frame for both box and bright.
void config_forms_roles(const uint8_t* set);

// Words of `docParams`.
enum : int {
  DOC_LINES_PER_PAGE = 0,
  DOC_TOP_MARGIN = 1,
  DOC_BOTTOM_MARGIN = 2,
  DOC_LEFT_BORDER = 3,
  DOC_RIGHT_BORDER = 4,
  DOC_INDENT = 5,
  DOC_SPACING_NUM = 6,
  DOC_SPACING_DEN = 7,
  DOC_TITLE_MODE = 8,
  DOC_NUMBERED_LINE_PLACE = 9,
  DOC_NUMBERED_LINE_MANNER = 10,
  DOC_NUMBER_CHAR = 11,
  DOC_MARGIN_SPACING_NUM = 12,
  DOC_MARGIN_SPACING_DEN = 13,
};

// A directory: drive letter ('A'–'Z', 0 = none stored) and a path that begins
// with '\' (no trailing '\' unless the root), NUL-terminated inside the field.
struct ConfigDir {
  uint8_t drive;
  char path[CONFIG_PATH_SIZE];
};

struct PrintParams {
  uint8_t printOffset;
  uint8_t printManner;
  uint8_t printSwitches;
  uint8_t contentsDepth;
  uint8_t firstLineStyle[6];  // the contents line, then heading levels 1–5
  uint8_t nextLineStyle[6];
  char printerFile[CONFIG_PRINTER_FILE_SIZE];
};

struct ConfigBlock {
  char marker[CONFIG_MARKER_SIZE];
  uint8_t reserved;
  ConfigDir programDir;
  ConfigDir textDir;
  ConfigDir arrayDir;
  uint8_t documentFlag;
  uint8_t colourSet[CONFIG_COLOUR_SET_SIZE];
  uint8_t monoSet[CONFIG_COLOUR_SET_SIZE];
  uint8_t docParams[2 * CONFIG_DOC_PARAM_COUNT];  // words, use doc_param()
  char numberedTitleLine[CONFIG_TITLE_LINE_SIZE];
  uint8_t editorFlags;
  uint8_t charKeyTable[256];
  uint8_t extKeyTable[256];
  PrintParams printParams;
};

static_assert(sizeof(ConfigDir) == 66 && alignof(ConfigDir) == 1);
static_assert(sizeof(PrintParams) == 25 && alignof(PrintParams) == 1);
static_assert(offsetof(PrintParams, printOffset) == 0);
static_assert(offsetof(PrintParams, printManner) == 1);
static_assert(offsetof(PrintParams, printSwitches) == 2);
static_assert(offsetof(PrintParams, contentsDepth) == 3);
static_assert(offsetof(PrintParams, firstLineStyle) == 4);
static_assert(offsetof(PrintParams, nextLineStyle) == 10);
static_assert(offsetof(PrintParams, printerFile) == 16);
static_assert(offsetof(ConfigBlock, marker) == 0);
static_assert(offsetof(ConfigBlock, reserved) == 8);
static_assert(offsetof(ConfigBlock, programDir) == 9);
static_assert(offsetof(ConfigBlock, textDir) == 75);
static_assert(offsetof(ConfigBlock, arrayDir) == 141);
static_assert(offsetof(ConfigBlock, documentFlag) == 207);
static_assert(offsetof(ConfigBlock, colourSet) == 208);
static_assert(offsetof(ConfigBlock, monoSet) == 215);
static_assert(offsetof(ConfigBlock, docParams) == 222);
static_assert(offsetof(ConfigBlock, numberedTitleLine) == 250);
static_assert(offsetof(ConfigBlock, editorFlags) == 506);
static_assert(offsetof(ConfigBlock, charKeyTable) == 507);
static_assert(offsetof(ConfigBlock, extKeyTable) == 763);
static_assert(offsetof(ConfigBlock, printParams) == 1019);
static_assert(sizeof(ConfigBlock) == CONFIG_SIZE && alignof(ConfigBlock) == 1);

// ---- Words -------------------------------------------------------------------

inline int16_t config_word(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline void config_set_word(uint8_t* p, int value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
// Word i (DOC_*) of `docParams`.
inline int16_t doc_param(const ConfigBlock& b, int i) { return config_word(b.docParams + 2 * i); }
inline void set_doc_param(ConfigBlock& b, int i, int value) { config_set_word(b.docParams + 2 * i, value); }

// ---- Shipped values ----------------------------------------------------------

// The block as shipped (marker included).
void config_shipped(ConfigBlock* out);
const ConfigBlock& shipped_config();
// The block inside this program's own image (TARMENU.EXE: what the set-up
// program last stored). Read-only; the shell works on its published copy.
const ConfigBlock& config_image();
// Whether a block opens with the marker.
bool config_has_marker(const ConfigBlock& b);

// ---- Reading fields safely (a block is outside input) ------------------------

// A text field's length within its size; −1 when it holds no NUL.
int config_text_len(const char* field, int size);
// Copies a text field into out (out_size ≥ 1), cut at the field's size; the
// result is always NUL-terminated. Returns its length.
int config_text(const char* field, int size, char* out, int out_size);
// Stores a text into a field, cut to size − 1 and NUL-padded.
void config_set_text(char* field, int size, const char* text);
// "D:\TARVEL" from a directory field. −1 (out empty) when the drive byte is
// 0 or not a letter 'A'–'Z', or the path has no NUL or does not begin with '\'.
int config_dir_name(const ConfigDir& d, char* out, int out_size);
// Sets a directory field from a drive letter and a path (cut to the field).
void config_set_dir(ConfigDir* d, char drive, const char* path);
// A directory name with a file name joined by one '\' ("D:\TARVEL\TR-EDIT.EXE").
// −1 as config_dir_name, or when the result does not fit.
int config_file_in_dir(const ConfigDir& d, const char* file, char* out, int out_size);

// ---- The shell's start --------------------------------------------------------

// Finds the directory that holds TARMENU.EXE (the stored `programDir`, the
// current directory, then each PATH entry) and stores it in block->programDir.
// On failure writes "Нельзя найти TARMENU.EXE" to standard error and returns −1;
// the shell then ends with exit code 1 before touching the screen.
int locate_program_dir(ConfigBlock* block);

// ---- Storing the block into TARMENU.EXE ---------------------------------------

enum : int {
  STORE_OK = 0,
  STORE_CANNOT_OPEN = -1,   // "Нельзя открыть файл: " and the name
  STORE_READ_ERROR = -2,    // "Ошибка чтения!"
  STORE_CORRUPT = -3,       // "Испорченный файл TARMENU.EXE!"
  STORE_SEEK_ERROR = -4,    // "Физическая ошибка!"
  STORE_WRITE_ERROR = -5,   // "Ошибка записи!"
};
// Writes the 1044 bytes of block over the block inside TARMENU.EXE in
// block->programDir: a patched copy replaces the file, so a running TARMENU.EXE
// can be stored into and the original stays untouched on every failure. Only
// the program's own marker is looked for: a block with another one (the set-up
// template) finds no match and gives STORE_CORRUPT. Failures are injected
// through the DOS layer's hooks (lib/dos.h).
int store_block_in_program_file(const ConfigBlock* block);
// The same into the program file `name` (a DOS name): the installer carries an
// installed block into a newly built TARMENU.EXE this way.
int store_block_in_file(const char* name, const ConfigBlock* block);
// The block held in a program file's first `count` bytes: the CONFIG_SIZE
// bytes at the program's own marker, which lies wholly within the first
// CONFIG_FIND_LIMIT bytes as the store looks for it. 0, or -1 when there is none.
int config_block_in_bytes(const uint8_t* bytes, long count, ConfigBlock* block);
// The name store_block_in_program_file writes ("D:\TARVEL\TARMENU.EXE"); empty
// when the block's `programDir` cannot give one.
void store_file_name(const ConfigBlock* block, char* out, int out_size);
// The message of a store result, CP866 with marker bytes, as the set-up
// program's message box shows it: "\x01Нельзя открыть файл: \x02NAME!\x01" for
// STORE_CANNOT_OPEN (name from store_file_name), the plain text for the others,
// "" for STORE_OK.
void store_message(int result, const ConfigBlock* block, char* out, int out_size);
// The fixed text of a result (without the name for STORE_CANNOT_OPEN).
const char* store_text(int result);

// ---- Hand-over -----------------------------------------------------------------

// The part of the block a child is given: offset within the block and length.
enum ConfigPart { CONFIG_PART_ALL, CONFIG_PART_EDITOR, CONFIG_PART_ADDR };
enum : int {
  CONFIG_EDITOR_OFFSET = 208, CONFIG_EDITOR_SIZE = 811,  // colourSet … extKeyTable
  CONFIG_ADDR_OFFSET = 208, CONFIG_ADDR_SIZE = 14,       // colourSet, monoSet
};
int config_part_offset(ConfigPart part);
int config_part_size(ConfigPart part);

// Shell (and TR-ARCH for its own children): publishes a copy of block in the
// shared mapping and returns the live copy, or nullptr.
ConfigBlock* config_publish(const ConfigBlock* block);
// Appends " offset segment" (each right-aligned in six characters) for a part
// of the published block to a command tail. −1 when nothing is published or
// the tail does not fit in tail_size.
int config_append_address(ConfigPart part, char* tail, int tail_size);

// Child: copies its part from the address words once (the descriptor is closed
// afterwards) into the same offsets of *block. −1 and block untouched when the
// address is missing or not valid.
int config_receive(const char* offset_arg, const char* segment_arg, ConfigPart part, ConfigBlock* block);

// What each program has at start. arg_offset/arg_segment may be nullptr (no
// address). Each returns 0 when the block came from the address, −1 otherwise.
// TR-EDIT: the shipped block, its part replaced from the address.
int config_start_editor(const char* arg_offset, const char* arg_segment, ConfigBlock* block);
// TR-PRINT: a zero-filled block, replaced from the address.
int config_start_print(const char* arg_offset, const char* arg_segment, ConfigBlock* block);
// TR-ADDR: the shipped block, colour sets from the address.
int config_start_addr(const char* arg_offset, const char* arg_segment, ConfigBlock* block);
// TR-ARCH: the shipped block, replaced from the address.
int config_start_arch(const char* arg_offset, const char* arg_segment, ConfigBlock* block);

// TR-SETUP: the link back to the shell's memory.
struct SetupLink {
  int fd;       // −1 when started without a valid address
  long offset;
};
// The set-up program's block before the copy from the shell: the shipped
// values under the marker "12345678", which store_block_in_program_file refuses.
void config_setup_template(ConfigBlock* block);
// The block received from the address; the descriptor is kept (close-on-exec)
// for config_write_back. −1 (link->fd −1) without a valid address: the block
// then is the template, so it can never be stored over an installed TARMENU.EXE.
int config_start_setup(const char* arg_offset, const char* arg_segment, ConfigBlock* block, SetupLink* link);
// Writes the 1044 bytes back to the shell's memory; −1 when there is no link
// or the write fails or is short.
int config_write_back(const SetupLink* link, const ConfigBlock* block);
