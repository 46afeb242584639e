// Appends the run's statistics to the history file as one block, with the
// position of every log the run counted.
#pragma once

#include "run/run_state.h"

// Before the logs are read: the log positions of the complete blocks of
// RunSettings.history_out, when it is an ordinary file that can be read
// (otherwise none, silently).
void read_history_positions(RunState& run);

// Builds the run's block where it has always been built (after the logs,
// before the areas file and the reports) and keeps it aside in
// RunState.pending_blocks, with the place of its console line, until the
// commit.
void build_history_blocks(RunState& run);

// The commit: appends the kept blocks to RunSettings.history_out under an
// exclusive lock taken without waiting, in one write made durable before
// the run goes on. Under the lock, an incomplete last block (a run killed
// while appending) is cut off first, and blocks other runs appended since
// the positions were read are checked: when one of them counted bytes this
// run counted too, nothing is written. A file that cannot be opened (or is
// locked by another run), a failed write or such a refusal prints its line,
// sets RunState.history_write_failed and returns false. `offset` is where
// the blocks begin in the file.
bool commit_history(RunState& run, int64_t& offset);

// Where each complete block of the open history file from `from` on
// begins, and whether `length` bytes from one of them hash to `hash`: the
// blocks of a run, found by a later run that must know whether they were
// appended.
bool history_holds_blocks(int fd, int64_t from, int64_t length, uint64_t hash);

// Builds the block and commits it at once (a run that makes no outputs).
void append_history(RunState& run);
