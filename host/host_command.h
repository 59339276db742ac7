// The `tarvel` command: starts the installed menu, brings host texts into the
// package and takes them out again.
#pragma once

// 0 when everything asked was done, 1 when a file could not be, 2 for a wrong
// command line. Starting the menu returns only when it cannot be started.
int tarvelMain(int argc, char** argv);
// The two parts of the command a test runs alone (argv without "import"/"export").
int tarvelImport(int argc, char** argv);
int tarvelExport(int argc, char** argv);
