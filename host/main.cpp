/*
 * Hands the command line to tarvelMain and returns its exit status.
 */
#include "host/host_command.h"

int main(int argc, char** argv) { return tarvelMain(argc, argv); }
