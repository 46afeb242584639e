// The output stage: every output the run asked for, rendered from the
// report model and made whole under a temporary name: the text of the
// reports (the report file, the message series with its paging), the CSV
// files, the JSON document and the page. Nothing is published here; the
// publication puts what was made in place once the night is committed.
#pragma once

#include <ctime>

#include "base/console.h"
#include "base/run_settings.h"
#include "output/message_writer.h"
#include "platform/made_files.h"
#include "reports/report_model.h"

struct MadeOutputs {
  MadeFiles made;  // in the order they were made; `failed` when one could not be
  // The report file had a write error, or standard output could not take
  // the report.
  bool report_write_failed = false;
  // The message folder, when the message series opened it (where the
  // publication looks for what killed runs left).
  MessageFolder message_folder;
};

// Renders the outputs `settings` asks for from `model` (not built when the
// run found no log data: no report text then, and a page that says so).
// `started` is the time of the run, which the document and the page give.
// Each output's console line takes its place in the console text held
// while the outputs are made.
MadeOutputs make_outputs(Console& console, const RunSettings& settings, const ReportModel& model,
                         const std::tm& started);
