/*
 * Sets the statistics of this run beside those of an earlier period. build_compare_model first
 * builds the earlier period's own models, then finds for each current node and area its earlier
 * row, and last ranks the areas by how their mail changed. The lookups share state: a find call
 * leaves its record as the table's current one, which has to be read before the next find on that
 * table.
 */
#include "reports/compare_model.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "stats/tables.h"
#include "stats/text_compare.h"

// One shared row over a default record, so that it can be read like any other row. Both are
// static, which keeps the reference and the pointer inside it good after the call.
const NodeRow& no_node_row() {
  static const NodeStats none;
  static const NodeRow row = [] {
    NodeRow r;
    r.stats = &none;
    return r;
  }();
  return row;
}

const AreaRow& no_area_row() {
  static const AreaStats none;
  static const AreaRow row = [] {
    AreaRow r;
    r.stats = &none;
    return r;
  }();
  return row;
}

std::optional<double> change_percent(double now, double before) {
  // A change from zero has no percentage. Otherwise the result is rounded to hundredths: from 3 to
  // 4 gives 3333.3, rounded to 3333, so 33.33.
  if (before == 0) return std::nullopt;
  return std::round((now - before) / before * 10000.0) / 100.0;
}

namespace {

// The row of each record of a table.
template <typename Record, typename Row>
std::unordered_map<const Record*, const Row*> rows_by_record(const std::vector<Row>& rows) {
  // The key is the address of the record, so rows and lookups must refer to the same store.
  std::unordered_map<const Record*, const Row*> by_record;
  by_record.reserve(rows.size());
  for (const Row& row : rows) by_record.emplace(row.stats, &row);
  return by_record;
}

// The row of the record a lookup of `table` just found, if it has one.
template <typename Record, typename Row>
const Row* found_row(const StatsTable<Record>& table,
                     const std::unordered_map<const Record*, const Row*>& rows) {
  // Valid only right after a find that succeeded.
  auto it = rows.find(&table.at(table.current));
  return it == rows.end() ? nullptr : it->second;
}

void rank_areas(CompareModel& model, StatsStore& stats, StatsStore& previous) {
  std::vector<RankedArea> areas;
  areas.reserve(static_cast<size_t>(stats.areas.count()));
  for (const auto& area : stats.areas.entries) {
    RankedArea ranked{area->tag, area->echo_in, 0};
    if (find_area(previous, area->tag)) ranked.before = previous.areas.current_record().echo_in;
    areas.push_back(std::move(ranked));
  }
  // Areas found only in the earlier period enter with a current count of 0, so that their loss is
  // ranked too.
  for (const auto& area : previous.areas.entries)
    if (!find_area(stats, area->tag)) areas.push_back(RankedArea{area->tag, 0, area->echo_in});
  auto by_tag = [](const RankedArea& a, const RankedArea& b) {
    return fold_compare(a.tag, b.tag) < 0;
  };
  // The later sorts by change are stable, so areas with equal changes stay in the order of their
  // tags.
  std::stable_sort(areas.begin(), areas.end(), by_tag);
  for (const RankedArea& area : areas) {
    if (area.change() > 0) model.rising.push_back(area);
    if (area.change() < 0) model.falling.push_back(area);
  }
  std::stable_sort(model.rising.begin(), model.rising.end(),
                   [](const RankedArea& a, const RankedArea& b) { return a.change() > b.change(); });
  std::stable_sort(model.falling.begin(), model.falling.end(),
                   [](const RankedArea& a, const RankedArea& b) { return a.change() < b.change(); });
  // Cut only after sorting, which keeps the largest changes.
  if (model.rising.size() > kRankedAreas) model.rising.resize(kRankedAreas);
  if (model.falling.size() > kRankedAreas) model.falling.resize(kRankedAreas);
}

}  // namespace

CompareModel build_compare_model(StatsStore& stats, const NetworkModel& network,
                                 const TrafficModel& traffic, StatsStore& previous,
                                 const PreviousPeriod& period, const RunSettings& settings) {
  CompareModel model;
  model.compared = true;
  model.first_day = period.first_day;
  model.last_day = period.last_day;
  model.complete = period.complete;
  model.run = build_run_model(previous, false);
  // Without any dates the earlier models stay empty, and every lookup below then yields a null
  // row.
  if (previous.dates.count() > 0) {
    repair_node_zones(previous, model.run);
    model.network = build_network_model(previous, settings);
    model.traffic = build_traffic_model(previous, model.run, settings);
  }
  auto node_rows = rows_by_record<NodeStats>(model.network.rows);
  auto area_rows = rows_by_record<AreaStats>(model.traffic.rows);
  model.node_before.reserve(network.rows.size());
  // Entry k belongs to row k of `network`. It points into `model.network.rows`, which must not
  // grow or be reordered afterwards.
  for (const NodeRow& row : network.rows)
    model.node_before.push_back(
        find_node(previous, row.stats->address) ? found_row(previous.nodes, node_rows) : nullptr);
  model.area_before.reserve(traffic.rows.size());
  for (const AreaRow& row : traffic.rows)
    model.area_before.push_back(
        find_area(previous, row.stats->tag) ? found_row(previous.areas, area_rows) : nullptr);
  rank_areas(model, stats, previous);
  return model;
}
