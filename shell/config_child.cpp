#include "shell/config_child.h"

#include <cstdio>

#include "lib/process.h"

int config_run_child(const ConfigBlock* block, const char* name, const char* args, ConfigPart part) {
  char exe[16], file[CONFIG_PATH_SIZE + 20];
  std::snprintf(exe, sizeof exe, "%s.EXE", name);
  if (config_file_in_dir(block->programDir, exe, file, sizeof file) != 0) return 127;
  char tail[256];
  std::snprintf(tail, sizeof tail, "%s", args);
  // A block published again keeps its address, so the owner's live copy stays good.
  if (config_publish(block)) config_append_address(part, tail, sizeof tail);
  return proc_run(file, tail);
}
