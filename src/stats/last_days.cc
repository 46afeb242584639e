#include "stats/last_days.h"

#include <cstring>

#include "stats/stats_store.h"
#include "stats/tables.h"
#include "stats/text_scan.h"

static const DayOrderKey& order_key(const StatsStore& store, LastDays& last, uint32_t day) {
  if (day >= last.order.size()) {
    size_t from = last.order.size();
    last.order.resize(static_cast<size_t>(day) + 1);
    for (size_t id = from; id < last.order.size(); ++id) {
      const DateStats& record = store.dates.at(static_cast<int>(id));
      char normalised[kDateKeyLength + 1];
      if (record.key_normalised)
        std::memcpy(normalised, record.date, sizeof normalised);
      else
        normalise_day_key(record.date, normalised);
      DayOrderKey& key = last.order[id];
      key.fill('\0');
      for (size_t i = 0; i < kDateKeyLength && normalised[i] != '\0'; ++i)
        key[i] = static_cast<char>(fold_upper(normalised[i]));
    }
  }
  return last.order[day];
}

void note_later_day(const StatsStore& store, LastDays& last, std::vector<uint32_t>& days,
                    size_t at, uint32_t day) {
  if (at >= days.size()) days.resize(at + 1, kNoDay);
  uint32_t& held = days[at];
  if (held == day) return;
  if (held != kNoDay) {
    // Copies: the second lookup may make room for the first day's key.
    const DayOrderKey now = order_key(store, last, day);
    const DayOrderKey before = order_key(store, last, held);
    if (std::memcmp(now.data(), before.data(), now.size()) <= 0) return;
  }
  held = day;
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

static uint32_t day_at(const std::vector<uint32_t>& days, int32_t at) {
  return at >= 0 && static_cast<size_t>(at) < days.size() ? days[static_cast<size_t>(at)] : kNoDay;
}

uint32_t node_packet_day(const LastDays& last, int32_t node) {
  return day_at(last.node_packet, node);
}

uint32_t area_traffic_day(const LastDays& last, int32_t area_number) {
  return day_at(last.area_traffic, area_number);
}
