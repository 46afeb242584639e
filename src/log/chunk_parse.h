// The parallel part of reading one log: a chunk of the file parsed into
// tables of its own.
//
// A run end line that counts sets the whole line context by itself
// (log_line.h: line_sets_context). So a chunk is split into segments; a
// segment's head, up to and including its first such line, is left to be
// interpreted in order with the context of everything before it, and the
// rest is parsed here into a store of its own, starting from the state that
// line leaves. What only the tables of the whole file can decide (whether a
// key is new, and so a "processing" line or a full table) is recorded as
// events in line order for the merge to replay. A segment ends early where
// its store could no longer stand for the whole file exactly: before a
// table could fill up, and, with a period, before a run begin or end line
// whose day is no date (the console may have to say so); and the rest of a
// chunk is read in order from the line where its parts would hold more
// memory than a thread may (chunk_budget.h). Each part read in order beyond
// the first head is counted with its reason (parallel_counts.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "log/log_chunks.h"
#include "log/log_line.h"
#include "log/log_pieces.h"
#include "log/parallel_counts.h"
#include "period/day_selection.h"
#include "stats/stats_store.h"

enum class ChunkEventKind : uint8_t {
  progress,  // a progress line; value: bytes read
  date,      // a day first seen in the segment; index: its number there
  area,      // an area first seen; index
  node,      // an address first seen; index
  text,      // other console text; index: offset in the segment's texts, value: length
};

struct ChunkEvent {
  ChunkEventKind kind;
  int32_t index;
  int64_t value;
};

struct LogSegment {
  int64_t start = 0;     // file offsets; the head is [start, head_end)
  int64_t head_end = 0;
  int64_t end = 0;
  // With a store, the rest [head_end, end) was parsed into it; without one
  // the whole segment is left to be interpreted in order.
  std::unique_ptr<StatsStore> store;
  std::vector<ChunkEvent> events;
  std::string texts;
  LogProgress progress_at_end;  // bytes read and pieces since a progress line
  LogPartEnd after;             // what the rest leaves for the reading after the segment
};

struct ChunkResult {
  std::vector<LogSegment> segments;
  ParallelCounts counts;  // its segments, and its parts read in order by why
};

// Parses one chunk that starts with the progress state `start`; `period`
// is the run's selection (null without one), read only. With `days_apart`
// (a run that keeps the history by day) a segment's store holds one day:
// the segment ends before a run line of another.
void parse_chunk(int fd, const LogChunk& chunk, LogProgress start, const DaySelection* period,
                 bool days_apart, char* block, size_t block_size, ChunkResult& result);
