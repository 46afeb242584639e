/*
 * Finds the longest earlier position whose counted bytes hash the same as the log's opening bytes,
 * in one pass. Starting sorts the candidates by length; feeding runs a single hash forward and
 * compares it at each candidate's length. The caller's positions must outlive the scan, which
 * holds only a span of them.
 */
#include "log/counted_prefix.h"

#include <algorithm>

void counted_prefix_start(CountedPrefixScan& scan, std::span<const LogPosition> positions,
                          int64_t size) {
  scan.positions = positions;
  scan.order.clear();
  // A position longer than the log cannot apply; size -1 turns that test off.
  for (size_t i = 0; i < positions.size(); ++i)
    if (positions[i].counted > 0 && (size < 0 || positions[i].counted <= size))
      scan.order.push_back(i);
  // Equal counts keep their order, so the last in the list is met last.
  std::stable_sort(scan.order.begin(), scan.order.end(), [&](size_t a, size_t b) {
    return positions[a].counted < positions[b].counted;
  });
  scan.next = 0;
  scan.fed = 0;
  scan.best = -1;
  content_hash_reset(scan.running);
  content_hash_reset(scan.best_hash);
}

int64_t counted_prefix_wanted(const CountedPrefixScan& scan) {
  if (scan.next >= scan.order.size()) return 0;
  return scan.positions[scan.order.back()].counted - scan.fed;
}

// Takes the candidates that end where the bytes fed so far end.
static void check_candidates(CountedPrefixScan& scan) {
  bool hashed = false;
  uint64_t value = 0;
  while (scan.next < scan.order.size() &&
         scan.positions[scan.order[scan.next]].counted == scan.fed) {
    if (!hashed) value = content_hash_value(scan.running);
    hashed = true;
    size_t i = scan.order[scan.next++];
    if (scan.positions[i].hash != value) continue;
    // Equal counts share one hash state, so it is copied only at the first match of a length.
    if (scan.best < 0 || scan.positions[static_cast<size_t>(scan.best)].counted != scan.fed)
      content_hash_copy(scan.best_hash, scan.running);
    scan.best = static_cast<int>(i);
  }
}

void counted_prefix_feed(CountedPrefixScan& scan, const char* data, size_t size) {
  while (size > 0 && scan.next < scan.order.size()) {
    int64_t target = scan.positions[scan.order[scan.next]].counted;
    // Stops at the next candidate's length so the hash can be compared there: with target 100, 60
    // fed and 70 given, 40 go in first.
    size_t take = static_cast<size_t>(std::min<int64_t>(target - scan.fed, static_cast<int64_t>(size)));
    content_hash_update(scan.running, data, take);
    scan.fed += static_cast<int64_t>(take);
    data += take;
    size -= take;
    check_candidates(scan);
  }
}
