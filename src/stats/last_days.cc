/*
 * Records the latest day per node and per area, and answers for both. A day's number tells only
 * when it was created, so note_later_day compares order keys instead, reading each from the date
 * table at the place equal to the number; that table must therefore still be in creation order.
 */
#include "stats/last_days.h"

#include <cstring>

#include "stats/stats_store.h"
#include "stats/tables.h"
#include "stats/text_scan.h"

// For example "03-04-1998" becomes "1998-03-04". With `normalised`, all 11 bytes at `key` are
// copied, so they must be readable.
DayOrderKey day_order_key(const char* key, bool normalised) {
  char form[kDateKeyLength + 1];
  if (normalised)
    std::memcpy(form, key, sizeof form);
  else
    normalise_day_key(key, form);
  DayOrderKey order;
  order.fill('\0');
  for (size_t i = 0; i < kDateKeyLength && form[i] != '\0'; ++i)
    order[i] = static_cast<char>(fold_upper(form[i]));
  return order;
}

void note_node_packet(StatsStore& store, int32_t node, uint32_t day) {
  std::vector<uint32_t>& days = store.last_days.node_packet;
  size_t at = static_cast<size_t>(node);
  if (at < days.size() && days[at] == day) return;
  note_later_day(store, store.last_days, days, at, day);
}

void note_area_traffic(StatsStore& store, int32_t area_number, uint32_t day) {
  std::vector<uint32_t>& days = store.last_days.area_traffic;
  size_t at = static_cast<size_t>(area_number);
  if (at < days.size() && days[at] == day) return;
  note_later_day(store, store.last_days, days, at, day);
}

// The lists reach only as far as the highest place noted, so a place beyond them, like a negative
// one, has no day.
static uint32_t day_at(const std::vector<uint32_t>& days, int32_t at) {
  return at >= 0 && static_cast<size_t>(at) < days.size() ? days[static_cast<size_t>(at)] : kNoDay;
}

uint32_t node_packet_day(const LastDays& last, int32_t node) {
  return day_at(last.node_packet, node);
}

uint32_t area_traffic_day(const LastDays& last, int32_t area_number) {
  return day_at(last.area_traffic, area_number);
}
