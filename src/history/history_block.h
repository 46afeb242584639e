// The block a run appends to the history file: an empty line, the header
// record, then one record per day, per address and per area, in table order,
// then one position record per log counted. The header's fifth field is the
// number of records that follow it, by which a reader tells a block cut
// short from a whole one.
#pragma once

#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "log/log_position.h"
#include "stats/stats_store.h"

// The program name every block header carries, whatever the message sender.
inline constexpr const char* kHistoryProgramName = "CAIRNLog v1.0";

// The whole block as text with line feeds; `local_time` gives the header
// date.
std::string build_history_block(const StatsStore& store, const std::tm& local_time,
                                std::span<const LogPosition> positions = {});
