// The trends on the page: the months (a table, and in place of the daily
// chart over a long period a chart of them), the hours of the day and the
// days of the week.
#pragma once

#include <string>

#include "reports/trends_model.h"

// Periods longer than this show the months' chart in place of the days'.
constexpr size_t kMostDaysCharted = 62;

void append_monthly_chart(std::string& out, const TrendsModel& trends);
void append_months_section(std::string& out, const TrendsModel& trends);
// Only when the hours were counted.
void append_hours_section(std::string& out, const TrendsModel& trends);
