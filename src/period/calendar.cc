/*
 * Converts between calendar dates and day numbers with the C++20 chrono calendar. Dates from
 * outside enter through day_of_date, which checks them; the other functions take day numbers and
 * rely on those being within the earliest and latest day.
 */
#include "period/calendar.h"

#include <chrono>
#include <cstdio>

using std::chrono::sys_days;
using std::chrono::year_month_day;

static DayNumber number_of(const year_month_day& date) {
  return static_cast<DayNumber>(sys_days(date).time_since_epoch().count());
}

static year_month_day date_of(DayNumber day) {
  return year_month_day(sys_days(std::chrono::days(day)));
}

DayNumber earliest_day() {
  return number_of(std::chrono::year(0) / std::chrono::January / 1);
}

DayNumber latest_day() {
  return number_of(std::chrono::year(9999) / std::chrono::December / 31);
}

bool day_of_date(int year, int month, int day, DayNumber& out) {
  // The ranges are checked before the chrono types are built, as those hold small integers and
  // could not keep a value such as month 300.
  if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                      std::chrono::day(static_cast<unsigned>(day))};
  // Catches days a month lacks: 2023-02-29 fails here, 2024-02-29 passes.
  if (!date.ok()) return false;
  out = number_of(date);
  return true;
}

DayNumber day_of_local_time(const std::tm& local) {
  DayNumber out = 0;
  // tm_year counts from 1900 and tm_mon from 0. A date that is refused leaves day 0, 1970-01-01.
  day_of_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, out);
  return out;
}

CalendarDate date_of_day(DayNumber day) {
  year_month_day date = date_of(day);
  return CalendarDate{static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                      static_cast<int>(unsigned(date.day()))};
}

int days_since_monday(DayNumber day) {
  std::chrono::weekday weekday{sys_days(std::chrono::days(day))};
  // ISO numbers run from Monday 1 to Sunday 7; day 0, a Thursday, gives 4 - 1 = 3.
  return static_cast<int>(weekday.iso_encoding()) - 1;
}

DayText day_text(DayNumber day) {
  CalendarDate date = date_of_day(day);
  DayText out{};
  std::snprintf(out.text, sizeof out.text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return out;
}
