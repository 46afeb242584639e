// The text renderings of the five reports, each from its model, and the
// heading writers the paging ones hand to the paging rule.
#pragma once

#include <cstdint>
#include <string>

#include "base/console.h"
#include "base/run_settings.h"
#include "output/report_context.h"
#include "reports/duplicate_model.h"
#include "reports/network_model.h"
#include "reports/run_model.h"
#include "reports/runtime_model.h"
#include "reports/traffic_model.h"
#include "reports/zero_traffic_model.h"

void runtime_report(ReportContext& out, const RunModel& run, const RuntimeModel& model);
// Writes a count of seconds as a duration and ends the line.
void report_duration(ReportContext& out, uint32_t seconds);

void network_report(ReportContext& out, const NetworkModel& model);
void network_heading(ReportContext& out);

void duplicate_report(ReportContext& out, const DuplicateModel& model);

void traffic_report(ReportContext& out, const TrafficModel& model);
void traffic_heading(ReportContext& out);

void zero_traffic_report(ReportContext& out, const ZeroTrafficModel& model);
void zero_traffic_heading(ReportContext& out);
// The console line about a list made without the areas file.
void zero_traffic_note(Console& console, const ZeroTrafficModel& model);

