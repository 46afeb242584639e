// Merging one line of a history file into the statistics tables. Every
// record adds its numbers to the entry of its key, creating the entry when
// it is new.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/console.h"
#include "stats/stats_store.h"

constexpr size_t kHistoryKeyLength = 255;  // longer keys and tags are cut
constexpr int kHistoryDayMapSize = 370;

// What the reader knows of the block being read: entry k of the day map
// holds the DateTable index of the block's k-th day record, -1 for none.
struct HistoryBlockState {
  int16_t day_map[kHistoryDayMapSize];
  int16_t day_count = 0;
};

// Forgets the days of the previous block (top of a file, header record).
void history_block_start(HistoryBlockState& block);

// Merges one line (without its line feed). The first character alone
// decides the kind: 0 header, 1 day, 2 address, 3 area; any other line,
// an empty one included, is passed over.
void merge_history_line(StatsStore& store, Console& console, HistoryBlockState& block,
                        std::string_view line);
