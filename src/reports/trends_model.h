// The trends of the period: its calendar months with the day records'
// figures summed, each area's inbound echomail by month, and the inbound
// echomail and runs by hour of the day and by day of the week. Computed
// once from the tables; the trends text report, the JSON document, the CSV
// files and the page render from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stats/stats_store.h"

constexpr int kDaysOfWeek = 7;

struct MonthRow {
  std::string month;           // "YYYY-MM"
  uint32_t days = 0;           // days of the period's tables in the month (0 for a gap)
  uint32_t echo_in_average = 0;  // inbound echomail per day of them, rounded down
  DateStats sums;              // the counters of its days summed, modulo 2^32 (no key)
};

// An area's inbound echomail in one month; months without any are left out.
struct AreaMonthRow {
  const AreaStats* stats = nullptr;  // its record in the statistics store
  std::string month;                 // "YYYY-MM"
  uint32_t echo_in = 0;
};

struct HourRow {
  uint32_t hour = 0;     // 0 to 23: the hour of the run begin line
  uint32_t echo_in = 0;  // inbound echomail of the runs begun in that hour
  uint32_t runs = 0;     // and the runs begun in it
};

struct WeekdayRow {
  std::string_view weekday;  // "Monday" to "Sunday"
  uint32_t days = 0;         // days with their hours known that fell on it
  uint32_t echo_in = 0;
  uint32_t echo_in_average = 0;  // per such day, rounded down
  uint32_t runs = 0;
};

struct TrendsModel {
  bool built = false;
  // Every month from the first to the last day of the period that is a
  // date; days whose key is no date are in none.
  std::vector<MonthRow> months;
  DateStats month_sums;  // the months' counters summed (their days'), modulo 2^32
  uint32_t month_days = 0;
  // By area tag (letter case folded), then month.
  std::vector<AreaMonthRow> area_months;
  // Over the days whose hours are known: 24 rows, and 7 from Monday on
  // (those also only of days whose key is a date); none when the run does
  // not count the hours (run_settings.h: hours_kept).
  bool hours_counted = false;
  std::vector<HourRow> hours;
  std::vector<WeekdayRow> weekdays;
  uint32_t hour_days = 0;        // days whose hours are known
  uint32_t hours_not_known = 0;  // days whose hours are not (all) known
};

TrendsModel build_trends_model(const StatsStore& stats, bool with_hours);
