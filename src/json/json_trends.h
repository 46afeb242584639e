// The trends in the JSON document: the months, each area's months, the
// hours of the day and the days of the week.
#pragma once

#include "json/json_figures.h"
#include "reports/trends_model.h"

// Adds them to `doc` (empty lists when the trends were not made: no log data).
void put_trends(Json& doc, const TrendsModel& trends);
