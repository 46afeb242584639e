// The command line: switches, the log file argument and the help words.
#pragma once

#include <span>
#include <string_view>

#include "run/run_state.h"

// Walks the arguments (argv[0], the program's name, is skipped) and sets the
// run settings; may end the program with the usage or help text or an error.
void parse_command_line(RunState& run, int argc, const char* const* argv);

// Prints the short usage text (kind 1) or the help text (kind 2) and ends
// the process with `status`.
[[noreturn]] void show_usage(Console& console, int kind, int status);

// --help: the help text, then "Long options:" and a line for each long
// option; ends the process with status 0.
[[noreturn]] void show_long_help(Console& console);

// The 1-based position of the first word of `words` of the same length as
// `word` and equal to it without regard to ASCII case; -1 when none is.
int find_keyword(std::string_view word, std::span<const std::string_view> words);
