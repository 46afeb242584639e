// The period before, beside the period (--compare): the same figures over
// the days just before it, made from tables of their own the way a run
// over those days alone makes them, each row of the period paired with the
// row of the same area or address before; and the areas whose inbound
// echomail rose and fell most from the one period to the other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/run_settings.h"
#include "reports/network_model.h"
#include "reports/run_model.h"
#include "reports/traffic_model.h"
#include "stats/stats_store.h"

// Areas of each of the two tables of the rising and falling areas.
constexpr size_t kRankedAreas = 10;

// An area of those tables: its inbound echomail in the period and in the
// period before.
struct RankedArea {
  std::string tag;
  uint32_t now = 0;
  uint32_t before = 0;
  int64_t change() const { return static_cast<int64_t>(now) - static_cast<int64_t>(before); }
};

struct CompareModel {
  bool compared = false;   // --compare, with a period before the calendar holds
  std::string first_day;   // the period before, year-month-day
  std::string last_day;
  bool complete = false;   // what the run read covers it from its first day to its last
  // The period before as a run over it alone reports it: its system, days
  // and totals, its addresses and areas (empty when it had no day).
  RunModel run;
  NetworkModel network;
  TrafficModel traffic;
  // By row of the period's network and traffic models: the row of the same
  // address or area in the period before, null where it had none.
  std::vector<const NodeRow*> node_before;
  std::vector<const AreaRow*> area_before;
  std::vector<RankedArea> rising;   // the largest rises first, at most kRankedAreas
  std::vector<RankedArea> falling;  // the largest falls first
};

// What the reading of the period before came to.
struct PreviousPeriod {
  std::string first_day;
  std::string last_day;
  bool complete = false;
};

// Pairs the rows of `network` and `traffic` (made from `stats`) with
// `previous`, the tables of the period before, whose zones it repairs as
// the reports do. Both stores must outlive the model.
CompareModel build_compare_model(StatsStore& stats, const NetworkModel& network,
                                 const TrafficModel& traffic, StatsStore& previous,
                                 const PreviousPeriod& period, const RunSettings& settings);

// The row of an address or area that the period before did not have: its
// figures all 0.
const NodeRow& no_node_row();
const AreaRow& no_area_row();

// The change from `before` to `now` in percent, rounded to two decimals as
// every output shows it; none when `before` is 0.
std::optional<double> change_percent(double now, double before);
