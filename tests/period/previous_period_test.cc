/*
 * Checks which days a period is compared with. A named period is matched with the whole calendar
 * unit before it, while a plain range is matched with the same number of days directly before it.
 * Both functions return false when no such days exist.
 */
#include "period/previous_period.h"

#include <gtest/gtest.h>

#include <string>

namespace {

DayNumber day(int year, int month, int date) {
  DayNumber out = 0;
  EXPECT_TRUE(day_of_date(year, month, date, out));
  return out;
}

std::string span(const PeriodDates& dates) {
  return std::string(day_text(dates.first).text) + " " + day_text(dates.last).text;
}

TEST(PeriodBefore, ANamedPeriodHasTheWholeUnitBeforeItByName) {
  struct Case {
    DayNumber today;
    const char* name;
    const char* before;
  };
  // The week holding this day began on Monday 2024-12-30, so the one before this-week is
  // 2024-12-23 to 2024-12-29, although this-week has just three days so far.
  const DayNumber wednesday = day(2025, 1, 1);
  const Case cases[] = {
      {wednesday, "yesterday", "2024-12-30 2024-12-30"},
      // The current week, month and year end today; the one before is whole.
      {wednesday, "this-week", "2024-12-23 2024-12-29"},
      {wednesday, "last-week", "2024-12-16 2024-12-22"},
      {wednesday, "this-month", "2024-12-01 2024-12-31"},
      {wednesday, "last-month", "2024-11-01 2024-11-30"},
      {wednesday, "this-year", "2024-01-01 2024-12-31"},
      {wednesday, "last-year", "2023-01-01 2023-12-31"},
      {day(2024, 3, 31), "last-month", "2024-01-01 2024-01-31"},
      {day(2024, 3, 1), "this-month", "2024-02-01 2024-02-29"},
      {day(2023, 3, 1), "this-month", "2023-02-01 2023-02-28"},
  };
  for (const Case& c : cases) {
    PeriodDates before;
    ASSERT_TRUE(period_before_named(c.name, c.today, before)) << c.name;
    EXPECT_EQ(span(before), c.before) << c.name << " on " << day_text(c.today).text;
  }
  PeriodDates unused;
  EXPECT_FALSE(period_before_named("next-week", wednesday, unused));
  // Nothing lies before the calendar's first year.
  EXPECT_FALSE(period_before_named("this-year", day(0, 6, 1), unused));
}

TEST(PeriodBefore, AnyOtherPeriodHasAsManyDaysJustBeforeIt) {
  PeriodDates before;
  ASSERT_TRUE(days_before({day(2024, 3, 1), day(2024, 3, 1)}, before));
  EXPECT_EQ(span(before), "2024-02-29 2024-02-29");
  ASSERT_TRUE(days_before({day(2024, 3, 1), day(2024, 3, 31)}, before));
  // March has 31 days: the 29 of February and the last two of January make up the same number.
  EXPECT_EQ(span(before), "2024-01-30 2024-02-29");
  // A range of four days with only two days before it is refused, not shortened.
  EXPECT_FALSE(days_before({earliest_day() + 2, earliest_day() + 5}, before));
  // A range whose last day comes before its first is refused as well.
  EXPECT_FALSE(days_before({day(2024, 3, 2), day(2024, 3, 1)}, before));
}

}  // namespace
