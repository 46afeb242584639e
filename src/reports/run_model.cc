/*
 * Takes the node that received the most bytes as the system, and reads the period, its totals and
 * the unlisted areas from the tables. The zone found in that address is what repair_node_zones
 * writes into garbled ones, so build_run_model has to come first.
 */
#include "reports/run_model.h"

#include <cstdio>

#include "stats/record_merge.h"
#include "stats/tables.h"
#include "stats/text_scan.h"

// Zones above this are taken as garbled and replaced by the system's zone.
constexpr int16_t kHighestZone = 4095;

static DateStats sum_period(const DateTable& dates) {
  DateStats sums;
  for (const auto& day : dates.entries) add_date_counts(sums, *day);
  return sums;
}

static bool has_traffic(const AreaStats& area) {
  return area.echo_in != 0 || area.echo_sent != 0 || area.echo_dupes != 0;
}

RunModel build_run_model(const StatsStore& stats, bool areas_loaded) {
  RunModel model;
  uint32_t best = 0;
  for (int i = 0; i < stats.nodes.count(); ++i) {
    const NodeStats& node = stats.nodes.at(i);
    // Strictly greater, so the first of equal nodes wins: 500, 900, 900 picks the second. Without
    // destination bytes anywhere the address stays empty.
    if (node.dest_bytes > best) {
      best = node.dest_bytes;
      // The heading has room for no more than this.
      model.system_address = node.address.substr(0, kSystemAddressLength);
    }
  }
  scan_address_numbers(model.system_address, model.system_zone, model.system_net,
                       model.system_node);
  const DateTable& dates = stats.dates;
  if (dates.count() > 0) {
    // The first and last entries are taken as they stand, so the period relies on the days being
    // in ascending order.
    model.first_day = dates.at(0).date;
    model.last_day = dates.at(dates.count() - 1).date;
  }
  model.days = static_cast<uint32_t>(dates.count());
  model.totals = sum_period(dates);
  model.areas_loaded = areas_loaded;
  if (model.areas_loaded)
    for (const auto& area : stats.areas.entries)
      if (!area->listed && has_traffic(*area)) model.unknown_areas.push_back(area->tag);
  return model;
}

void repair_node_zones(StatsStore& stats, const RunModel& run) {
  NodeTable& nodes = stats.nodes;
  for (int i = 0; i < nodes.count(); ++i) {
    int16_t zone = 0, net = 0, node = 0;
    if (scan_address_numbers(nodes.at(i).address, zone, net, node) != 3) continue;
    if (zone <= kHighestZone) continue;
    // Three 16-bit numbers, two separators and the ending zero need at most 21 characters. With
    // system zone 2, 5000:10/20 becomes 2:10/20.
    char repaired[32];
    std::snprintf(repaired, sizeof repaired, "%d:%d/%d", run.system_zone, net, node);
    set_node_address(stats, i, repaired);
  }
}
