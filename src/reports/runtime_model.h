// The runtime statistics report's figures: the days of the period with
// their counters, the outbound traffic the area links imply, and the ratios
// the report shows. The period sums are the run model's totals.
#pragma once

#include <cstdint>
#include <vector>

#include "base/console.h"
#include "base/run_settings.h"
#include "reports/run_model.h"
#include "stats/stats_store.h"

struct RuntimeModel {
  std::vector<const DateStats*> days;  // the day table's records, in its order (ascending day keys)
  // Sum over the areas of echo_in times link_count, modulo 2^32: every
  // inbound message goes out once per link.
  uint32_t calc_outbound = 0;
  float log_ratio = 0;          // outbound [log] per inbound message; 0 without inbound
  float calc_ratio = 0;         // outbound [calc] per inbound message; 0 without inbound
};

// With debug level 2 or more, prints "TAG in:N dist:N" for every area.
RuntimeModel build_runtime_model(const StatsStore& stats, const RunModel& run,
                                 const RunSettings& settings, Console& console);
