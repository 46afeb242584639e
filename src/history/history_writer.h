// The history append stage of -l: before the logs, the log positions the
// history file holds; after them, the run's blocks built and kept aside;
// at the commit, the blocks appended.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "base/console.h"
#include "log/log_file_read.h"
#include "log/log_position.h"
#include "platform/files.h"
#include "stats/stats_store.h"

// The history file that -l appends to, as it stood when its positions were
// read: the same file (by identity) and its bytes up to `end` are what later
// appends are compared with.
struct HistoryFileSeen {
  bool read = false;
  FileId id;
  int64_t end = 0;  // where its last complete block ended
};

// What the history file says before the logs are read: how far each log
// was counted by earlier runs (the log stage skips that much), and how far
// the file was read for it (the commit and the journal start from there).
struct EarlierPositions {
  std::vector<LogPosition> positions;  // of its complete blocks, in file order
  HistoryFileSeen seen;
};

// The positions of the complete blocks of the file at `path`, when it is
// an ordinary file that can be read (otherwise none, silently).
EarlierPositions read_history_positions(const std::string& path);

// The run's history blocks, built after the logs were read and kept aside
// until every output is made: appending them is the commit.
struct PendingBlocks {
  bool built = false;
  std::string text;
  uint64_t hash = 0;  // of `text`, by which a later run finds them in the file
  size_t place = 0;   // where the console line of the append goes
};

// Builds the run's blocks from the tables, dated `started` (the time of
// the run), with `positions` (one per log this run counted, in reading
// order). Built where they have always been (after the logs, before the
// areas file and the reports), so that the console line of the append
// takes its place in the console text held from then on.
PendingBlocks build_history_blocks(Console& console, const StatsStore& stats,
                                   const std::tm& started,
                                   std::span<const LogPosition> positions);

// What the commit came to: whether the blocks are in the file, and where
// they begin.
struct HistoryCommit {
  bool written = false;
  int64_t offset = 0;
};

// The commit: appends the blocks to the file at `path` under an exclusive
// lock taken without waiting, in one write made durable before the run
// goes on. Under the lock, an incomplete last block (a run killed while
// appending) is cut off first, and blocks other runs appended since `seen`
// are checked: when one of them counted bytes one of `logs` counted too,
// nothing is written. A file that cannot be opened (or is locked by
// another run), a failed write or such a refusal prints its line and
// gives `written` false.
HistoryCommit commit_history(Console& console, const std::string& path,
                             const PendingBlocks& blocks, const HistoryFileSeen& seen,
                             std::span<const LogFileRead> logs);

// Where each complete block of the open history file from `from` on
// begins, and whether `length` bytes from one of them hash to `hash`: the
// blocks of a run, found by a later run that must know whether they were
// appended.
bool history_holds_blocks(int fd, int64_t from, int64_t length, uint64_t hash);
