// The ordered part of reading one log in parallel: each segment's head
// interpreted with the context of everything before it, then the segment's
// own store merged into the run's tables as if its lines had been counted
// there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/console.h"
#include "log/chunk_parse.h"
#include "log/log_line.h"
#include "log/log_pieces.h"
#include "platform/content_hash.h"
#include "stats/stats_store.h"

struct MergeContext {
  Console& console;
  StatsStore& store;
  LogFileState& state;
  LogProgress& progress;
  int fd;
  char* block;  // for the parts interpreted in order
  size_t block_size;
  bool read_failed = false;  // a read error ended the file's text
  bool ended = false;        // the text ended (a read error, a Ctrl-Z, a shorter file)
  int64_t text_end = 0;      // offset where the last range read in order ended
  ContentHash* hash = nullptr;  // fed the bytes of the ranges read in order, when set
};

// Interprets the bytes [from, to) of the file in order; false when the
// text ended before `to`.
bool interpret_range(MergeContext& context, int64_t from, int64_t to);

// Interprets a segment's head and merges the rest; false when the text
// ended in it.
bool merge_segment(MergeContext& context, LogSegment& segment);
