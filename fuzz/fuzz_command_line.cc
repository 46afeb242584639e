// Reads the input as a command line: arguments separated by NUL bytes.
// Many command lines end the run (help, usage, a pattern that matches
// nothing); the console's end_run hook throws out of the telling instead of
// ending the process.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input_file.h"
#include "run/command_line.h"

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
  CommandLine line = read_command_line(static_cast<int>(argv.size()), argv.data(), 0);
  std::string text;
  Console console = fuzz_console(text);
  try {
    decide_before_banner(console, line);
    if (std::optional<std::string> unmatched = tell_command_line(console, line))
      end_on_unmatched_pattern(console, *unmatched);
  } catch (const FuzzRunEnded&) {
  }
  return 0;
}
