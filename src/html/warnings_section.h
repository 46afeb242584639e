// The page's warnings, at its top: the links silent and the areas without
// traffic for at least --silent-days days up to the end of the period.
#pragma once

#include <string>

#include "reports/last_days_model.h"

// Nothing when both lists are empty.
void warnings_section(std::string& out, const LastDaysModel& last_days);
