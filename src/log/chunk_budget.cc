/*
 * Adds up the memory one parsed segment holds, for comparison with the budget of a chunk.
 */
#include "log/chunk_budget.h"

size_t segment_held_bytes(const LogSegment& segment) {
  // Counts capacity and not size, since unused room is held too: 5 events in a list with room for
  // 8 count as 8.
  size_t bytes = 2 * sizeof(LogSegment) + segment.events.capacity() * sizeof(ChunkEvent) +
                 segment.progress.capacity() * sizeof(int64_t) + segment.texts.capacity();
  // A segment may have no tables; only its record and lists then count.
  if (segment.part) bytes += sizeof(PartTables) + part_held_bytes(*segment.part);
  return bytes;
}
