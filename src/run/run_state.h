// Everything one run holds, owned by main and handed to each stage. A test
// builds a fresh one to start from the state of a new run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/message_writer.h"
#include "output/report_writer.h"
#include "output/report_context.h"
#include "reports/report_model.h"
#include "base/console.h"
#include "base/run_settings.h"
#include "log/unparsed_lines.h"
#include "log/log_period.h"
#include "period/day_selection.h"
#include "stats/stats_store.h"

constexpr size_t kLineBufferSize = 2048;

// A log file the log stage read: its size when it was found, and when the
// reading had reached its end (what -k compares before deleting it), and
// whether a read error ended the reading before the file's end.
struct LogFileRead {
  std::string path;
  int64_t size = 0;
  int64_t size_when_read = 0;
  bool read_failed = false;
  // The period left out some of its lines: how far such a log was counted
  // says nothing of which lines were, so no later run may resume it.
  bool period_left_out = false;
};

struct RunState {
  Console console;
  RunSettings settings;
  StatsStore stats;
  std::unique_ptr<char[]> line_buffer;  // kLineBufferSize bytes for the areas file reader
  std::vector<LogFileRead> logs_read;
  ReportWriter report;
  MessageWriter messages;
  ReportModel model;  // the reports of the run, once computed
  bool history_write_failed = false;  // the history block could not be written
  bool report_write_failed = false;   // the report file had a write error
  DaySelection period;                // the days selected (--from, --to, --days, --period)
  LogPeriodFilter log_period;         // where the reading of the logs stands against them
  UnparsedLines unparsed;             // --unparsed: the log lines that counted nothing
  bool json_write_failed = false;     // the --json document was not written
  bool html_write_failed = false;     // the --html page was not written
  bool csv_write_failed = false;      // a --csv file was not written
};

// The part of the run that writing report text uses.
inline ReportContext report_context(RunState& run) {
  return ReportContext{run.console, run.settings, run.report, run.messages};
}
