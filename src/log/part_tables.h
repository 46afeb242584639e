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
#include <string>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "stats/daily_counts.h"
#include "stats/key_interner.h"
#include "stats/last_days.h"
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

// The run's keys, numbered in the interners of the run's tables (the
// tables' own, and those the workers of a file read on several threads
// meet first). A worker numbers keys only while an interner holds fewer
// than a table holds: more would fill the run's table, and the rest of an
// interner's room is the table's.
struct RunKeys {
  KeyInterner* areas = nullptr;
  KeyInterner* nodes = nullptr;
  KeyInterner* dates = nullptr;
};
// The run's keys of `store`, whose indexes are up to date.
RunKeys run_keys(StatsStore& store);

// A worker met a key its interner has no room for: the part is read in
// order.
struct PartKeysFull {};

// A worker's places of the file's key numbers in the part it reads: each
// an entry `part << 32 | place`, current when `part` is the part's number.
struct PartPlaces {
  uint32_t part = 0;  // the number of the part being read; the first is 1
  std::vector<uint64_t> areas, nodes, dates;
  // The keys the part before named: the room a part takes from the start
  // (parts of a file are alike), so that its tables do not double past it.
  size_t last_areas = 0, last_nodes = 0, last_dates = 0;
};

// A part's records: the counters of the run's records that a line counts
// into, by the same names, and of an address its spelling.
struct PartArea {
  uint32_t echo_in = 0;
  uint32_t echo_sent = 0;
  uint32_t echo_dupes = 0;
  uint32_t count_day = kNoDay;  // the day it last counted into (its place in the part)
  uint32_t day_in = 0;          // and its messages that day, not filed yet
  int16_t number = 0;           // its place in the part
};
struct PartNode {
  std::string address;  // as the part first wrote it
  uint32_t echo_in = 0;
  uint32_t echo_sent = 0;
  uint32_t echo_dupes = 0;
  uint32_t reserved_4 = 0;
  uint32_t reserved_5 = 0;
  uint32_t packet_bytes = 0;
  uint32_t packet_count = 0;
  uint32_t dest_bytes = 0;
  uint32_t netmail_in = 0;
  uint32_t netmail_out = 0;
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
  PartTable<PartArea> areas;
  PartTable<PartNode> nodes;
  PartTable<DateStats> dates;
  // The messages of an area's day once it counts into another: three
  // numbers each (the area's place, the day's place, the count), 7 bits a
  // byte; the day it counts into last stays in its record.
  std::vector<uint8_t> filed_days;
  // The duplicate counts of its area lines in order, each a
  // dupe_addition_word of the places of its address and area, maybe with
  // its count.
  std::vector<uint32_t> dupe_additions;
  DayHours hours;             // by a day's place
  LastDays last_days;         // by the places of addresses, areas and days
  size_t spelling_bytes = 0;  // the heap the addresses' spellings take
};

// Starts the tables of a new part, of the places' next number; and ends
// one: its filed days, its areas' last days among them, are put in the
// order of the areas (for the merge, which then takes an area's days
// together), and its room is noted for the part after it.
void start_part(PartTables& part, RunKeys& keys, PartPlaces& places);
void end_part(PartTables& part);

// Whether the next line, whatever keys it names, leaves room for them in
// the interner.
bool room_for_part_line(const PartTables& part);

// The memory the part's tables hold.
size_t part_held_bytes(const PartTables& part);

// The lookups of a line in a part's tables, as those of the run's
// (tables.h): afterwards the table's current place names the key's
// record, made when the part had none. A key the interner has no room for
// throws PartKeysFull.
void look_up_area(PartTables& part, Console& console, const FoldedAreaTag& tag);
void look_up_node(PartTables& part, Console& console, std::string_view address);
void look_up_date(PartTables& part, Console& console, std::string_view key);
void record_time_of_day(PartTables& part, std::string_view time_text);
void file_part_day(PartTables& part, const PartArea& area);
inline void count_area_day(PartTables& part, PartArea& area, uint32_t day, uint32_t in) {
  if (area.count_day != day) {
    if (area.day_in != 0) file_part_day(part, area);
    area.count_day = day;
    area.day_in = 0;
  }
  area.day_in += in;
}
// Calls f(area place, day place, count) for each filed day of the part and
// each area's last day, the filed ones in the order filed.
template <typename F>
void for_each_part_day(const PartTables& part, F&& f);
void note_node_packet(PartTables& part, int32_t node, uint32_t day);
void note_area_traffic(PartTables& part, int32_t area, uint32_t day);
// Records `count` duplicates of the address at place `node` in `area`.
void add_area_dupe_count(PartTables& part, int node, PartArea& area, std::string_view tag,
                         uint32_t count);

template <typename F>
void for_each_part_day(const PartTables& part, F&& f) {
  const uint8_t* p = part.filed_days.data();
  const uint8_t* end = p + part.filed_days.size();
  while (p < end) {
    uint32_t area = take_varint(p);
    uint32_t day = take_varint(p);
    f(area, day, take_varint(p));
  }
  for (const PartArea& area : part.areas.records)
    if (area.day_in != 0) f(static_cast<uint32_t>(area.number), area.count_day, area.day_in);
}
