// A user's own installation of the package on a Linux machine, as the set-up
// script lays it out: under TARVEL_HOME (default ~/tarvel) drive D holds the
// programs in \TARVEL, drive E the texts, drive C is the home directory, and
// the printer port is the file LPT1.PRN unless TARVEL_LPT1 says otherwise.
// The programs are copies (the set-up program rewrites TARMENU.EXE), taken
// from the package's shared directory and brought up to date at every start,
// each user's stored configuration block carried into a new TARMENU.EXE.
#pragma once
#include <string>

struct Installation {
  std::string home;      // TARVEL_HOME, absolute
  std::string programs;  // home/D/TARVEL
  std::string texts;     // home/E
  std::string source;    // where the package keeps its programs; "" when none found
};

// The installation of this user and the package's programs: TARVEL_HOME (a
// relative one taken from the working directory) or ~/tarvel; the programs
// beside this command or in ../lib/tarvel from it.
int installation_find(Installation* in);
// Creates the installation where there is none and brings its programs up to
// date: 0, or −1 after a message on standard error. *created tells whether it
// was made now.
int installation_lay_out(const Installation& in, bool* created);
// The drive map and printer port every program reads, unless already set.
void installation_environment(const Installation& in);
// Starts the menu in the texts directory, in place of this process: returns
// only on failure, with −1 after a message.
int installation_start_menu(const Installation& in);
