// The areas stage: every echomail area the system carries, with its links,
// from the areas file. Areas without traffic become known here, and each
// area's link_count is the number of systems on its line less one.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "base/console.h"
#include "stats/stats_store.h"

// The line buffer the run takes before it reads its command line; the
// areas file is read through it.
constexpr size_t kLineBufferSize = 2048;

// What the stage came to.
struct AreasRead {
  bool loaded = false;  // at least one file matched, and every one was read
  int files = 0;        // files that matched
};

// Reads every file matching `areas_pattern` into the area table through
// `line_buffer` (kLineBufferSize bytes). Without a match, says so, naming
// `log_pattern` where the areas seen come from.
AreasRead load_areas(Console& console, StatsStore& stats, std::string_view areas_pattern,
                     std::string_view log_pattern, std::span<char> line_buffer);

// Adds the areas and links of one file to the area table. Ends the run
// when the table is still empty afterwards.
void read_areas_file(Console& console, StatsStore& stats, std::string_view path,
                     std::span<char> line_buffer);
