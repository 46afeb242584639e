/*
 * Reads the run's history and logs a second time into separate tables, so that the run's own
 * tables are left as they are. read_for_trends drives it: when a period is selected and an output
 * needs the last days, everything is read first, then with --compare the period before. That order
 * matters, because the tables of everything then decide whether the earlier period is covered.
 * readings_beside afterwards hands the reports pointers into the same readings.
 */
#include "run/trend_readings.h"

#include <algorithm>

#include "history/history_reader.h"
#include "log/log_reader.h"
#include "period/calendar.h"
#include "period/previous_period.h"
#include "stats/tables.h"

// The name standard input goes by in the log stage's records.
static constexpr std::string_view kStandardInputName = "(standard input)";

bool last_days_wanted(const RunSettings& settings) {
  return settings.write_json || settings.write_csv || !settings.html_file.empty() ||
         settings.compare || settings.trends;
}

bool trend_readings_wanted(const RunSettings& settings) {
  // Without a selected period the run's own tables already hold everything, so only --compare
  // makes a second reading necessary.
  return settings.compare || (settings.period_selected && last_days_wanted(settings));
}

bool date_span(const StatsStore& stats, PeriodDates& span) {
  bool any = false;
  for (const auto& record : stats.dates.entries) {
    DayNumber day = 0;
    // Keys that are not dates are skipped; when none is a date, `span` keeps what the caller had
    // in it.
    if (!day_key_date(record->date, day)) continue;
    if (!any) span = {day, day};
    span.first = std::min(span.first, day);
    span.last = std::max(span.last, day);
    any = true;
  }
  return any;
}

// The period before the run's: by name, or the same number of days just
// before the days reported on (an end the command line left open is the
// data's).
static bool previous_dates(const RunSettings& settings, const StatsStore& run_stats,
                           PeriodDates& before) {
  if (settings.previous_named) {
    before = {settings.previous_first, settings.previous_last};
    return true;
  }
  PeriodDates data;
  bool known = date_span(run_stats, data);
  // Starts from the span of the data, so an end left open keeps the data's day: data from the 3rd
  // to the 20th with only a last day of the 10th given reports the 3rd to the 10th.
  PeriodDates reported = data;
  if (settings.period_selected) {
    if (!settings.period_open_first) reported.first = settings.period_first;
    if (!settings.period_open_last) reported.last = settings.period_last;
    // With both ends given the data's span is not needed; with one open, a table without dates
    // gives nothing to stand in for it.
    if ((settings.period_open_first || settings.period_open_last) && !known) return false;
  } else if (!known) {
    return false;
  }
  return reported.first <= reported.last && days_before(reported, before);
}

// The run's history and logs read again into `stats`, over `period`.
static void read_again(Console& console, const TrendReadingInput& input, StatsStore& stats,
                       DaySelection& period) {
  const RunSettings& settings = input.settings;
  // Nothing of the run's own lists and counts is written again.
  RunSettings again = settings;
  again.unparsed_file.clear();
  again.parallel_counts_file.clear();
  if (settings.read_history) merge_history(console, stats, period, settings.history_in);
  // The same condition as the run's first reading: logs are left out when a history is read and no
  // log file was named.
  if (settings.read_history && !settings.log_file_given) return;
  LogStageInput logs{again, period, input.earlier, input.started,
                     input.logs_deleted_by_journal};
  // Standard input cannot be read twice, so the descriptor kept by the first reading takes its
  // place.
  for (const LogFileRead& read : input.logs.logs)
    if (read.path == kStandardInputName && read.copy_fd >= 0)
      logs.standard_input_copy = read.copy_fd;
  read_logs(console, stats, logs);
}

void read_for_trends(Console& console, const TrendReadingInput& input, TrendReadings& readings) {
  const RunSettings& settings = input.settings;
  // The second readings use the muted console; the comparison's own lines still go to the real
  // one.
  Console muted = muted_console(console);
  if (settings.period_selected && last_days_wanted(settings)) {
    DaySelection all;
    read_again(muted, input, readings.everything, all);
    order_dates(readings.everything);
    readings.everything_apart = true;
  }
  if (!settings.compare || input.run_stats.dates.count() == 0) return;
  PeriodDates before;
  if (!previous_dates(settings, input.run_stats, before)) return;
  readings.compared = true;
  readings.previous_dates = before;
  console_info(console, "comparing with days from %s to %s\n", day_text(before.first).text,
               day_text(before.last).text);
  DaySelection previous;
  previous.active = true;
  previous.dates = before;
  read_again(muted, input, readings.previous, previous);
  order_dates(readings.previous);

  PeriodDates held;
  const StatsStore& read = readings.everything_apart ? readings.everything : input.run_stats;
  // Only the two ends are compared, so a gap between them does not count: data from the 3rd on
  // leaves a period from the 1st to the 7th incomplete.
  readings.previous_complete =
      date_span(read, held) && held.first <= before.first && held.last >= before.last;
  if (!readings.previous_complete)
    console_print(console, "previous period only partly in the history: %s to %s\n",
                  day_text(before.first).text, day_text(before.last).text);
}

// The result points into `readings`, which must outlive it; a reading that was not made leaves its
// pointer unset.
ReadingsBeside readings_beside(TrendReadings& readings, const RunSettings& settings) {
  ReadingsBeside beside;
  if (readings.compared) {
    beside.previous = &readings.previous;
    beside.previous_period.first_day = day_text(readings.previous_dates.first).text;
    beside.previous_period.last_day = day_text(readings.previous_dates.last).text;
    beside.previous_period.complete = readings.previous_complete;
  }
  if (readings.everything_apart) beside.everything = &readings.everything;
  beside.last_days = last_days_wanted(settings);
  return beside;
}
