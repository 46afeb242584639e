// The blocks of a store as a run makes them of a history block it takes
// whole: every record of the tables, each area with its messages of every
// day, kept as the run keeps them until the commit.
#pragma once

#include <ctime>
#include <span>
#include <string>

#include "history/history_writer.h"
#include "stats/daily_counts.h"
#include "stats/day_ledger.h"
#include "stats/tables.h"

inline PendingBlocks whole_blocks(Console& console, StatsStore& stats, const std::tm& when,
                                  std::span<const LogPosition> positions = {}) {
  settle_dupe_lists(stats);
  DayLedger ledger;
  DayBlocks blocks;
  blocks.console = &console;
  ledger.sink = day_blocks_sink(blocks);
  stats.ledger = &ledger;
  ledger_begin_whole(stats);
  for (int i = 0; i < stats.dates.count(); ++i) {
    stats.dates.current = i;
    ledger_day(stats);
  }
  for (int i = 0; i < stats.nodes.count(); ++i) {
    ledger_node(stats, i);
    for (const DupeEntry& entry : stats.nodes.at(i).dupe_list)
      ledger_dupe(stats, i, entry.tag, entry.count);
  }
  for (int i = 0; i < stats.areas.count(); ++i) {
    ledger_area(stats, i);
    for (int k = 0; k < stats.dates.count(); ++k)
      ledger_column(stats, i, k, area_day_count(stats, stats.areas.at(i), static_cast<uint32_t>(k)));
  }
  ledger_end_whole(stats);
  stats.ledger = nullptr;
  return build_history_blocks(console, std::move(blocks), when, positions);
}

// The text the commit of `pending` appends.
inline std::string appended_text(const PendingBlocks& pending) {
  std::string text;
  for_each_appended_piece(pending, [&](std::string_view piece) {
    text.append(piece);
    return true;
  });
  return text;
}
