// The log positions a history file holds, read for a run that appends to
// it: from the complete blocks only, so a block cut short never makes a
// log count as counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "log/log_position.h"

struct HistoryScan {
  std::vector<LogPosition> positions;  // of the complete blocks, in file order
  int64_t end = 0;                     // offset where the reading ended
  int64_t incomplete_start = -1;       // where an incomplete last block begins, or -1
  std::string incomplete_date;         // that block's header date
  std::vector<int64_t> block_starts;   // where each complete block begins
};

// Reads an open history file from offset `from` (a block boundary) to its
// end. Lines before the first header of the file give no positions.
void scan_history(int fd, int64_t from, HistoryScan& scan);
