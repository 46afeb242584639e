// The log stage: finds the log files by pattern, reads them line by line
// with progress on the console, and hands every line to the interpreter.
#pragma once

#include <cstdint>
#include <string_view>

#include "run/run_state.h"

void read_logs(RunState& run);

// Reads one file; `size` is what the directory search gave for it.
void read_log_file(RunState& run, std::string_view path, int64_t size, char* block,
                   size_t block_size);
