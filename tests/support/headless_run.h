// The in-process state and the exit trap shared by the tests' harness and the
// fuzz targets; free of the test framework, so a fuzz build links it alone.
#pragma once
#include <string>
#include <vector>

// Headless screen model cleared, cursor home, colour, no insert mode, default
// attributes, key script started and empty, fake clock at tick 0, printer
// port captured (ready).
void headless_reset();

// Runs main on `words` (words[0] the program's name) with the platform's exit
// trap set; returns main's result or the code given to platform_exit, and
// says in *exited (when given) whether it ended through platform_exit.
int run_behind_exit_trap(int (*main)(int argc, char** argv), const std::vector<std::string>& words,
                         bool* exited = nullptr);
