// Running the programs' logic in process for the fuzz targets: one sandbox
// drive, a headless screen, a key stream from fuzz bytes, and the programs'
// mains behind the tests' exit trap (tests/support/headless_run.h). The only
// file here that knows how a program is entered and left.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ConfigBlock;

// Fresh state for one input: headless screen model, empty key script, fake
// clock at 0, captured printer, and drive C an empty sandbox directory that is
// the working and current directory. Returns the sandbox's host path.
const std::string& fuzz_reset();
void fuzz_put(const std::string& name, const std::string& bytes);

// Keys are typed as a user types them, one every keyGap ticks of the fake
// clock, so a message that drops the keys typed ahead of it drops none of
// these, and a print run sees them arrive while it prints.
inline constexpr uint32_t keyGap = 20;
// Queues keys decoded from fuzz bytes: 0x00–0x1F the editing keys, 0x7F with
// the next byte one of the other function and control keys, any other byte
// the character key of that byte. Returns the bytes used.
std::size_t fuzz_push_keys(const uint8_t* data, std::size_t size);
// Queues keys by name ("Esc F2"), and text typed key by key (CP866 bytes).
void fuzz_push_named(const char* names);
void fuzz_push_text(const std::string& cp866);

// The last two command-line words that hand a program the block (its part
// of it): the block is published, the words name its address.
std::vector<std::string> fuzz_handover(const ConfigBlock& block, int part);

// A program's main on its arguments (the program name is added); returns the
// exit code, also when the program ended through its exit routine.
int fuzz_run_editor(const std::vector<std::string>& args);
int fuzz_run_print(const std::vector<std::string>& args);
// The editor opened up to its first screen (0, or the exit code of a bad
// start), and its end without saving; both behind the exit trap.
int fuzz_open_editor(const std::vector<std::string>& args);
int fuzz_finish_editor();
