// Reading one plain log file on several threads with exactly the console
// lines and tables of reading it line by line (chunk_parse.h says how).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/console.h"
#include "log/log_line.h"
#include "log/log_pieces.h"
#include "log/parallel_counts.h"
#include "period/day_selection.h"
#include "platform/content_hash.h"
#include "stats/stats_store.h"

struct ParallelLogSettings {
  int threads = 1;
  int64_t least_chunk = 0;  // bytes; a file below two of these is read on one thread
  const DaySelection* period = nullptr;  // the run's period, when one was selected
};

// The default least chunk: smaller files are not worth the threads.
constexpr int64_t kDefaultLeastChunk = 8 << 20;

// Reads the open file `fd` from offset `start` (where `progress` stands) to
// its end, or to `end` when that is not -1 (a line feed, or the end the file
// had when it was opened), feeding the bytes read, in order, to `hash` when
// it is set. False, with nothing read or shown, when the file is better
// read on one thread (too small, not cut at line feeds, a failure before
// the first line); otherwise `read_failed` tells whether a read error ended
// the text, and `taken` how many bytes from `start` on the text held (up to
// a Ctrl-Z or the read error). Either way `counts` is told how the file was
// read.
bool read_log_in_parallel(Console& console, StatsStore& store, const ParallelLogSettings& settings,
                          int fd, int64_t start, int64_t end, ContentHash* hash, char* block,
                          size_t block_size, LogFileState& state, LogProgress& progress,
                          bool& read_failed, int64_t& taken, ParallelCounts& counts);
