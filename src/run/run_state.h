// Everything one run holds, owned by main and handed to each stage. A test
// builds a fresh one to start from the state of a new run.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "areas/areas_file.h"
#include "reports/report_model.h"
#include "base/console.h"
#include "base/run_settings.h"
#include "platform/files.h"
#include "render/output_stage.h"
#include "history/history_writer.h"
#include "log/log_file_read.h"
#include "log/log_line.h"
#include "log/unparsed_lines.h"
#include "log/log_period.h"
#include "log/log_position.h"
#include "period/day_selection.h"
#include "stats/stats_store.h"

struct RunState {
  Console console;
  RunSettings settings;
  // The local time the run started, read once: the period's today, the
  // history block, the JSON document and the page all give this time.
  std::tm started{};
  std::time_t started_seconds = 0;  // the same time in seconds since 1970
  StatsStore stats;
  std::unique_ptr<char[]> line_buffer;  // kLineBufferSize bytes for the areas file reader
  std::vector<LogFileRead> logs_read;
  ReportModel model;  // the reports of the run, once computed
  DaySelection period;                // the days selected (--from, --to, --days, --period)
  LogPeriodFilter log_period;         // where the reading of the logs stands against them
  ResumedCurrent log_resumed;         // the day and node a resumed log left, for the next log
  UnparsedLines unparsed;             // --unparsed: the log lines that counted nothing
  // With -l: the log positions of the history file appended to, as read
  // before the logs, and how far that file was read for them.
  std::vector<LogPosition> earlier_positions;
  HistoryFileSeen history_seen;
  std::vector<LogPosition> positions;  // this run's, one per log counted, in reading order
  PendingBlocks pending_blocks;        // with -l, until the commit
  AreasRead areas;                     // what the areas stage came to
  bool logs_deleted_by_journal = false;  // finishing a killed run's night deleted logs
  MadeOutputs outputs;                 // the outputs made, until they are published
};
