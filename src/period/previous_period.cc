/*
 * Finds the span that comes just before a given period, for named periods and for plain spans of
 * days. A named period steps back by whole calendar units, a plain one by its own length in days.
 * Both functions return false, with `before` left as it was, when there is no such span.
 */
#include "period/previous_period.h"

namespace {

enum class Unit { day, week, month, year, none };

Unit unit_of(std::string_view name) {
  if (name == "yesterday") return Unit::day;
  if (name == "this-week" || name == "last-week") return Unit::week;
  if (name == "this-month" || name == "last-month") return Unit::month;
  if (name == "this-year" || name == "last-year") return Unit::year;
  return Unit::none;
}

// The whole unit `day` lies in.
PeriodDates unit_around(Unit unit, DayNumber day) {
  CalendarDate date = date_of_day(day);
  PeriodDates dates{day, day};
  switch (unit) {
    case Unit::week:
      dates.first = day - days_since_monday(day);
      dates.last = dates.first + 6;
      break;
    case Unit::month:
      dates.first = day - (date.day - 1);
      // The last day is found as the day before the next month's first. For December, 12 % 12 + 1
      // gives January, and the year goes up by one.
      day_of_date(date.month == 12 ? date.year + 1 : date.year, date.month % 12 + 1, 1,
                  dates.last);
      dates.last -= 1;
      break;
    case Unit::year:
      day_of_date(date.year, 1, 1, dates.first);
      day_of_date(date.year, 12, 31, dates.last);
      break;
    case Unit::day:
    case Unit::none:
      break;
  }
  return dates;
}

}  // namespace

bool period_before_named(std::string_view name, DayNumber today, PeriodDates& before) {
  Unit unit = unit_of(name);
  PeriodDates dates;
  if (unit == Unit::none || !named_period(name, today, dates)) return false;
  if (dates.first <= earliest_day()) return false;
  // The day before the period picks the unit: "this-month" on 2024-03-15 starts on March 1, so the
  // result is all of February, 1 to 29, although March itself ends today.
  before = unit_around(unit, dates.first - 1);
  return true;
}

bool days_before(const PeriodDates& dates, PeriodDates& before) {
  // Both ends count: days 10 to 16 make 7, and the span before is 3 to 9.
  const DayNumber count = dates.last - dates.first + 1;
  if (count < 1 || dates.first - count < earliest_day()) return false;
  before = {dates.first - count, dates.first - 1};
  return true;
}
