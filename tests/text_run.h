// What the tests of the text renderings hand them: the console, the
// settings, the tables and the two sinks of report text, and the outputs
// made, as the output stage holds them for a run.
#pragma once

#include "base/console.h"
#include "base/run_settings.h"
#include "output/message_writer.h"
#include "output/report_writer.h"
#include "platform/made_files.h"
#include "reports/report_model.h"
#include "stats/stats_store.h"

struct TextRun {
  Console console;
  RunSettings settings;
  StatsStore stats;
  bool areas_loaded = false;  // the areas file was read
  ReportWriter report;
  MessageWriter messages;
  ReportModel model;
  MadeFiles made;
};

inline ReportContext text_context(TextRun& run) {
  return ReportContext{run.console, run.settings, run.report, run.messages};
}

// Makes the report file and the message series of a run whole and
// publishes them at once, as a run with nothing to commit does at its end;
// false when one could not be made or published.
bool publish_outputs(TextRun& run);
