// The block a run appends to the history file: an empty line, the header
// record, then one record per day, per address and per area, in table order.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "stats/stats_store.h"

// The program name every block header carries, whatever the message sender.
inline constexpr const char* kHistoryProgramName = "CAIRNLog v1.0";

// The whole block as text with line feeds; `local_time` gives the header
// date.
std::string build_history_block(const StatsStore& store, const std::tm& local_time);
