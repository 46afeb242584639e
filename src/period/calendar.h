// Calendar days as plain numbers: day 0 is 1970-01-01, so a span of days is
// two numbers and a day's neighbours are one off.
#pragma once

#include <cstdint>
#include <ctime>

using DayNumber = int32_t;

// The first and the last day any four-digit year can name.
DayNumber earliest_day();  // 0000-01-01
DayNumber latest_day();    // 9999-12-31

// False when the three numbers are no day of the calendar.
bool day_of_date(int year, int month, int day, DayNumber& out);

// The date of a broken-down local time (its tm_year, tm_mon, tm_mday).
DayNumber day_of_local_time(const std::tm& local);

struct CalendarDate {
  int year;
  int month;  // 1 to 12
  int day;    // 1 to 31
};
CalendarDate date_of_day(DayNumber day);

// Days since the Monday before or on `day`: 0 on a Monday, 6 on a Sunday.
int days_since_monday(DayNumber day);

// "YYYY-MM-DD" with its terminator.
struct DayText {
  char text[11];
};
DayText day_text(DayNumber day);
