// Whether a day of the tables lies in the period the run reports on. Day
// keys are read as dates the way the days are normalised before the
// reports: month-day-year (the first number at most 12) becomes
// year-month-day, any other key already is year-month-day.
#pragma once

#include <string_view>

#include "base/console.h"
#include "period/period_choice.h"

// The date a day key stands for; false when it stands for none. A year of
// one or two digits is 1980 to 2079 (80 to 99 in the 1900s, 00 to 79 in the
// 2000s), one of four digits is taken as written. Leading spaces (a
// normalised key with a two-digit year) are passed over; anything after the
// third number makes the key no date.
bool day_key_date(std::string_view key, DayNumber& day);

struct DaySelection {
  bool active = false;  // a period was selected; without one every day is in
  PeriodDates dates;
  bool non_date_reported = false;  // the line about a key that is no date was printed
};

// True when the day of `key` lies in the selected period. The first key of
// the run that is no date is reported on the console; no such key is ever in.
bool day_selected(DaySelection& selection, Console& console, std::string_view key);
// The same answer, with nothing reported.
bool day_key_selected(const DaySelection& selection, std::string_view key);
