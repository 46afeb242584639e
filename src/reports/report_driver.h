// The reports stage: the model of every selected report, computed once, and
// its text rendering when the run writes a report file or messages.
#pragma once

#include "output/report_context.h"
#include "reports/report_model.h"
#include "stats/stats_store.h"

// Fills `model` from the statistics (reordering its tables as the reports
// sort them) and, with `write_text`, writes the reports' text through `out`.
// The day table must not be empty.
void run_reports(ReportContext& out, StatsStore& stats, ReportModel& model, bool write_text);
