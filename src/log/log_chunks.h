// Cutting a log file into chunks at line feeds, and the first pass over
// each chunk: what its pieces count towards the progress lines, so that
// every chunk knows where the progress lines fall in it. The pass counts
// line feeds at vector speed (text_counts.h) and falls back to counting
// the reader's pieces in a chunk of lines that are not all usual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "log/log_pieces.h"
#include "platform/text_counts.h"

struct LogChunk {
  int64_t start = 0;  // file offsets [start, end); each starts right after a line feed
  int64_t end = 0;
  // From the counting pass:
  LogProgress counted;       // what its pieces count, from none (progress_after)
  bool ctrl_z = false;       // a Ctrl-Z ends the text in it (end is then the Ctrl-Z's offset)
  bool read_failed = false;
  UnusualText by_pieces = UnusualText::none;  // why its pieces were counted one by one
};

// Cuts the file's bytes from `start` to the last line feed before `size`
// (included) into about `count` chunks, each after the first beginning right
// after a line feed. Empty when there is no line feed there or a read failed.
std::vector<LogChunk> cut_log_chunks(int fd, int64_t start, int64_t size, int count);

// The offset right after the last line feed before `limit`; 0 when there is
// none, -1 on a read error. `probe` holds `probe_size` bytes.
int64_t after_last_line_feed(int fd, int64_t limit, char* probe, size_t probe_size);

// The counting pass over one chunk, through a caller's buffer.
void count_chunk(int fd, LogChunk& chunk, char* block, size_t block_size);
