// The log stage: finds the log files by pattern, reads them line by line
// with progress on the console, and hands every line to the interpreter.
#pragma once

#include <cstdint>
#include <string_view>

#include "log/parallel_counts.h"
#include "run/run_state.h"

void read_logs(RunState& run);

// Reads one file; `size` is what the directory search gave for it.
// `counts` is told how it was read (parallel_counts.h).
void read_log_file(RunState& run, std::string_view path, int64_t size, char* block,
                   size_t block_size, ParallelCounts& counts);
void read_log_file(RunState& run, std::string_view path, int64_t size, char* block,
                   size_t block_size);
