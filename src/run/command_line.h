// The command line: switches, the log file argument and the help words.
#pragma once

#include "run/run_state.h"

// Walks the arguments (argv[0], the program's name, is skipped) and sets the
// run settings; may end the program with the usage or help text or an error.
void parse_command_line(RunState& run, int argc, const char* const* argv);
