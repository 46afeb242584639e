// The --html output: the statistics page of the run, written whole to the
// file the option names.
#pragma once

#include <string_view>

#include "base/console.h"
#include "platform/made_files.h"

struct RunState;

// Writes the page when --html asked for one (without log data, a page that
// says so).
// The page is made whole and added to `made`; false, after a line naming
// the file and the reason, when it could not be made.
bool make_html_output(RunState& run, MadeFiles& made);
