// Any program's main run in process: its arguments, a key script, and what
// came out (the exit code and the screen); the files are the sandbox's.
//
//   harness_reset();
//   std::string dir = sandbox_drives();
//   ProgramRun r = run_program(editorMain, {"A.TXT", "A.TXT", "0"}, "\"Текст\" F2 Enter");
//   EXPECT_EQ(r.code, 0);
//   EXPECT_EQ(read_file(dir + "/A.TXT"), ...);
#pragma once
#include <string>
#include <vector>

struct ProgramRun {
  int code;            // returned by main, or given to platform_exit
  bool exited;         // it ended through platform_exit (its common exit routine)
  std::string screen;  // the screen as the user saw it last (screen_text)
};

using ProgramMain = int (*)(int argc, char** argv);

// Queues the script (key names as keys() reads them; empty for none), runs
// main on argv[0] `program` and `args` with the platform's exit trap set, and
// returns whichever way it ended.
ProgramRun run_program(ProgramMain main, const std::vector<std::string>& args, const std::string& script = "",
                       const std::string& program = "PROGRAM.EXE");
