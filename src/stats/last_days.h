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

// Makes `day` the last day at `at` of `days` when it comes after the one
// there (or there is none). The store's day table must still be in order of
// creation.
void note_later_day(const StatsStore& store, LastDays& last, std::vector<uint32_t>& days,
                    size_t at, uint32_t day);

// The calls of the reading: a packet from the node at place `node`, and
// inbound, sent or duplicate messages of an area, on the day numbered `day`.
void note_node_packet(StatsStore& store, int32_t node, uint32_t day);
void note_area_traffic(StatsStore& store, int32_t area_number, uint32_t day);

// The last day of a node and of an area; kNoDay for none.
uint32_t node_packet_day(const LastDays& last, int32_t node);
uint32_t area_traffic_day(const LastDays& last, int32_t area_number);
