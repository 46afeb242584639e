// The memory the result of one chunk parsed on a worker may hold, and what
// a part of it holds. A chunk whose parts would hold more is read in order
// from the line where they would (parallel_counts.h: over_budget), as one
// whose keys would fill the interner is: a log read on several threads
// then takes at most a fixed amount of memory a thread beyond what reading
// it on one thread takes, whatever its lines hold.
#pragma once

#include <cstddef>

#include "log/chunk_parse.h"

// What the parts of one chunk may hold, counted as segment_held_bytes does.
constexpr size_t kChunkBudgetBytes = size_t{8} << 20;

// The most one line adds to a part, but for the growth of a list that is
// counted by its room (a list that doubles once): its records, the
// spelling of its keys, a console line, its events, a duplicate count, a
// filed day, and a new part.
constexpr size_t kMostLineBytes = size_t{16} << 10;

// The memory a segment holds: its record in the chunk's list, its tables
// (part_held_bytes), its events and console texts, every list by its room.
size_t segment_held_bytes(const LogSegment& segment);
