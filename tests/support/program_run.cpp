/*
 * Queues the keys before main starts and reads the screen after it ended, by return or by exit;
 * nothing is reset here, so earlier state carries over.
 */
#include "tests/support/program_run.h"

#include "tests/support/harness.h"
#include "tests/support/headless_run.h"

ProgramRun run_program(ProgramMain main, const std::vector<std::string>& args, const std::string& script,
                       const std::string& program) {
  if (!script.empty()) keys(script);
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  bool exited = false;
  int code = run_behind_exit_trap(main, words, &exited);
  return {code, exited, screen_text()};
}
