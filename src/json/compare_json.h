// The document's figures of the period before (--compare): `previous` and
// `change_percent` in the totals and in each address and area, the period
// before itself and the areas that rose and fell most.
#pragma once

#include <vector>

#include "json/json_figures.h"
#include "reports/report_model.h"

// Each sets `previous` (the figures over the period before) and
// `change_percent` (from there to the period, null where the figure was 0
// before) in the object of a row of the period, or of its totals.
void add_previous_of_node(Json& object, const CompareModel& compare, size_t row,
                          const NodeRow& now);
void add_previous_of_area(Json& object, const CompareModel& compare, size_t row,
                          const AreaRow& now);
void add_previous_of_totals(Json& totals, const CompareModel& compare, const RunModel& run);

// The document's keys of the period before, with --compare.
void add_previous_period(Json& doc, const CompareModel& compare);
