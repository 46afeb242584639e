// How far a log was counted: the history keeps one such position per log a
// run read, so that a later run counts only what was added since.
#pragma once

#include <cstdint>
#include <string>

#include "log/line_context.h"
#include "stats/day_hours.h"

struct LogPosition {
  std::string name;     // the log's path as the console showed it (informational)
  int64_t counted = 0;  // bytes of the log read and counted from its start
  uint64_t hash = 0;    // content hash of exactly those bytes
  LineContext context;  // the line context after the last counted line
  std::string day_key;       // the current day's key, as held before normalising; may be empty
  std::string node_address;  // the current node's address; may be empty
  uint8_t hour = kNoHour;    // the hour of the run it stopped in, kNoHour when not known
};
