// The messages tossed into each area by day: the rows of
// StatsStore::daily_in, made when their day first counts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stats/stats_store.h"

// Makes row `slot` of the daily counts (all zero).
uint32_t* add_daily_row(StatsStore& store, int slot);

// The messages tossed into `area` (a record of `store`) on the day of
// `slot` (below kDailySlots), and the counter itself.
inline uint32_t area_daily_in(const StatsStore& store, const AreaStats& area, int slot) {
  size_t k = static_cast<size_t>(slot);
  return k < store.daily_in.size() && store.daily_in[k] ? store.daily_in[k][area.number] : 0;
}
inline uint32_t& area_daily_in_slot(StatsStore& store, const AreaStats& area, int slot) {
  size_t k = static_cast<size_t>(slot);
  uint32_t* row = k < store.daily_in.size() ? store.daily_in[k].get() : nullptr;
  if (!row) row = add_daily_row(store, slot);
  return row[area.number];
}
