// The text of the reports: each selected report rendered from the model,
// in the reports' order, through the report writer into the report file,
// the message parts, or both.
#pragma once

#include "base/console.h"
#include "base/run_settings.h"
#include "output/report_context.h"
#include "reports/report_model.h"

// Writes the text of every report the model holds (its heading from the
// model's run figures) and ends the open message part.
void write_text_reports(ReportContext& out, const ReportModel& model);

// A run without text still gives the console lines the zero traffic and
// trends reports give about their figures.
void tell_report_notes(Console& console, const RunSettings& settings, const ReportModel& model);
