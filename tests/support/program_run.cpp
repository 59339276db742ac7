#include "tests/support/program_run.h"

#include <csetjmp>

#include "lib/platform.h"
#include "tests/support/harness.h"

namespace {
// Outside the frame that longjmp returns to, so nothing there changes after setjmp.
struct Arguments {
  std::vector<std::string> words;
  std::vector<char*> argv;
};
Arguments arguments;
std::jmp_buf trap;
}  // namespace

ProgramRun run_program(ProgramMain main, const std::vector<std::string>& args, const std::string& script,
                       const std::string& program) {
  if (!script.empty()) keys(script);
  arguments.words = {program};
  arguments.words.insert(arguments.words.end(), args.begin(), args.end());
  arguments.argv.clear();
  for (std::string& w : arguments.words) arguments.argv.push_back(w.data());
  arguments.argv.push_back(nullptr);
  platform_exit_trap = &trap;
  if (setjmp(trap)) {
    platform_exit_trap = nullptr;
    return {platform_exit_code, true, screen_text()};
  }
  int code = main(static_cast<int>(arguments.words.size()), arguments.argv.data());
  platform_exit_trap = nullptr;
  return {code, false, screen_text()};
}
