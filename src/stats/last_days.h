// The last day each address sent a packet and each area had traffic, over
// everything a store was filled with: whatever order the logs and history
// blocks come in, the latest day in the order the days are reported in.
// The records stay as they are; the days are kept beside them, each a day
// of the store by its number in order of creation (DateStats::id), while
// the store is filled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "stats/day_counts.h"

// A day key as the days are ordered: normalised to year-month-day form and
// folded to upper case, padded with zero bytes, so that byte order is day
// order.
using DayOrderKey = std::array<char, 11>;

struct LastDays {
  std::vector<uint32_t> node_packet;   // by the node's place in its table; kNoDay for none
  std::vector<uint32_t> area_traffic;  // by the area's number (AreaStats::number); kNoDay for none
  std::vector<DayOrderKey> order;      // by day number: each day's order key, once compared
};

struct StatsStore;

// The order key of a day key (`normalised`: in year-month-day form already).
DayOrderKey day_order_key(const char* key, bool normalised);

// The order key of the day numbered `day` of `tables` (the run's, or a
// part's of a log: whose day table is in order of creation).
template <typename Tables>
const DayOrderKey& order_key(const Tables& tables, LastDays& last, uint32_t day) {
  if (day >= last.order.size()) {
    size_t from = last.order.size();
    last.order.resize(static_cast<size_t>(day) + 1);
    for (size_t id = from; id < last.order.size(); ++id) {
      const auto& record = tables.dates.at(static_cast<int>(id));
      last.order[id] = day_order_key(record.date, record.key_normalised);
    }
  }
  return last.order[day];
}

// Makes `day` the last day at `at` of `days` when it comes after the one
// there (or there is none).
template <typename Tables>
void note_later_day(const Tables& tables, LastDays& last, std::vector<uint32_t>& days, size_t at,
                    uint32_t day) {
  if (at >= days.size()) days.resize(at + 1, kNoDay);
  uint32_t& held = days[at];
  if (held == day) return;
  if (held != kNoDay) {
    // Copies: the second lookup may make room for the first day's key.
    const DayOrderKey now = order_key(tables, last, day);
    const DayOrderKey before = order_key(tables, last, held);
    if (std::memcmp(now.data(), before.data(), now.size()) <= 0) return;
  }
  held = day;
}

// The calls of the reading: a packet from the node at place `node`, and
// inbound, sent or duplicate messages of an area, on the day numbered `day`.
void note_node_packet(StatsStore& store, int32_t node, uint32_t day);
void note_area_traffic(StatsStore& store, int32_t area_number, uint32_t day);

// The last day of a node and of an area; kNoDay for none.
uint32_t node_packet_day(const LastDays& last, int32_t node);
uint32_t area_traffic_day(const LastDays& last, int32_t area_number);
