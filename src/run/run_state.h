// Everything one run holds, owned by main and handed to each stage. A test
// builds a fresh one to start from the state of a new run.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "output/message_writer.h"
#include "output/report_writer.h"
#include "output/report_context.h"
#include "reports/report_model.h"
#include "base/console.h"
#include "base/run_settings.h"
#include "platform/files.h"
#include "platform/made_files.h"
#include "log/unparsed_lines.h"
#include "log/log_period.h"
#include "log/log_position.h"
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
  int64_t modified_ns = 0;    // modification time when it was opened
  bool read_to_end = false;   // the reading ended at the file's end or a Ctrl-Z
  bool compressed = false;    // a .gz log; positions are of its decompressed text
  int64_t counted_from = 0;   // this run counted its bytes from here (an earlier run the rest)
  int64_t counted_to = 0;     // up to here
  // Bytes after its last line end that this run left for the next (a line
  // the processor may still be writing); -k keeps such a log.
  int64_t left_in_line = 0;
  // Standard input under -l: the unnamed file holding its copy, open for
  // the whole run; -1 for a log read from its file.
  int copy_fd = -1;
};

// The history file that -l appends to, as it stood when its positions were
// read: the same file (by identity) and its bytes up to `end` are what later
// appends are compared with.
struct HistoryFileSeen {
  bool read = false;
  FileId id;
  int64_t end = 0;  // where its last complete block ended
};

// The run's history blocks, built after the logs were read and kept aside
// until every output is made: appending them is the commit.
struct PendingBlocks {
  bool built = false;
  std::string text;
  uint64_t hash = 0;  // of `text`, by which a later run finds them in the file
  size_t place = 0;   // where the console line of the append goes
};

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
  ReportWriter report;
  MessageWriter messages;
  ReportModel model;  // the reports of the run, once computed
  bool history_write_failed = false;  // the history block could not be written
  bool report_write_failed = false;   // the report file had a write error
  DaySelection period;                // the days selected (--from, --to, --days, --period)
  LogPeriodFilter log_period;         // where the reading of the logs stands against them
  UnparsedLines unparsed;             // --unparsed: the log lines that counted nothing
  // With -l: the log positions of the history file appended to, as read
  // before the logs, and how far that file was read for them.
  std::vector<LogPosition> earlier_positions;
  HistoryFileSeen history_seen;
  std::vector<LogPosition> positions;  // this run's, one per log counted, in reading order
  PendingBlocks pending_blocks;        // with -l, until the commit
  MadeFiles made;                      // the outputs made, until they are published
};

// The part of the run that writing report text uses.
inline ReportContext report_context(RunState& run) {
  return ReportContext{run.console, run.settings, run.report, run.messages};
}
