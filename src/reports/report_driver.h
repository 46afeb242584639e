// The reports stage: the model of every selected report, computed once, and
// its text rendering when the run writes a report file or messages.
#pragma once

#include "output/report_context.h"
#include "reports/report_model.h"
#include "stats/stats_store.h"

// Fills `model` from the statistics, which it views (the store must outlive
// it) and leaves in their order, and, with `write_text`, writes the reports'
// text through `out`. The zones of garbled addresses are repaired in the
// store first. The day table must not be empty.
void run_reports(ReportContext& out, StatsStore& stats, ReportModel& model, bool write_text);
