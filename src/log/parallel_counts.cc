/*
 * Sums tallies of how logs were read and turns them into text, one "name count" line each, zeros
 * included. The name tables and the count arrays are paired by index alone, so both must keep the
 * same order.
 */
#include "log/parallel_counts.h"

#include <string_view>

namespace {

// A name too few here would still compile and leave a null pointer, which the string joining below
// cannot take.
constexpr const char* kOneThreadNames[kOneThreadWhys] = {
    "asked", "small", "compressed", "unparsed", "no_size", "not_cut", "counting_failed",
    "no_threads"};
constexpr const char* kInOrderNames[kInOrderWhys] = {
    "no_run_end", "table_near_full", "new_day", "period_key", "memory", "run_ended",
    "read_error", "over_budget"};

constexpr const char* kPieceCountNames[kPieceCountWhys] = {"nul", "ctrl_z"};

void put(std::string& out, std::string_view name, int64_t count) {
  out.append(name);
  out += ' ';
  out += std::to_string(count);
  out += '\n';
}

}  // namespace

// Adds to what `into` already holds, so merging the same `from` twice counts it twice.
void add_parallel_counts(ParallelCounts& into, const ParallelCounts& from) {
  into.files_parallel += from.files_parallel;
  into.chunks += from.chunks;
  into.segments += from.segments;
  for (int i = 0; i < kOneThreadWhys; ++i) into.one_thread[i] += from.one_thread[i];
  for (int i = 0; i < kInOrderWhys; ++i) into.in_order[i] += from.in_order[i];
  for (int i = 0; i < kPieceCountWhys; ++i) into.piece_count[i] += from.piece_count[i];
}

std::string parallel_counts_text(const ParallelCounts& counts) {
  std::string out;
  put(out, "files_parallel", counts.files_parallel);
  put(out, "chunks", counts.chunks);
  put(out, "segments", counts.segments);
  // With one_thread[2] at 3, this gives "one_thread.compressed 3".
  for (int i = 0; i < kOneThreadWhys; ++i)
    put(out, std::string("one_thread.") + kOneThreadNames[i], counts.one_thread[i]);
  for (int i = 0; i < kInOrderWhys; ++i)
    put(out, std::string("in_order.") + kInOrderNames[i], counts.in_order[i]);
  for (int i = 0; i < kPieceCountWhys; ++i)
    put(out, std::string("piece_count.") + kPieceCountNames[i], counts.piece_count[i]);
  return out;
}
