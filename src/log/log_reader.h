// The log stage: finds the log files by pattern, reads them line by line
// with progress on the console, and hands every line to the interpreter,
// which fills the tables.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "base/run_settings.h"
#include "log/log_file_read.h"
#include "log/log_position.h"
#include "log/parallel_counts.h"
#include "log/unparsed_lines.h"
#include "period/day_selection.h"
#include "stats/stats_store.h"

// What the log stage reads besides the logs themselves.
struct LogStageInput {
  // The log file patterns, -l (positions, a last line maybe being written),
  // -i (no log needs to match), -q, --unparsed, --threads, --chunk-size and
  // where the counts of the parallel reader go.
  const RunSettings& settings;
  DaySelection& period;                  // the days selected; inactive for all
  std::span<const LogPosition> earlier;  // -l: how far earlier runs counted each log
  std::time_t started = 0;               // the time of the run
  // Finishing a killed run's night deleted logs: a pattern that matches
  // nothing then ends no run.
  bool logs_deleted_by_journal = false;
  // Standard input is read again by a later reading of the same logs: it
  // is copied into an unnamed file (LogFileRead::copy_fd) as it is read;
  // a reading again takes it from `standard_input_copy` when that is set.
  bool keep_standard_input = false;
  int standard_input_copy = -1;
};

// What the log stage gives besides the tables it fills.
struct LogsRead {
  std::vector<LogFileRead> logs;       // every log read, in reading order
  std::vector<LogPosition> positions;  // -l: one per log counted, in reading order
  UnparsedLines unparsed;              // --unparsed: the list, made whole
  ParallelCounts counts;               // how the logs were read (parallel_counts.h)
};

// Reads every log the patterns of `input.settings` match into `stats`. A
// pattern that matches nothing ends the run (but with -i, or after a
// killed run's logs were deleted).
LogsRead read_logs(Console& console, StatsStore& stats, const LogStageInput& input);

// Reads one file into `stats` and adds what it came to to `read`; `size` is
// what the directory search gave for it.
void read_log_file(Console& console, StatsStore& stats, const LogStageInput& input,
                   LogsRead& read, std::string_view path, int64_t size, char* block,
                   size_t block_size);
