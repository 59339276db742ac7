// Hands the command line to addrMain, whose result becomes the exit code.
int addrMain(int argc, char** argv);
int main(int argc, char** argv) { return addrMain(argc, argv); }
