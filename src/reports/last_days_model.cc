/*
 * Fills in the last days of the network and traffic rows from the tables of everything read, then
 * lists the links and areas silent for long enough. The tables hold days as numbers, so one index
 * from number to day key serves both steps. Without an end day to count from, both lists stay
 * empty.
 */
#include "reports/last_days_model.h"

#include <algorithm>

#include "period/calendar.h"
#include "period/day_selection.h"
#include "stats/tables.h"
#include "stats/text_compare.h"

// The address that receives the traffic of no stated origin: no link.
static constexpr std::string_view kLocalNode = "local/unk";

namespace {

// The day keys of a table by day number.
std::vector<const char*> keys_by_number(const StatsStore& stats) {
  // Slots that no record's id claims stay null, and key_of turns these into an empty, unknown day.
  std::vector<const char*> keys(static_cast<size_t>(stats.dates.count()), nullptr);
  for (const auto& day : stats.dates.entries)
    if (day->id < keys.size()) keys[day->id] = day->date;
  return keys;
}

std::string key_of(const std::vector<const char*>& keys, uint32_t day) {
  return day < keys.size() && keys[day] ? std::string(keys[day]) : std::string();
}

// Named when it is silent for at least `least` days up to `end`.
void add_silent(std::vector<SilentEntry>& list, const std::string& key,
                const std::string& last_day, DayNumber end, uint32_t least) {
  // Entries last seen after `end` are left out first, so the unsigned difference cannot wrap; day
  // 100 with `end` 107 gives 7, listed when `least` is 7.
  DayNumber last = 0;
  if (last_day.empty() || !day_key_date(last_day, last) || last > end) return;
  uint32_t days = static_cast<uint32_t>(end - last);
  if (days >= least) list.push_back(SilentEntry{key, last_day, days});
}

void longest_first(std::vector<SilentEntry>& list) {
  std::stable_sort(list.begin(), list.end(), [](const SilentEntry& a, const SilentEntry& b) {
    if (a.days != b.days) return a.days > b.days;
    return fold_compare(a.key, b.key) < 0;
  });
}

}  // namespace

LastDaysModel build_last_days_model(StatsStore& everything, NetworkModel& network,
                                    TrafficModel& traffic, const RunModel& run,
                                    const RunSettings& settings) {
  LastDaysModel model;
  model.silent_days = settings.silent_days;
  const std::vector<const char*> keys = keys_by_number(everything);
  const LastDays& last = everything.last_days;

  // A successful find_node leaves its record current, so the index must be read before another
  // lookup.
  for (NodeRow& row : network.rows)
    if (find_node(everything, row.stats->address))
      row.last_day = key_of(keys, node_packet_day(last, everything.nodes.current));
  for (AreaRow& row : traffic.rows)
    if (find_area(everything, row.stats->tag))
      row.last_day = key_of(
          keys, area_traffic_day(last, everything.areas.current_record().number));

  // A fixed last day of the selected period wins over the last day the run has.
  DayNumber end = 0;
  if (settings.period_selected && !settings.period_open_last)
    end = settings.period_last;
  else if (!day_key_date(run.last_day, end))
    return model;
  model.end_day = day_text(end).text;
  // Walks the whole store, so links without a row in the period are found too.
  for (int i = 0; i < everything.nodes.count(); ++i) {
    const std::string& address = everything.nodes.at(i).address;
    if (address == kLocalNode) continue;
    add_silent(model.silent_links, address, key_of(keys, node_packet_day(last, i)), end,
               settings.silent_days);
  }
  for (const auto& area : everything.areas.entries)
    add_silent(model.dead_areas, area->tag, key_of(keys, area_traffic_day(last, area->number)),
               end, settings.silent_days);
  longest_first(model.silent_links);
  longest_first(model.dead_areas);
  return model;
}
