// Appends the run's statistics to the history file as one block.
#pragma once

#include "run/run_state.h"

// Writes the block to RunSettings.history_out under an exclusive lock taken
// without waiting. A file that cannot be opened (or is locked by another
// run) or a failed write prints its line, sets RunState.history_write_failed
// and lets the run go on.
void append_history(RunState& run);
