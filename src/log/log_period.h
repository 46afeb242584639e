// Reading logs over a chosen period: a run begin or run end line names the
// day of the lines after it, so it decides whether they count. The decision
// lasts until the next such line, across the end of a file as the current
// day does, and depends on nothing else.
#pragma once

#include <string_view>

#include "base/console.h"
#include "period/day_selection.h"

struct LogPeriodFilter {
  DaySelection* days = nullptr;  // the run's selection
  bool outside = false;          // the last run begin or end line named a day outside it
};

// Whether the line whose first word begins with `kind` counts, `rest` being
// the line after its first word. A line that does not count is meant to
// change nothing at all, as if the log did not hold it.
bool log_line_in_period(LogPeriodFilter& filter, Console& console, char kind,
                        const char* rest, const char* end);
