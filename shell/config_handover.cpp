// The block between the programs: the shell publishes it, each child copies
// its part once at start, the set-up program writes its copy back.
#include <cstring>

#include "lib/handover.h"
#include "shell/config_block.h"

int config_part_offset(ConfigPart part) {
  switch (part) {
    case CONFIG_PART_EDITOR: return CONFIG_EDITOR_OFFSET;
    case CONFIG_PART_ADDR: return CONFIG_ADDR_OFFSET;
    case CONFIG_PART_ALL: break;
  }
  return 0;
}

int config_part_size(ConfigPart part) {
  switch (part) {
    case CONFIG_PART_EDITOR: return CONFIG_EDITOR_SIZE;
    case CONFIG_PART_ADDR: return CONFIG_ADDR_SIZE;
    case CONFIG_PART_ALL: break;
  }
  return CONFIG_SIZE;
}

ConfigBlock* config_publish(const ConfigBlock* block) {
  return reinterpret_cast<ConfigBlock*>(handover_publish(block, CONFIG_SIZE));
}

int config_append_address(ConfigPart part, char* tail, int tail_size) {
  if (handover_fd() < 0) return -1;
  char address[16];
  handover_tail(config_part_offset(part), address);
  int have = static_cast<int>(strnlen(tail, tail_size));
  int add = static_cast<int>(std::strlen(address));
  if (have + add + 1 > tail_size) return -1;
  std::memcpy(tail + have, address, add + 1);
  return 0;
}

int config_receive(const char* offset_arg, const char* segment_arg, ConfigPart part, ConfigBlock* block) {
  if (offset_arg == nullptr || segment_arg == nullptr) return -1;
  uint8_t* dest = reinterpret_cast<uint8_t*>(block) + config_part_offset(part);
  return handover_read(offset_arg, segment_arg, dest, config_part_size(part)) == 0 ? 0 : -1;
}

// Without a valid address the editor needs the shipped key tables (with empty
// ones it could not even be left); the address program and the archive take
// the shipped block as well.
int config_start_editor(const char* arg_offset, const char* arg_segment, ConfigBlock* block) {
  config_shipped(block);
  return config_receive(arg_offset, arg_segment, CONFIG_PART_EDITOR, block);
}

int config_start_print(const char* arg_offset, const char* arg_segment, ConfigBlock* block) {
  std::memset(block, 0, sizeof *block);
  return config_receive(arg_offset, arg_segment, CONFIG_PART_ALL, block);
}

int config_start_addr(const char* arg_offset, const char* arg_segment, ConfigBlock* block) {
  config_shipped(block);
  return config_receive(arg_offset, arg_segment, CONFIG_PART_ADDR, block);
}

int config_start_arch(const char* arg_offset, const char* arg_segment, ConfigBlock* block) {
  config_shipped(block);
  return config_receive(arg_offset, arg_segment, CONFIG_PART_ALL, block);
}

void config_setup_template(ConfigBlock* block) {
  config_shipped(block);
  std::memcpy(block->marker, "12345678", CONFIG_MARKER_SIZE);
}

int config_start_setup(const char* arg_offset, const char* arg_segment, ConfigBlock* block, SetupLink* link) {
  // Without the shell's block the template stays, and its marker is one the
  // store never looks for: factory values never reach an installed TARMENU.EXE.
  config_setup_template(block);
  link->fd = -1;
  link->offset = 0;
  if (arg_offset == nullptr || arg_segment == nullptr) return -1;
  long offset = 0;
  ConfigBlock received;
  int fd = handover_read_keep(arg_offset, arg_segment, &received, CONFIG_SIZE, &offset);
  if (fd < 0) return -1;
  *block = received;
  link->fd = fd;
  link->offset = offset;
  return 0;
}

int config_write_back(const SetupLink* link, const ConfigBlock* block) {
  if (link == nullptr || link->fd < 0) return -1;
  return handover_write_back(link->fd, link->offset, block, CONFIG_SIZE) == 0 ? 0 : -1;
}
