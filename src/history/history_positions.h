// The log positions a history file holds, read for a run that appends to
// it: from the complete blocks only, of the runs whose blocks are all
// there, so that a run cut short never makes a log count as counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "log/log_position.h"

struct HistoryScan {
  std::vector<LogPosition> positions;  // of the complete runs' blocks, in file order
  int64_t end = 0;                     // offset where the reading ended
  // Where the file's last run begins when it is not all there (a block cut
  // short, or blocks of its run missing), or -1.
  int64_t incomplete_start = -1;
  std::string incomplete_date;         // that run's header date
  std::vector<int64_t> block_starts;   // where each block of a complete run begins
};

// Reads an open history file from offset `from` (a block boundary) to its
// end. Lines before the first header of the file give no positions.
void scan_history(int fd, int64_t from, HistoryScan& scan);
