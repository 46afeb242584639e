// The runtime statistics report's figures: one row per day of the period
// with that day's counters, the outbound traffic the area links imply, and
// the ratios the report shows. The period sums are the run model's totals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/run_settings.h"
#include "reports/run_model.h"
#include "stats/stats_store.h"

// A day's counters as the day table holds them.
struct DayRow {
  std::string day;                 // day key, year-month-day
  uint32_t runs = 0;               // processing runs that day
  uint32_t run_seconds = 0;        // their processing time
  uint32_t echo_in = 0;
  uint32_t echo_sent = 0;
  uint32_t echo_dupes = 0;
  uint32_t packets = 0;            // inbound packets
  uint32_t packet_bytes = 0;
  uint32_t bundles = 0;            // inbound compressed bundles
  uint32_t bundle_bytes = 0;
  uint32_t netmail_in = 0;
  uint32_t netmail_out = 0;
  uint32_t toss_seconds = 0;
  uint32_t scan_seconds = 0;
  uint32_t toss_scan_seconds = 0;
  uint32_t earliest_time = 0;      // seconds after midnight of the first and last run seen
  uint32_t latest_time = 0;
};

struct RuntimeModel {
  std::vector<DayRow> days;     // in day table order (ascending day keys)
  // Sum over the areas of echo_in times link_count, modulo 2^32: every
  // inbound message goes out once per link.
  uint32_t calc_outbound = 0;
  float log_ratio = 0;          // outbound [log] per inbound message; 0 without inbound
  float calc_ratio = 0;         // outbound [calc] per inbound message; 0 without inbound
};

// With debug level 2 or more, prints "TAG in:N dist:N" for every area.
RuntimeModel build_runtime_model(const StatsStore& stats, const RunModel& run,
                                 const RunSettings& settings, Console& console);
