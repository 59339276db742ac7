// The shipped values and the block inside the program image.
#include <cstring>

#include "shell/config_block.h"

extern "C" const ConfigBlock tarvel_config_image;

namespace {

consteval ConfigBlock make_block(bool with_marker) {
  ConfigBlock b{};
  if (with_marker) {
    // Spelt as single characters, so no second copy of the marker exists as a literal.
    const char m[CONFIG_MARKER_SIZE] = {'I', 'n', 'T', 'r', 'L', 'a', 'C', 'e'};
    for (int i = 0; i < CONFIG_MARKER_SIZE; ++i) b.marker[i] = m[i];
  }
  b.programDir.drive = 'D';
  const char tarvel[] = "\\TARVEL";
  for (int i = 0; tarvel[i]; ++i) b.programDir.path[i] = tarvel[i];
  b.textDir.drive = 'E';
  b.textDir.path[0] = '\\';
  b.arrayDir = b.programDir;
  b.documentFlag = 0;

  const uint8_t colour[CONFIG_COLOUR_SET_SIZE] = {0x1F, 0x71, 0x29, 0x1C, 0x2C, 0x4A, 0x05};
  const uint8_t mono[CONFIG_COLOUR_SET_SIZE] = {0x07, 0x0F, 0x70, 0x09, 0x07, 0x0F, 0x00};
  for (int i = 0; i < CONFIG_COLOUR_SET_SIZE; ++i) {
    b.colourSet[i] = colour[i];
    b.monoSet[i] = mono[i];
  }

  const int params[CONFIG_DOC_PARAM_COUNT] = {71, 0, 1, 1, 68, 5, 1, 1, -1, -1, -1, '#', 1, 1};
  for (int i = 0; i < CONFIG_DOC_PARAM_COUNT; ++i) {
    b.docParams[2 * i] = static_cast<uint8_t>(params[i] & 0xFF);
    b.docParams[2 * i + 1] = static_cast<uint8_t>((params[i] >> 8) & 0xFF);
  }

  const char title[] = "-  #  -";
  for (int i = 0; title[i]; ++i) b.numberedTitleLine[i] = title[i];

  b.editorFlags = EDITOR_KEY_CLICK;

  for (int c = 0x20; c <= 0xFF; ++c) b.charKeyTable[c] = KEY_PRINTABLE;
  const uint8_t chars[][2] = {
      {0x03, 0x31}, {0x04, 0x34}, {0x08, 0x1F}, {0x09, 0x05}, {0x0A, 0x23}, {0x0D, 0x13},
      {0x0E, 0x2C}, {0x0F, 0x32}, {0x10, 0x35}, {0x13, 0x2D}, {0x14, 0x2A}, {0x15, 0x28},
      {0x17, 0x29}, {0x1A, 0x2E}, {0x1B, 0x64}, {0x7F, 0x20},
  };
  for (const auto& e : chars) b.charKeyTable[e[0]] = e[1];

  const uint8_t ext[][2] = {
      {0x0F, 0x25}, {0x3B, 0x5A}, {0x3C, 0x24}, {0x3D, 0x21}, {0x3E, 0x22}, {0x3F, 0x33},
      {0x40, 0x2B}, {0x41, 0x0C}, {0x42, 0x0D}, {0x43, 0x0E}, {0x44, 0x0F}, {0x47, 0x10},
      {0x48, 0x03}, {0x49, 0x08}, {0x4A, 0x66}, {0x4B, 0x01}, {0x4D, 0x04}, {0x4E, 0x65},
      {0x4F, 0x11}, {0x50, 0x02}, {0x51, 0x09}, {0x52, 0x12}, {0x53, 0x1E}, {0x54, 0x14},
      {0x55, 0x15}, {0x56, 0x16}, {0x57, 0x18}, {0x58, 0x1A}, {0x59, 0x19}, {0x5A, 0x17},
      {0x5B, 0x1B}, {0x5E, 0x5B}, {0x5F, 0x5C}, {0x60, 0x5D}, {0x61, 0x5E}, {0x62, 0x5F},
      {0x68, 0x2F}, {0x69, 0x30}, {0x70, 0x36}, {0x71, 0x37}, {0x73, 0x07}, {0x74, 0x06},
      {0x75, 0x0B}, {0x77, 0x0A}, {0x82, 0x67},
  };
  for (const auto& e : ext) b.extKeyTable[e[0]] = e[1];

  b.printParams.printOffset = 0;
  b.printParams.printManner = PRINT_MANNER_NORMAL;
  b.printParams.printSwitches = PRINT_SINGLE_SHEETS | PRINT_CONTENTS;
  b.printParams.contentsDepth = 4;
  const uint8_t first[6] = {0, 1, 0, 0, 0, 0};
  const uint8_t next[6] = {0, 1, 2, 2, 2, 2};
  for (int i = 0; i < 6; ++i) {
    b.printParams.firstLineStyle[i] = first[i];
    b.printParams.nextLineStyle[i] = next[i];
  }
  return b;
}

// The factory values without the marker: the marker's only copy is the image.
constexpr ConfigBlock kFactory = make_block(false);

// The image's address hidden from the optimiser, so no read of the marker is
// folded into an immediate that would put a second copy into the code.
const ConfigBlock* image_address() {
  const ConfigBlock* p = &tarvel_config_image;
  asm("" : "+r"(p));
  return p;
}

}  // namespace

// The block in the program image. In TARMENU.EXE the linker places this section
// at the front of the file (shell/tarmenu_block.ld), where the set-up program
// finds it by the marker and overwrites it.
extern "C" {
[[gnu::used, gnu::retain, gnu::section(".tarvel_config")]]
constinit const ConfigBlock tarvel_config_image = make_block(true);
}

const ConfigBlock& config_image() { return *image_address(); }

void config_shipped(ConfigBlock* out) {
  *out = kFactory;
  std::memcpy(out->marker, image_address()->marker, CONFIG_MARKER_SIZE);
}

const ConfigBlock& shipped_config() {
  static ConfigBlock shipped = [] {
    ConfigBlock b;
    config_shipped(&b);
    return b;
  }();
  return shipped;
}

bool config_has_marker(const ConfigBlock& b) {
  return std::memcmp(b.marker, image_address()->marker, CONFIG_MARKER_SIZE) == 0;
}
