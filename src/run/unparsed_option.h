// --unparsed FILE: where the log lines that counted nothing are listed.
#pragma once

#include <string_view>

#include "run/run_state.h"

// The ordinary parse's hook: takes the file name (an empty one ends the run).
void apply_unparsed(RunState& run, std::string_view value);
