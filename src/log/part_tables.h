// The tables of a part of a log read on a worker thread (chunk_parse.h):
// a record for each day, area and address the part names, in the order it
// first names them, with the counts its lines add. A key is found through
// the interner the workers of one file share (RunKeys), which numbers the
// keys of the whole file, and a worker's places of those numbers in the
// part it reads (PartPlaces); so a part keeps no index and no texts of its
// own but for the spelling of its addresses and days, and the merge finds
// a key's place in the run's tables once for the whole file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "stats/daily_counts.h"
#include "stats/key_interner.h"
#include "stats/stats_store.h"
#include "stats/tables.h"

// A duplicate count as a part records it: one word of the places of its
// address and its area (each below 4096: the interner holds no more keys)
// and a count below kDupeCountEscape; a larger count puts kDupeCountEscape
// there and follows in a word of its own.
constexpr uint32_t kDupeCountEscape = 255;
inline uint32_t dupe_addition_word(uint32_t node, uint32_t area, uint32_t count) {
  return node | area << 12 | count << 24;
}
static_assert(kNodeCapacity <= (1 << 12) && kAreaCapacity <= (1 << 12));

// The keys of one file read on several threads, numbered by the workers
// as they meet them: at most as many of each kind as a table holds (more
// would fill the run's table).
struct RunKeys {
  KeyInterner areas{kAreaCapacity};
  KeyInterner nodes{kNodeCapacity};
  KeyInterner dates{kDateCapacity};
};

// A worker's places of the file's key numbers in the part it reads: each
// an entry `part << 32 | place`, current when `part` is the part's number.
struct PartPlaces {
  uint32_t part = 0;  // the number of the part being read; the first is 1
  std::vector<uint64_t> areas, nodes, dates;
};

template <typename Record>
struct PartTable {
  std::vector<Record> records;  // in the order the part first named them
  std::vector<int32_t> ids;     // their numbers in RunKeys
  int32_t current = 0;

  int32_t count() const { return static_cast<int32_t>(records.size()); }
  Record& at(int i) { return records[static_cast<size_t>(i)]; }
  const Record& at(int i) const { return records[static_cast<size_t>(i)]; }
  Record& current_record() { return records[static_cast<size_t>(current)]; }
};

struct PartTables {
  RunKeys* keys = nullptr;
  PartPlaces* places = nullptr;
  // Areas keep no tag (their key's text is the tag: a line's tag folded);
  // addresses and days their spelling, as the part first wrote them.
  PartTable<AreaStats> areas;
  PartTable<NodeStats> nodes;
  PartTable<DateStats> dates;
  DailyCounts daily;  // by an area's place, its days by their places
  // The duplicate counts of its area lines in order, each a
  // dupe_addition_word of the places of its address and area, maybe with
  // its count.
  std::vector<uint32_t> dupe_additions;
  size_t spelling_bytes = 0;  // the heap the addresses' spellings take
};

// Starts the tables of a new part, of the places' next number.
void start_part(PartTables& part, RunKeys& keys, PartPlaces& places);

// Whether the next line, whatever keys it names, leaves room for them in
// the interner.
bool room_for_part_line(const PartTables& part);

// The memory the part's tables hold.
size_t part_held_bytes(const PartTables& part);

// The lookups of a line in a part's tables, as those of the run's
// (tables.h): afterwards the table's current place names the key's
// record, made when the part had none. A key the interner has no room for
// ends the run: `console` does (a worker's throws).
void look_up_area(PartTables& part, Console& console, const FoldedAreaTag& tag);
void look_up_node(PartTables& part, Console& console, std::string_view address);
void look_up_date(PartTables& part, Console& console, std::string_view key);
void record_time_of_day(PartTables& part, std::string_view time_text);
inline void count_area_day(PartTables& part, AreaStats& area, uint32_t day, uint32_t in) {
  count_area_day(part.daily, area, day, in);
}
// Records `count` duplicates of the address at place `node` in `area`.
void add_area_dupe_count(PartTables& part, int node, AreaStats& area, std::string_view tag,
                         uint32_t count);
