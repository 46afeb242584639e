// The parallel part of reading one log: a chunk of the file parsed into
// tables of its own (part_tables.h).
//
// A run end line that counts sets the whole line context by itself
// (log_line.h: line_sets_context). So a chunk is split into segments; a
// segment's head, up to and including its first such line, is left to be
// interpreted in order with the context of everything before it, and the
// rest is parsed here into tables of its own, starting from the state that
// line leaves. What only the tables of the whole file can decide (whether a
// key is new, and so a "processing" line or a full table) is recorded as
// events in line order for the merge to replay. A segment ends early where
// its tables could no longer stand for the whole file exactly: with a
// period, before a run begin or end line whose day is no date (the console
// may have to say so), and in a run that keeps its days apart before a run
// line of another day; and the rest of a chunk is read in order from the
// line where the file's keys could fill the interner, or where its parts
// would hold more memory than a thread may (chunk_budget.h). Each part read in order beyond
// the first head is counted with its reason (parallel_counts.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "log/log_chunks.h"
#include "log/log_line.h"
#include "log/log_pieces.h"
#include "log/part_tables.h"
#include "log/parallel_counts.h"
#include "period/day_selection.h"
#include "stats/stats_store.h"

enum class ChunkEventKind : uint8_t {
  progress,  // a progress line; index: its bytes read in the segment's progress
  date,      // a day first seen in the segment; index: its place there
  area,      // an area first seen; index
  node,      // an address first seen; index
  text,      // other console text; index: its offset in the segment's texts
};

struct ChunkEvent {
  ChunkEventKind kind;
  int32_t index;
};

struct LogSegment {
  int64_t start = 0;     // file offsets; the head is [start, head_end)
  int64_t head_end = 0;
  int64_t end = 0;
  // With tables, the rest [head_end, end) was parsed into them; without
  // them the whole segment is left to be interpreted in order.
  std::unique_ptr<PartTables> part;
  std::vector<ChunkEvent> events;
  std::vector<int64_t> progress;  // the bytes read of each progress line
  std::string texts;              // each its length in four bytes, then its bytes
  LogProgress progress_at_end;  // bytes read and pieces since a progress line
  LogPartEnd after;             // what the rest leaves for the reading after the segment
};

struct ChunkResult {
  std::vector<LogSegment> segments;
  ParallelCounts counts;  // its segments, and its parts read in order by why
};

// How a worker parses its chunks: the file's keys, its places of them,
// the run's selection (null without one; read only), whether the run
// keeps its days apart (keeps the history by day: a segment's tables then
// hold one day, ending before a run line of another), and its read block.
struct ChunkWorker {
  RunKeys* keys = nullptr;
  PartPlaces places;
  const DaySelection* period = nullptr;
  bool days_apart = false;
  char* block = nullptr;
  size_t block_size = 0;
};

// Parses one chunk that starts with the progress state `start`.
void parse_chunk(ChunkWorker& worker, int fd, const LogChunk& chunk, LogProgress start,
                 ChunkResult& result);
