/*
 * Works out the traffic report's figures in two passes over the areas. The first sums the areas
 * that are not quiet, because the shares need the finished totals; the second follows the chosen
 * sort order and builds a row per area, quiet ones included. Rows point into the statistics store
 * instead of copying its records. The integer divisions need a period of at least one day.
 */
#include "reports/traffic_model.h"

#include <algorithm>

#include "reports/percent.h"
#include "reports/table_order.h"
#include "stats/daily_counts.h"
#include "stats/text_compare.h"

// Start of the search for the smallest daily count, replaced by the first smaller count found.
constexpr uint32_t kInitialDayMinimum = 99999999;

using AreaOrder = std::vector<const AreaStats*>;

// Any inbound decides alone. With a threshold of 5, an area with 3 inbound and 100 sent is quiet,
// while one with 0 inbound and 100 sent is not.
bool area_is_quiet(const AreaStats& area, uint32_t zero_threshold) {
  if (area.echo_in > zero_threshold) return false;
  if (area.echo_in != 0) return true;
  return area.echo_sent <= zero_threshold && area.echo_dupes <= zero_threshold;
}

// Name order first, then, for the keys other than 'N', descending by the
// key; equal keys keep name order. '0' leaves the order of creation.
static void sort_areas(AreaOrder& areas, char key, uint32_t days) {
  if (key == '0') return;
  std::stable_sort(areas.begin(), areas.end(), [](const AreaStats* a, const AreaStats* b) {
    return fold_compare(a->tag, b->tag) < 0;
  });
  auto by_descending = [&areas](auto value) {
    std::stable_sort(areas.begin(), areas.end(), [&value](const AreaStats* a, const AreaStats* b) {
      return value(*a) > value(*b);
    });
  };
  if (key == 'D') by_descending([](const AreaStats& a) { return a.echo_dupes; });
  if (key == 'I') by_descending([](const AreaStats& a) { return a.echo_in; });
  // Compares the rounded-down averages: over 7 days, totals of 15 and 20 both give 2 and stay in
  // name order.
  if (key == 'A') by_descending([days](const AreaStats& a) { return a.echo_in / days; });
}

TrafficModel build_traffic_model(const StatsStore& stats, const RunModel& run,
                                 const RunSettings& settings) {
  TrafficModel model;
  const uint32_t threshold = settings.zero_threshold;
  const uint32_t days = run.days;
  for (const auto& area : stats.areas.entries) {
    if (area_is_quiet(*area, threshold)) continue;
    model.total_in += area->echo_in;
    model.total_dupes += area->echo_dupes;
  }
  model.total_average = model.total_in / days;

  AreaOrder order = table_order(stats.areas);
  sort_areas(order, settings.area_sort, days);
  std::vector<DayCount> daily;

  model.rows.reserve(order.size());
  for (const AreaStats* record : order) {
    const AreaStats& area = *record;
    AreaRow row;
    row.stats = record;
    row.average = area.echo_in / days;
    if (run.areas_loaded) row.links = area.link_count;
    row.quiet = area_is_quiet(area, threshold);
    // Over every day of the tables: a day without traffic has no count.
    area_day_counts(stats, area, daily);
    uint32_t day_minimum = kInitialDayMinimum;
    uint32_t days_with_traffic = 0;
    for (const DayCount& day : daily) {
      if (day.count == 0) continue;
      ++days_with_traffic;
      day_minimum = std::min(day_minimum, day.count);
      row.max_day = std::max(row.max_day, day.count);
    }
    // With traffic on 6 of 7 days the quietest day had none, so the minimum found among the other
    // 6 is dropped for 0.
    row.min_day = days_with_traffic < days ? 0 : day_minimum;
    if (model.total_in != 0) row.share_percent = percent_of(area.echo_in, model.total_in);
    // Sorting by duplicates replaces the inbound share just set; both guards keep a zero total
    // from being divided by.
    if (settings.area_sort == 'D' && model.total_dupes != 0)
      row.share_percent = percent_of(area.echo_dupes, model.total_dupes);
    // Quiet rows get no marker, so the footnote counts cover listed areas alone.
    if (!row.quiet) {
      ++model.listed;
      if (area.echo_dupes != 0) {
        row.dupe_marker = '!';
        ++model.dupe_marked;
      }
      if (area.echo_in == 0) {
        row.no_inbound_marker = '#';
        ++model.no_inbound_marked;
      }
    }
    model.rows.push_back(row);
  }
  return model;
}
