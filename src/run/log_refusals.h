// Refusals before anything is read: a log file argument that names a history
// file or a file the run writes, and a history file that is no file. A
// history file given with a space after -i or -l becomes a log file argument,
// and -k would delete it once "counted".
#pragma once

#include "base/console.h"
#include "base/run_settings.h"

// Ends the run with status 2 and the reason on standard error when one of
// the logs the run would read is a history file (by identity with the files
// of -i and -l, or by its first record) or one of the run's outputs, when an
// output of the run is a history file of -i or -l, or when a history file
// of -i or -l exists and is not an ordinary file.
void refuse_misplaced_files(Console& console, const RunSettings& s);

// Merging a history file into the block appended to it would store every
// figure of it a second time: a history file both read (-i, by identity
// with any file its pattern matches) and appended (-l) ends the run.
void refuse_same_history_file(Console& console, const RunSettings& settings);
