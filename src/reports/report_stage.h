// The reports stage: the model of every selected report, computed once from
// the tables. Every output (the text with its paging and messages, the
// JSON, the CSV, the page) renders from it.
#pragma once

#include "base/console.h"
#include "base/run_settings.h"
#include "reports/report_model.h"
#include "stats/stats_store.h"

// The model of the reports `settings` selects. It views the tables (the
// store must outlive it) through index vectors, and leaves them in their
// order; only the zones of garbled addresses are repaired in the store
// first. `areas_loaded`: the areas file was read. With -q given twice,
// each area's figures of the runtime summary are shown on `console`. The
// day table must not be empty.
ReportModel build_report_model(Console& console, StatsStore& stats, const RunSettings& settings,
                               bool areas_loaded);
