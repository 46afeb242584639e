/*
 * Condenses the statistics tables into trends by month, by area and month, and by hour and
 * weekday. Day keys are first turned into dates, kept in arrays indexed by day id. The month step
 * then builds the month rows and a map from day id to month row, which the area step uses to group
 * each area's daily counts. The hour step is optional and needs the dates just for the weekdays.
 * Area rows point into the store, which must outlive the model.
 */
#include "reports/trends_model.h"

#include <algorithm>
#include <cstdio>

#include "period/calendar.h"
#include "period/day_selection.h"
#include "reports/table_order.h"
#include "stats/daily_counts.h"
#include "stats/record_merge.h"
#include "stats/text_compare.h"

namespace {

// Marks a day that belongs to no month row; real values are indexes from 0 up.
constexpr int32_t kNoMonth = -1;
constexpr std::string_view kWeekdays[kDaysOfWeek] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                     "Friday", "Saturday", "Sunday"};

// Counts months continuously so that neighbours differ by 1 across a year's end: March 2024 is
// 2024 * 12 + 3 - 1 = 24290.
int32_t month_number(DayNumber day) {
  CalendarDate date = date_of_day(day);
  return date.year * 12 + date.month - 1;
}

// Reverses month_number: 24290 / 12 is 2024 and the remainder 2 plus 1 is 3, giving "2024-03".
std::string month_text(int32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", number / 12, number % 12 + 1);
  return text;
}

// The date of every day of the tables, by its number in order of creation.
struct DatedDays {
  std::vector<DayNumber> date;  // by DateStats::id
  // False where the key is no date; the entry in `date` is then a mere 0 and must not be read as a
  // day.
  std::vector<bool> dated;
  // First after last makes the month loop run zero times when no day has a date.
  int32_t first_month = 0;
  int32_t last_month = -1;
};

// The day ids serve as indexes, so both arrays get an entry for each record before any is filled.
// `any` lets the first dated day set both ends of the month range, whatever order the records come
// in.
DatedDays date_days(const DateTable& dates) {
  DatedDays out;
  out.date.assign(static_cast<size_t>(dates.count()), 0);
  out.dated.assign(static_cast<size_t>(dates.count()), false);
  bool any = false;
  for (const auto& day : dates.entries) {
    DayNumber number = 0;
    if (!day_key_date(day->date, number)) continue;
    out.date[day->id] = number;
    out.dated[day->id] = true;
    int32_t month = month_number(number);
    if (!any || month < out.first_month) out.first_month = month;
    if (!any || month > out.last_month) out.last_month = month;
    any = true;
  }
  return out;
}

// Fills month_of_day with the row index of each dated day. Rows are made for the whole range
// first, so days in January and March alone still give a February row with 0 days.
void build_months(const StatsStore& stats, const DatedDays& days, TrendsModel& model,
                  std::vector<int32_t>& month_of_day) {
  month_of_day.assign(days.date.size(), kNoMonth);
  for (int32_t m = days.first_month; m <= days.last_month; ++m) {
    MonthRow row;
    row.month = month_text(m);
    model.months.push_back(std::move(row));
  }
  for (const auto& day : stats.dates.entries) {
    if (!days.dated[day->id]) continue;
    int32_t m = month_number(days.date[day->id]) - days.first_month;
    month_of_day[day->id] = m;
    MonthRow& row = model.months[static_cast<size_t>(m)];
    ++row.days;
    add_date_counts(row.sums, *day);
    ++model.month_days;
    add_date_counts(model.month_sums, *day);
  }
  for (MonthRow& row : model.months)
    if (row.days != 0) row.echo_in_average = row.sums.echo_in / row.days;
}

// Depends on build_months having filled both month_of_day and the month rows. Walking the areas in
// name order and the months in ascending order yields the sorted result directly.
void build_area_months(const StatsStore& stats, const std::vector<int32_t>& month_of_day,
                       TrendsModel& model) {
  std::vector<const AreaStats*> areas = table_order(stats.areas);
  std::stable_sort(areas.begin(), areas.end(), [](const AreaStats* a, const AreaStats* b) {
    return fold_compare(a->tag, b->tag) < 0;
  });
  std::vector<DayCount> daily;
  // The `day` field holds a month index in this list, not a day id.
  std::vector<DayCount> in_months;  // (month, messages) of each day, then summed by month
  for (const AreaStats* area : areas) {
    if (area->echo_in == 0) continue;
    area_day_counts(stats, *area, daily);
    in_months.clear();
    for (const DayCount& day : daily) {
      // A day id beyond the map counts as having no month.
      int32_t m = day.day < month_of_day.size() ? month_of_day[day.day] : kNoMonth;
      if (m != kNoMonth && day.count != 0)
        in_months.push_back({static_cast<uint32_t>(m), day.count});
    }
    // Brings the entries of a month together so that one pass can sum them: (0,3), (1,2), (0,4)
    // become month 0 with 7 and month 1 with 2.
    std::stable_sort(in_months.begin(), in_months.end(),
                     [](const DayCount& a, const DayCount& b) { return a.day < b.day; });
    // The inner loop moves `i` past the whole month, so the outer loop has no step of its own.
    for (size_t i = 0; i < in_months.size();) {
      uint32_t m = in_months[i].day;
      uint32_t sum = 0;
      for (; i < in_months.size() && in_months[i].day == m; ++i) sum += in_months[i].count;
      model.area_months.push_back({area, model.months[m].month, sum});
    }
  }
}

// Sets up all 24 hours and 7 weekdays first, so those without traffic still have a row.
void build_hours(const StatsStore& stats, const DatedDays& days, TrendsModel& model) {
  model.hours.resize(kHoursOfDay);
  for (int h = 0; h < kHoursOfDay; ++h) model.hours[static_cast<size_t>(h)].hour = static_cast<uint32_t>(h);
  model.weekdays.resize(kDaysOfWeek);
  for (int w = 0; w < kDaysOfWeek; ++w) model.weekdays[static_cast<size_t>(w)].weekday = kWeekdays[w];
  for (const auto& day : stats.dates.entries) {
    // A day with unknown hours is counted as such and adds to neither hours nor weekdays.
    if (!day_hours_known(stats.hours, day->id)) {
      ++model.hours_not_known;
      continue;
    }
    ++model.hour_days;
    // Stays null for a day without a date, whose counts then go to the hours alone.
    WeekdayRow* weekday = nullptr;
    if (days.dated[day->id]) {
      weekday = &model.weekdays[static_cast<size_t>(days_since_monday(days.date[day->id]))];
      ++weekday->days;
    }
    const HoursOfDay* counts = day_hours(stats.hours, day->id);
    // Hours can be known and yet have no record; such a day adds no messages but has already been
    // counted, which lowers its weekday's average.
    if (!counts) continue;
    for (int h = 0; h < kHoursOfDay; ++h) {
      HourRow& row = model.hours[static_cast<size_t>(h)];
      row.echo_in += counts->echo_in[h];
      row.runs += counts->runs[h];
      if (weekday) {
        weekday->echo_in += counts->echo_in[h];
        weekday->runs += counts->runs[h];
      }
    }
  }
  for (WeekdayRow& row : model.weekdays)
    if (row.days != 0) row.echo_in_average = row.echo_in / row.days;
}

}  // namespace

TrendsModel build_trends_model(const StatsStore& stats, bool with_hours) {
  TrendsModel model;
  model.built = true;
  DatedDays days = date_days(stats.dates);
  std::vector<int32_t> month_of_day;
  // Must come before build_area_months, which reads the map and the month names it leaves behind.
  build_months(stats, days, model, month_of_day);
  build_area_months(stats, month_of_day, model);
  model.hours_counted = with_hours;
  // When skipped, the hour and weekday lists stay empty, and hours_counted tells this apart from a
  // period without traffic.
  if (with_hours) build_hours(stats, days, model);
  return model;
}
