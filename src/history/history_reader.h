// The history stage: finds the history files by pattern and merges every
// record of each into the tables.
#pragma once

#include <cstddef>
#include <string_view>

#include "run/run_state.h"

// Smallest block a file is read through: one longest line piece and its end.
constexpr size_t kHistoryBlockMinimum = 8192;

// Reads every file matching RunSettings.history_in, in the order the
// directory search gives them. No match ends the run.
void merge_history(RunState& run);

// Merges one file through `block` (at least kHistoryBlockMinimum bytes); a
// file that cannot be opened prints its line and is skipped.
void read_history_file(RunState& run, std::string_view path, char* block, size_t block_size);

