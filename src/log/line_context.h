// The line context: what the lines of a log file read so far leave for the
// next line, beside the tables' current day and node. A run end line that
// counts sets all of it (log_line.h: line_sets_context); a position of the
// history keeps it for the run that reads on from there.
#pragma once

#include <cstdint>

struct LineContext {
  bool origin_known = false;  // the current node is the origin of the packet being tossed
  int16_t run_kind = 0;       // 0 not stated, 1 toss only, 2 scan only, 3 toss and scan
};
