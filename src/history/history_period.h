// History over a chosen period. A block's address and area figures are
// totals over all of its days, so a block is merged whole or not at all: when
// every day it holds lies in the period. The reader notes each day record of
// a block as it comes, and decides once the block is complete.
#pragma once

#include <string_view>

#include "base/console.h"
#include "period/day_selection.h"

struct BlockDays {
  bool inside = false;   // a day of the block lies in the period
  bool outside = false;  // a day of the block lies outside it
};

// Notes the day of one day record (the whole line, kind 1).
void note_block_day(BlockDays& days, DaySelection& selection, Console& console,
                    std::string_view day_record);

// True when the block is to be merged. Without a period every block is; with
// one, a block without any day in it is passed over silently, and a block with
// days on both sides is passed over with a line naming its header's date and
// the file.
bool merge_block_in_period(const BlockDays& days, const DaySelection& selection,
                           Console& console, std::string_view header_date,
                           std::string_view shown_path);
