// The text of the trends report, written after the five reports with
// --trends: its heading, then one section after the other, each a table
// with column heads that a message part break repeats under the heading.
#pragma once

#include "base/console.h"
#include "output/report_context.h"
#include "reports/compare_model.h"
#include "reports/last_days_model.h"
#include "reports/trends_model.h"

// `compare` (--compare) and `last_days` give the rising and falling areas
// and the silent links and dead areas.
void trends_report(ReportContext& out, const TrendsModel& model, const CompareModel& compare,
                   const LastDaysModel& last_days);
// The console lines about the figures of the trends (also for a run
// without text).
void trends_note(Console& console, const TrendsModel& model);
