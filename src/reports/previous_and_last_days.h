// The figures set beside the reports' own once they are made: the period
// before (--compare) and the last days of the links and areas. Neither
// changes a figure of the period.
#pragma once

#include "base/run_settings.h"
#include "reports/report_model.h"
#include "stats/stats_store.h"

// What the readings beside the run's own came to (run/trend_readings.h).
struct ReadingsBeside {
  StatsStore* previous = nullptr;  // --compare: the tables of the period before; null without
  PreviousPeriod previous_period;
  StatsStore* everything = nullptr;  // the tables of everything read; null: the run's own
  bool last_days = false;            // an output names the last days
};

// Adds them to `model`, made from `stats`.
void add_previous_and_last_days(ReportModel& model, StatsStore& stats,
                                const ReadingsBeside& beside, const RunSettings& settings);
