// The period before the one a run reports on, which --compare sets beside
// it: for a named period the one before it by name (the day, calendar week,
// month or year before), for any other the same number of days just
// before it.
#pragma once

#include <string_view>

#include "period/period_choice.h"

// The period before the named period `name` as it stands on `today`: the
// whole day, week (Monday to Sunday), month or year before the one the
// name's first day lies in. False for a name that is none.
bool period_before_named(std::string_view name, DayNumber today, PeriodDates& before);

// The days just before `dates`, as many as it has; false when they would
// begin before the calendar's first day.
bool days_before(const PeriodDates& dates, PeriodDates& before);
