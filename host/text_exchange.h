// Texts between the host and the package's drives, file by file: a file that
// cannot be converted whole is not written at all, and an existing file is
// replaced only when asked (and then through the durable replacement).
#pragma once
#include <string>
#include <vector>

#include "host/installation.h"

struct ImportRequest {
  std::vector<std::string> files;  // host paths
  std::string dosDir;              // "E:\", "E:\LETTERS"
  bool replace = false, approximate = false, fromCp866 = false;
};
struct ExportRequest {
  std::vector<std::string> names;  // DOS names, masks allowed; without a drive on E:
  std::string hostDir = ".";       // "-": standard output
  bool plain = false, replace = false;
};

// Each file listed with its DOS name, each failure said: 0 when all went in.
int import_texts(const ImportRequest& request);
// Each text listed with its host name: 0 when all came out.
int export_texts(const ExportRequest& request);
// The installation's texts directory exists (made when missing).
bool ensure_texts_directory(const Installation& in);
