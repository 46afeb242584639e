// The end of a run: every output made, the commit, then the publication.
// The outputs were made whole under temporary names; with -l the run
// writes its journal, appends its blocks to the history (the commit), then
// puts the outputs in place (renamed, or linked for message parts, each
// printing its console line where the run had held it), appends the
// echotoss line, and -k deletes the logs last. An output that could not be
// made, or a commit that failed, publishes nothing.
#pragma once

#include <ctime>
#include <span>

#include "base/console.h"
#include "base/run_settings.h"
#include "history/history_writer.h"
#include "log/log_file_read.h"
#include "log/unparsed_lines.h"
#include "render/output_stage.h"

// What the end of the night takes from the stages before it.
struct Night {
  const RunSettings& settings;
  MadeOutputs& outputs;                // the output stage's, taken over here
  const UnparsedLines& unparsed;       // --unparsed: the list the log stage made
  std::span<const LogFileRead> logs;   // every log read: -k deletes them, the commit checks them
  const PendingBlocks& blocks;         // -l: the blocks the commit appends
  const HistoryFileSeen& seen;         // -l: the history file as its positions were read
  const std::tm& started;              // the time of the run, which dates the journal
};

// Commits the night (with -l), publishes its outputs and deletes the logs
// (-k); returns the run's status. The console held while the outputs were
// made is let go here, each output's line where it is published.
int finish_night(Console& console, const Night& night);
