// The blocks a run appends to the history file: one for each stretch of
// its reading (day_ledger.h), mostly one per day. A block is an empty
// line, the header record, then one record per day (each followed by the
// record of its hours: 4,<day key>, 24 counts of inbound echomail by hour
// of the day, then 24 counts of runs), per address and per area, each
// table's in table order, and, in the run's last block, one
// position record per log counted. The header's fifth field is the number
// of records that follow it, by which a reader tells a block cut short
// from a whole one; a run of several blocks names each block's place among
// them in a sixth, "K/N", by which a reader tells whether the run's blocks
// are all there.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "log/log_position.h"
#include "stats/day_ledger.h"
#include "stats/stats_store.h"

// The program name every block header carries, whatever the message sender.
inline constexpr const char* kHistoryProgramName = "CAIRNLog v1.0";

// The header's date: the local date of writing, "YYYY-MM-DD".
std::string history_date(const std::tm& local_time);

// The empty line and the header record of a block with `records` records,
// the `place`-th (from 1) of a run's `places` blocks.
void put_block_header(std::string& out, std::string_view date, uint64_t records, uint64_t place,
                      uint64_t places);

// The records of a stretch of the reading: its days (each key as the
// reports show it, each followed, `with_hours`, by the record of its hours
// when the stretch knew all of them), then its addresses and its areas,
// each area with one daily column per day of the stretch. Returns how many
// were put.
uint64_t put_stretch_records(std::string& out, const StatsStore& store,
                             const ClosedStretch& stretch, bool with_hours);

// The position records of the logs a run counted, each with its hour
// `with_hours`; returns how many.
uint64_t put_position_records(std::string& out, std::span<const LogPosition> positions,
                              bool with_hours);
