// How the parallel reader read the logs of a run: the files it parsed on
// several threads, their chunks and segments (chunk_parse.h), and every
// file and part of a chunk it read in order instead, by why. The log stage
// writes them to the file that CAIRNLOG_PARALLEL_COUNTS names, for a test to
// see whether a log fell back where it need not.
#pragma once

#include <cstdint>
#include <string>

// Why a whole file was read in order, on one thread.
enum class OneThreadWhy : uint8_t {
  asked,            // one thread was asked for
  small,            // smaller than two least chunks
  compressed,       // compressed text has no offsets to cut at
  unparsed,         // the lines not understood are listed, numbered in order
  no_size,          // standard input, of no size known beforehand
  not_cut,          // fewer than two chunks between line feeds
  counting_failed,  // a read error in the counting pass
  no_threads,       // no threads could be started
};
constexpr int kOneThreadWhys = 8;

// Why a part of a chunk was read in order, beyond the head of each chunk's
// first segment (up to its first run end line), which always is.
enum class InOrderWhy : uint8_t {
  no_run_end,       // a segment without a run end line that counts: read whole
  table_near_full,  // a segment ended before a table of its store could fill up
  new_day,          // a segment of a run that keeps its days apart ended before another day
  period_key,       // a segment ended before a run line whose day is no date
  memory,           // a chunk or a segment's store ran out of memory: read whole
  run_ended,        // a line ended the run in a segment's store: read whole
  read_error,       // the reading of a chunk failed: left to the reading in order
  over_budget,      // a chunk's parts held what a thread may (chunk_budget.h): the rest read in order
};
constexpr int kInOrderWhys = 8;

// Why the counting pass over a chunk counted its pieces one by one instead
// of its line feeds at vector speed (text_counts.h).
enum class PieceCountWhy : uint8_t {
  nul,     // a NUL in it
  ctrl_z,  // a Ctrl-Z in it
};
constexpr int kPieceCountWhys = 2;

struct ParallelCounts {
  int64_t files_parallel = 0;  // files parsed on several threads
  int64_t chunks = 0;          // the chunks they were cut into
  int64_t segments = 0;        // and the segments of those chunks
  int64_t one_thread[kOneThreadWhys] = {};
  int64_t in_order[kInOrderWhys] = {};
  int64_t piece_count[kPieceCountWhys] = {};
};

inline void count_one_thread(ParallelCounts& counts, OneThreadWhy why) {
  ++counts.one_thread[static_cast<int>(why)];
}
inline void count_in_order(ParallelCounts& counts, InOrderWhy why) {
  ++counts.in_order[static_cast<int>(why)];
}
inline void count_by_pieces(ParallelCounts& counts, PieceCountWhy why) {
  ++counts.piece_count[static_cast<int>(why)];
}

void add_parallel_counts(ParallelCounts& into, const ParallelCounts& from);

// One line "NAME COUNT" per count, every count listed: "files_parallel",
// "chunks", "segments", then "one_thread.WHY", "in_order.WHY" and
// "piece_count.WHY" with the names of the enumerators above.
std::string parallel_counts_text(const ParallelCounts& counts);
