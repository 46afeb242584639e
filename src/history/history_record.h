// Merging one line of a history file into the statistics tables. Every
// record adds its numbers to the entry of its key, creating the entry when
// it is new.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "stats/stats_store.h"

constexpr size_t kHistoryKeyLength = 255;  // longer keys and tags are cut

// What the reader knows of the block being read: entry k of the day map
// holds the day (DateStats::id) of the block's k-th day record.
struct HistoryBlockState {
  std::vector<uint32_t> day_map;
  std::vector<uint8_t> hours_read;  // by entry of the day map: its hours record came
};

// Forgets the days of the previous block (top of a file, header record).
void history_block_start(HistoryBlockState& block);

// Merges one line (without its line feed). The first character alone
// decides the kind: 0 header, 1 day, 2 address, 3 area, 4 a day's hours;
// any other line, an empty one included, is passed over. A day record
// leaves the day's hours not known until its hours record follows in the
// block (the first for that day record; any other is passed over).
void merge_history_line(StatsStore& store, Console& console, HistoryBlockState& block,
                        std::string_view line);
