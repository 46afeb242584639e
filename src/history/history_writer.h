// The history append stage of -l: before the logs, the log positions the
// history file holds; after them, the run's blocks built and kept aside;
// at the commit, the blocks appended.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/console.h"
#include "history/day_blocks.h"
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

// The run's history blocks, made day by day while the history and the logs
// were read and kept aside until every output is made: appending them is
// the commit.
struct PendingBlocks {
  bool built = false;
  DayBlocks blocks;   // their records, without the headers
  std::string date;   // the date of every header
  int64_t length = 0;  // of the text appended: every block, header and all
  uint64_t hash = 0;   // of that text, by which a later run finds it in the file
  size_t place = 0;    // where the console line of the append goes
};

// Completes the run's blocks, dated `started` (the time of the run): the
// last takes the position records of `positions` (one per log this run
// counted, in reading order), and a run that made none has one of those
// alone. Done where the block has always been built (after the logs,
// before the areas file and the reports), so that the console line of the
// append takes its place in the console text held from then on.
PendingBlocks build_history_blocks(Console& console, DayBlocks&& blocks, const std::tm& started,
                                   std::span<const LogPosition> positions);

// The text the commit appends, in pieces: each block's header, then its
// records. False when the records could not be read back.
bool for_each_appended_piece(const PendingBlocks& pending,
                             const std::function<bool(std::string_view)>& take);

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
