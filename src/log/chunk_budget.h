// The memory the result of one chunk parsed on a worker may hold, and what
// a part of it holds. A chunk whose parts would hold more is read in order
// from the line where they would (parallel_counts.h: over_budget), as a
// part whose table would fill up is: a log read on several threads then
// takes at most a fixed amount of memory a thread beyond what reading it
// on one thread takes, whatever its lines hold.
#pragma once

#include <cstddef>
#include <string_view>

#include "log/chunk_parse.h"

// What the parts of one chunk may hold, counted as segment_held_bytes does.
constexpr size_t kChunkBudgetBytes = size_t{8} << 20;

// The most one line adds to a part, but for the growth of a container
// that is counted by its room (a list that doubles once): its keys with
// their texts, a console line, its events, a duplicate count, a filed day,
// and a new part.
constexpr size_t kMostLineBytes = size_t{16} << 10;

// The memory the copies of a key's text take beyond the record and its
// index slots (short texts are held in place).
size_t key_text_bytes(std::string_view key);

// The memory a segment holds: its record in the chunk's list, and its
// store with every record, index slot, daily count and duplicate count in
// it, its events and console texts; `key_texts` is the sum of
// key_text_bytes of the store's area tags and addresses. Without `indexed`
// the store's tables have no index (the merge looks nothing up in them).
size_t segment_held_bytes(const LogSegment& segment, size_t key_texts, bool indexed);
