// The readings beside the run's own: the same history and logs read again
// into tables of their own, so that the run's tables, and every report
// made from them, stay as they are. With --compare the days of the period
// before the run's period are read (as a run over that period alone would
// read them); when a period was selected and an output names the last
// days of the links and areas, everything is read, whatever the period.
#pragma once

#include <ctime>
#include <span>

#include "base/console.h"
#include "base/run_settings.h"
#include "log/log_position.h"
#include "log/log_reader.h"
#include "period/day_selection.h"
#include "reports/previous_and_last_days.h"
#include "stats/stats_store.h"

struct TrendReadings {
  // --compare, with a period before that the calendar holds: its days,
  // its tables, and whether what the run read covers it from its first day
  // to its last.
  bool compared = false;
  PeriodDates previous_dates;
  bool previous_complete = false;
  StatsStore previous;
  // Everything the run read, whatever the period: `everything` when a
  // period was selected, else the run's own tables hold it.
  bool everything_apart = false;
  StatsStore everything;
};

// Whether an output of the run names the last days (the data outputs, the
// page, the trends report, --compare's completeness).
bool last_days_wanted(const RunSettings& settings);
// Whether the run reads its history and logs again: standard input is then
// kept as it is read.
bool trend_readings_wanted(const RunSettings& settings);

// What the readings again take: the run's settings, its period, its
// tables once read and ordered, and what its log stage was given and gave.
struct TrendReadingInput {
  const RunSettings& settings;
  const StatsStore& run_stats;
  const LogsRead& logs;
  std::span<const LogPosition> earlier;
  std::time_t started = 0;
  bool logs_deleted_by_journal = false;
};

// Reads what `input` asks for into `readings`. The comparison is told on
// the console ("comparing with ..."), and so is a period before that the
// data read does not wholly cover.
void read_for_trends(Console& console, const TrendReadingInput& input, TrendReadings& readings);

// What the reports take of the readings.
ReadingsBeside readings_beside(TrendReadings& readings, const RunSettings& settings);

// The first and last day of a table that are dates; false when none is.
bool date_span(const StatsStore& stats, PeriodDates& span);
