// The last day each link sent a packet and each area had traffic, of
// everything the run read whatever its period, and the links and areas
// silent for at least --silent-days days up to the end of the period.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/run_settings.h"
#include "reports/network_model.h"
#include "reports/run_model.h"
#include "reports/traffic_model.h"
#include "stats/stats_store.h"

// A silent link or a dead area: its address or tag, its last day and the
// days from then to the end of the period.
struct SilentEntry {
  std::string key;
  std::string last_day;
  uint32_t days = 0;
};

struct LastDaysModel {
  uint32_t silent_days = 0;  // --silent-days
  std::string end_day;       // the end of the period, year-month-day; empty when it is no date
  // Silent for at least silent_days days, the longest silent first (then
  // by address or tag). "local/unk" is no link.
  std::vector<SilentEntry> silent_links;
  std::vector<SilentEntry> dead_areas;
};

// Gives each row of `network` and `traffic` its last day from `everything`
// (the tables of everything the run read; the run's own when it selected no
// period), and names the silent links and dead areas up to the end of the
// period (the selected period's last day, else the run's last day).
LastDaysModel build_last_days_model(StatsStore& everything, NetworkModel& network,
                                    TrafficModel& traffic, const RunModel& run,
                                    const RunSettings& settings);
