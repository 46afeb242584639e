// Appends the run's statistics to the history file as one block, with the
// position of every log the run counted.
#pragma once

#include "run/run_state.h"

// Before the logs are read: the log positions of the complete blocks of
// RunSettings.history_out, when it is an ordinary file that can be read
// (otherwise none, silently).
void read_history_positions(RunState& run);

// Writes the block to RunSettings.history_out under an exclusive lock taken
// without waiting, in one write made durable before the run goes on. Under
// the lock, an incomplete last block (a run killed while appending) is cut
// off first, and blocks other runs appended since the positions were read
// are checked: when one of them counted bytes this run counted too, the
// block is not written. A file that cannot be opened (or is locked by
// another run), a failed write or such a refusal prints its line, sets
// RunState.history_write_failed and lets the run go on.
void append_history(RunState& run);
