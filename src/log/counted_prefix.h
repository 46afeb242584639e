// Which earlier log position applies to a log: one whose counted bytes hash
// as the log's first bytes of that many do; of several, the one with the
// most bytes (the last in the list among equals). The log's name plays no
// part, so a renamed or rotated log is still recognised. The bytes are fed
// in from wherever they come (a file, decompressed data), from the start,
// as long as more are wanted; they are only hashed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "log/log_position.h"
#include "platform/content_hash.h"

struct CountedPrefixScan {
  std::span<const LogPosition> positions;
  std::vector<size_t> order;  // the candidates by counted bytes, ascending
  size_t next = 0;            // the next candidate in `order`
  int64_t fed = 0;            // bytes fed so far
  ContentHash running;
  int best = -1;              // the applying position found so far, or -1
  ContentHash best_hash;      // the hash state after its counted bytes
};

// Starts a scan over the positions that could apply to a log of `size`
// bytes (-1: size unknown).
void counted_prefix_start(CountedPrefixScan& scan, std::span<const LogPosition> positions,
                          int64_t size);
// Bytes still wanted before the scan has its answer; 0 when it has it.
int64_t counted_prefix_wanted(const CountedPrefixScan& scan);
// Feeds the log's next bytes; at most the wanted ones are looked at.
void counted_prefix_feed(CountedPrefixScan& scan, const char* data, size_t size);
