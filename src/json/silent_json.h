// The document's silent links and dead areas: those without a packet or
// traffic for at least --silent-days days up to the end of the period.
#pragma once

#include "json/json_figures.h"
#include "reports/last_days_model.h"

void add_silent_lists(Json& doc, const LastDaysModel& last_days, bool built);
