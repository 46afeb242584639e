// The long options that set how many threads parse a log: --threads N and
// --chunk-size BYTES.
#pragma once

#include <string_view>

#include "base/console.h"
#include "run/long_options.h"

struct RunState;

// Before the banner: refuse a value that is no count (status 2).
void early_threads(Console& console, EarlyOptions& early, std::string_view value);
void early_chunk_size(Console& console, EarlyOptions& early, std::string_view value);

void apply_threads(RunState& run, std::string_view value);
void apply_chunk_size(RunState& run, std::string_view value);
