// TR-PRINT's private work files ("CONTENS.$$$", "INDEX.$$$"): made in the
// current directory without following a link, owner-only, locked against a
// second TR-PRINT in the same directory, and deleted on every way out.
#pragma once

struct PrintWorkFile {
  int handle;  // −1 when not open
  int work;    // its entry in the work-file registry
};

// 0, or a negative DOS error (DOS_ELOCKED when another program holds it).
int workFileCreate(PrintWorkFile* f, const char* name);
// Closes and deletes it; nothing when not open.
void workFileDelete(PrintWorkFile* f);
bool workFileOpen(const PrintWorkFile& f);
// Exactly count bytes at offset: 0 or a negative value.
int workFileRead(const PrintWorkFile& f, long offset, void* buffer, int count);
int workFileWrite(const PrintWorkFile& f, long offset, const void* buffer, int count);
