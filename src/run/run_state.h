// Everything one run holds: owned by main, opened by the run sequence
// alone, which hands each stage the parts it reads and keeps what each
// gives for the stages after it.
#pragma once

#include <ctime>
#include <memory>

#include "areas/areas_file.h"
#include "base/console.h"
#include "base/run_settings.h"
#include "history/history_writer.h"
#include "log/log_reader.h"
#include "period/day_selection.h"
#include "render/output_stage.h"
#include "reports/report_model.h"
#include "run/run_journal.h"
#include "run/trend_readings.h"
#include "stats/day_ledger.h"
#include "stats/stats_store.h"

struct RunState {
  Console console;
  RunSettings settings;
  // The local time the run started, read once: the period's today, the
  // logs maybe being written, the history block, the journal, the JSON
  // document and the page all go by this time.
  std::tm started{};
  std::time_t started_seconds = 0;  // the same time in seconds since 1970
  DaySelection period;              // the days selected (--from, --to, --days, --period)
  std::unique_ptr<char[]> line_buffer;  // kLineBufferSize bytes for the areas file reader
  StatsStore stats;                 // the tables every reading stage fills
  DeadJournals dead_journals;       // -l: what finishing killed runs' nights came to
  EarlierPositions earlier;         // -l: the history file's positions, before the logs
  LogsRead logs;                    // the log stage's records, positions and lists
  DayLedger ledger;                 // -l: what each day of the reading added to the tables
  DayBlocks day_blocks;             // -l: the blocks made of it while the reading goes on
  PendingBlocks pending_blocks;     // -l: the run's blocks, until the commit
  AreasRead areas;                  // what the areas stage came to
  TrendReadings trends;             // the history and logs read again beside the run's tables
  ReportModel model;                // the reports of the run, once computed
  MadeOutputs outputs;              // the outputs made, until they are published
};
