// The sections of the trends report, each written where the report puts it.
#pragma once

#include "output/report_context.h"
#include "reports/compare_model.h"
#include "reports/last_days_model.h"
#include "reports/trends_model.h"

// The sections, in the report's order.
void trends_months_section(ReportContext& out, const TrendsModel& model);
void trends_hours_section(ReportContext& out, const TrendsModel& model);
void trends_weekdays_section(ReportContext& out, const TrendsModel& model);
void trends_compare_section(ReportContext& out, const CompareModel& compare);
void trends_silent_section(ReportContext& out, const LastDaysModel& last_days);
