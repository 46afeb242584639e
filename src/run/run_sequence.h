// The run from start to exit: the stages in their fixed order.
#pragma once

#include "run/run_state.h"

// Runs the whole program on the command line; returns the exit status.
int run_program(RunState& run, int argc, const char* const* argv);
