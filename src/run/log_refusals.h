// Refusals before anything is read: a log file argument that names a history
// file or a file the run writes, and a history file that is no file. A
// history file given with a space after -i or -l becomes a log file argument,
// and -k would delete it once "counted".
#pragma once

#include "run/run_state.h"

// Ends the run with status 2 and the reason on standard error when one of
// the logs the run would read is a history file (by identity with the files
// of -i and -l, or by its first record) or one of the run's outputs, or when
// a history file of -i or -l exists and is not an ordinary file.
void refuse_misplaced_files(RunState& run);
