// The echomail traffic report's figures: every area in the report's order,
// with its columns and markers, whether the report leaves it out as quiet,
// and the totals and footnote counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/run_settings.h"
#include "reports/run_model.h"
#include "stats/stats_store.h"

// An area of the report: its record in the statistics store (which must
// outlive the row) and what the report works out from it.
struct AreaRow {
  // Its tag, inbound echomail (TOTAL), outbound as the log counts it and
  // duplicates (DUPES).
  const AreaStats* stats = nullptr;
  uint32_t average = 0;     // total / days of the period, rounded down (AVERAGE)
  uint32_t max_day = 0;     // inbound of its busiest day (MAX/DAY)
  uint32_t min_day = 0;     // and of its quietest day (MIN/DAY): 0 unless it had traffic every day
  // Its share in percent, single precision as the TRAFFIC column shows it:
  // of the inbound echomail of the areas listed, or of their duplicates (-sD).
  float share_percent = 0;
  // Systems on its line of the areas file, less one; unknown when the run
  // read no areas file.
  std::optional<uint16_t> links;
  bool quiet = false;       // at or below the zero traffic threshold: the report leaves it out
  char dupe_marker = ' ';        // '!' when it has duplicates
  char no_inbound_marker = ' ';  // '#' when it has no inbound but other traffic
  // The last day it had inbound, sent or duplicate messages, of everything
  // the run read (whatever the period); empty for none (an area only the
  // areas file names).
  std::string last_day;
};

struct TrafficModel {
  std::vector<AreaRow> rows;  // every area, in the report's order (-s)
  uint32_t listed = 0;        // rows that are not quiet
  // The ALL AREAS row: sums over the areas that are not quiet, modulo 2^32.
  uint32_t total_in = 0;
  uint32_t total_average = 0;  // total_in / days
  uint32_t total_dupes = 0;
  uint32_t dupe_marked = 0;        // areas listed with '!'
  uint32_t no_inbound_marked = 0;  // areas listed with '#'
};

// Whether the traffic report leaves the area out: echo_in at most the
// threshold and, when echo_in is 0, echo_sent and echo_dupes at most the
// threshold as well.
bool area_is_quiet(const AreaStats& area, uint32_t zero_threshold);

// The rows of every area of the area table, in the report's order (-s).
TrafficModel build_traffic_model(const StatsStore& stats, const RunModel& run,
                                 const RunSettings& settings);
