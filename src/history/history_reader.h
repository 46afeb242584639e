// The history read stage of -i: finds the history files by pattern and
// merges every record of each into the tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/console.h"
#include "period/day_selection.h"
#include "stats/stats_store.h"

// Smallest block a file is read through: one longest line piece and its end.
constexpr size_t kHistoryBlockMinimum = 8192;

// What the reading came to.
struct HistoryMerge {
  int files_read = 0;        // files opened and read to their end
  uint64_t blocks_merged = 0;
  uint64_t blocks_passed_over = 0;  // incomplete, or not wholly inside the period
};

// Reads every file matching `pattern`, in the order the directory search
// gives them, into `stats`; with `period` active, only the blocks whose
// days all lie in it. No match ends the run.
HistoryMerge merge_history(Console& console, StatsStore& stats, DaySelection& period,
                           std::string_view pattern);

// Merges one file through `block` (at least kHistoryBlockMinimum bytes); a
// file that cannot be opened prints its line and is skipped.
HistoryMerge read_history_file(Console& console, StatsStore& stats, DaySelection& period,
                               std::string_view path, char* block, size_t block_size);
