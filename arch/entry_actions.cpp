// F2 deletes the highlighted entry; F9 and F10 start TR-EDIT or TR-PRINT on
// its document, in the document's own directory.
#include <cstdio>
#include <cstring>

#include "arch/archive.h"
#include "lib/dos.h"
#include "lib/dos_durable.h"
#include "lib/forms.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/text.h"
#include "shell/config_child.h"

namespace {

void missingBox(const CatEntry& e) {
  char label[13];
  std::memcpy(label, e.label, sizeof e.label);
  label[12] = 0;  // a label without NUL is cut at its field
  // Marker bytes of a hostile label must not switch the box's attributes.
  for (char& c : label)
    if (c > 0 && c < 7) c = '?';
  char text[128];
  if (label[0] && label[0] != ' ')
    std::snprintf(text, sizeof text, "\x01%s\x02%s\x01!", "Файл каталогирован с дискеты с меткой: "_t, label);
  else
    std::snprintf(text, sizeof text, "%s", "Нет данного файла!"_t);
  msg_box(text);
}

// The directory for the change-directory call: without its trailing "\", but the root.
void changeDirName(const char* full, char* out, int size) {
  const char* last = std::strrchr(full, '\\');
  int n = static_cast<int>(last - (full + 2));
  if (n == 0) n = 1;
  if (n >= size) n = size - 1;
  std::memcpy(out, full + 2, static_cast<size_t>(n));
  out[n] = 0;
}

// The child in the document's directory; TR-ARCH's own is taken back afterwards.
void startChild(const CatEntry& e, const char* full, uint16_t key) {
  int savedDrive = dos_get_drive();
  char cwd[64] = "", savedDir[70];
  dos_get_cwd(0, cwd);
  std::snprintf(savedDir, sizeof savedDir, "\\%s", cwd);
  char dir[80];
  changeDirName(full, dir, sizeof dir);
  if (dos_set_drive(full[0] - 'A') != 0 || dos_chdir(dir) != 0) {
    dos_set_drive(savedDrive);
    dos_chdir(savedDir);
    missingBox(e);
    return;
  }
  char file[16], tail[64];
  // A name beginning with '-' would be read as "no input" or an option: the
  // current directory in front makes it a name.
  const char* name = std::strrchr(full, '\\') + 1;
  std::snprintf(file, sizeof file, "%s%s", name[0] == '-' ? ".\\" : "", name);
  bool edit = key == KEY_F9;
  if (edit)
    std::snprintf(tail, sizeof tail, "%s %s 1", file, file);
  else
    std::snprintf(tail, sizeof tail, "%s -", file);
  const char* program = edit ? "TR-EDIT" : "TR-PRINT";
  cur_set(12, 25);
  int code = config_run_child(&arch.block, program, tail, edit ? CONFIG_PART_EDITOR : CONFIG_PART_ALL);
  dos_set_drive(savedDrive);
  dos_chdir(savedDir);
  cur_shape(0);
  win_show(&scr);
  if (code == 127) {
    char exe[16], name[CONFIG_PATH_SIZE + 20] = "", text[160];
    std::snprintf(exe, sizeof exe, "%s.EXE", program);
    config_file_in_dir(arch.block.programDir, exe, name, sizeof name);
    std::snprintf(text, sizeof text, "%s%s", "Нельзя стартировать "_t, name);
    beep();
    msg_box(text);
  }
}

}  // namespace

void delete_entry() {
  long index = list_entry(arch.main);
  if (index == 0) {
    beep();
    return;
  }
  beep();
  if (!ask_yes_no("\x01Стереть помеченный документ? [ \x02Д\x01 / \x02Н\x01 ]: "_t)) return;
  busy_box("Удаление..."_t);
  if (cat_delete(&arch.catalogue, index) != 0) arch_disk_full();
  pop_hide();
  arch.main.page = 1;
  arch.main.row = 3;
  list_show(&arch.main, helpMain);
}

void run_entry(ListView* v, uint16_t key) {
  CatEntry e;
  long index = list_entry(*v);
  if (index == 0 || !cat_read(v->cat, index, &e)) {
    beep();
    return;
  }
  char full[dosHostPathSize];
  int h = entry_full_name(e, full, sizeof full) == 0 ? dos_open(full, DOS_READ) : -1;
  if (h < 0) {
    missingBox(e);
    return;
  }
  dos_close(h);
  startChild(e, full, key);
}
