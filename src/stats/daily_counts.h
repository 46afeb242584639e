// The messages tossed into each area day by day: what an area's busiest
// and quietest day are worked out from, over every day of the tables
// (day_counts.h says how they are kept).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stats/day_counts.h"
#include "stats/stats_store.h"

// Files the messages of the day `area` (a record of the tables `daily`
// belongs to) last counted into, when it had any; the area then counts
// into no day.
void file_area_day(DailyCounts& daily, AreaStats& area);
inline void file_area_day(StatsStore& store, AreaStats& area) { file_area_day(store.daily, area); }
// Counts `in` messages into `area` on the day `day` (a DateStats::id).
inline void count_area_day(DailyCounts& daily, AreaStats& area, uint32_t day, uint32_t in) {
  if (area.count_day != day) {
    file_area_day(daily, area);
    area.count_day = day;
  }
  area.day_in += in;
}
inline void count_area_day(StatsStore& store, AreaStats& area, uint32_t day, uint32_t in) {
  count_area_day(store.daily, area, day, in);
}

// The messages tossed into `area` on the day `day`, and on every day it
// had traffic, ordered by day (each day once).
uint32_t area_day_count(const StatsStore& store, const AreaStats& area, uint32_t day);
void area_day_counts(const DailyCounts& daily, const AreaStats& area, std::vector<DayCount>& out);
inline void area_day_counts(const StatsStore& store, const AreaStats& area,
                            std::vector<DayCount>& out) {
  area_day_counts(store.daily, area, out);
}

// A number in bytes of 7 bits, the lowest first, each but the last with
// its high bit set; and the number so written at `p`, `p` moved past it.
void put_varint(std::vector<uint8_t>& out, uint32_t value);
uint32_t take_varint(const uint8_t*& p);

// The memory the lists take.
size_t daily_counts_bytes(const DailyCounts& daily);

// Orders the list by day, each day once with its counts summed.
void order_filed_days(AreaDays& days);

// Files `count` messages of `day` in the list.
void file_day_count(AreaDays& days, uint32_t day, uint32_t count);

// Every filed day of the list, in the order filed, with `extra` (a day not
// filed yet, unless its day is kNoDay) last, each day summed and the
// result ordered by day into `out`.
void summed_day_counts(const AreaDays& days, DayCount extra, std::vector<DayCount>& out);
