// Parses the input as a command line: arguments separated by NUL bytes.
// Many command lines end the run (help, usage, a pattern that matches
// nothing); the console's end_run hook throws out of the parser instead of
// ending the process.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input_file.h"
#include "run/command_line.h"
#include "run/run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"cairnlog"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  RunState run;
  std::string console;
  run.console.capture = &console;
  run.console.end_run = fuzz_end_run;
  try {
    parse_command_line(run, static_cast<int>(argv.size()), argv.data());
  } catch (const FuzzRunEnded&) {
  }
  return 0;
}
