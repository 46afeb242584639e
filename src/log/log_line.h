// What one line of the processor's log means, counted into the tables.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/console.h"
#include "log/log_period.h"
#include "stats/stats_store.h"

// Context that lives from line to line within one log file.
struct LogFileState {
  bool origin_known = false;  // the current node is the origin of the packet being tossed
  int16_t run_kind = 0;       // 0 not stated, 1 toss only, 2 scan only, 3 toss and scan
  int16_t local_node = -1;    // where "local/unk" was last found in the node table
  LogPeriodFilter* period = nullptr;  // the run's period, when one was selected
  bool period_left_out = false;       // the period left out a line of this file
};

// Counts one line; false when it counted nothing: of no known kind, or
// stopped at a test before counting (a blank line and a line left out by
// the period count as understood).
bool interpret_log_line(StatsStore& store, Console& console, LogFileState& state,
                        std::string_view line);
