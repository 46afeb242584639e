// The statistics store: one record per echomail area, network address and
// day, each table in order of creation with its current index, and the
// per-address lists of areas with duplicates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stats/day_counts.h"
#include "stats/day_hours.h"
#include "stats/dupe_pairs.h"
#include "stats/key_index.h"
#include "stats/key_interner.h"
#include "stats/last_days.h"

constexpr int kAreaCapacity = 4096;
constexpr int kNodeCapacity = 4096;
// The day table grows as days come, up to this many.
constexpr int kDateCapacity = 65535;
constexpr size_t kDateKeyLength = 10; // characters of a day key
constexpr uint32_t kInitialEarliestTime = 20865;

// An area's record is small enough for one cache line, the messages of the
// day it counts into included; the days before are filed in the store's
// daily counts (StatsStore::daily, daily_counts.h).
struct AreaStats {
  std::string tag;
  uint32_t echo_in = 0;     // messages tossed into the area
  uint32_t echo_sent = 0;   // messages sent on from it
  uint32_t echo_dupes = 0;  // duplicates found in it
  uint16_t link_count = 0;  // linked nodes of the areas file, less one
  int16_t number = 0;       // its place in order of creation: its list in the daily counts
  int32_t dupe_tag = -1;    // number of its tag in the store's TagPool once known, else -1
  uint32_t count_day = kNoDay;  // the day it last counted into (DateStats::id)
  uint32_t day_in = 0;          // and its messages that day, not filed yet
  bool listed = false;      // a line of the areas file names it
};

// The area tags that duplicate lists name, each held once; an entry names
// its tag by number. Tags are compared byte for byte.
struct TagPool {
  std::vector<std::string> tags;   // by number, in order of first use
  std::vector<int32_t> slots;      // hash index: tag number, -1 for an empty slot
};

struct DupeEntry {
  uint32_t tag = 0;    // number of the area tag in the store's TagPool
  uint32_t count = 0;  // duplicates from the address in that area
};

struct NodeStats {
  std::string address;       // as seen, for example 1:234/5
  uint32_t echo_in = 0;      // area counts charged to it as packet origin
  uint32_t echo_sent = 0;
  uint32_t echo_dupes = 0;
  uint32_t reserved_4 = 0;   // carried through the history file only
  uint32_t reserved_5 = 0;
  uint32_t packet_bytes = 0; // inbound packets from it: bytes
  uint32_t packet_count = 0; // and number
  uint32_t dest_bytes = 0;   // bytes of inbound packets addressed to it
  uint32_t netmail_in = 0;
  uint32_t netmail_out = 0;
  // In order of first addition, tags in StatsStore::dupe_tags: made from
  // the store's pairs once they are read (settle_dupe_lists).
  std::vector<DupeEntry> dupe_list;
};

struct DateStats {
  char date[kDateKeyLength + 1] = {};  // day key
  uint32_t earliest_time = kInitialEarliestTime;  // seconds after midnight
  uint32_t latest_time = 0;
  uint32_t echo_in = 0;
  uint32_t echo_sent = 0;
  uint32_t echo_dupes = 0;
  uint32_t bundle_bytes = 0;
  uint32_t bundle_count = 0;
  uint32_t packet_bytes = 0;
  uint32_t packet_count = 0;
  uint32_t run_seconds = 0;
  uint32_t run_count = 0;
  uint32_t netmail_in = 0;
  uint32_t netmail_out = 0;
  uint32_t toss_seconds = 0;
  uint32_t scan_seconds = 0;
  uint32_t toss_scan_seconds = 0;
  uint32_t id = 0;              // its place in order of creation, kept when the days are ordered
  bool key_normalised = false;  // the key is in year-month-day form already (as in the history)
};

// The index of a table: the numbers an interner gives its keys, and each
// number's place in the table (-1 for a key the table does not hold: while
// a log is read on several threads, the workers number the keys they meet
// in the table's interner before the table has them). It holds twice as
// many keys as the table, so that the table's own always find room.
struct TableIndex {
  std::unique_ptr<KeyInterner> keys;
  std::vector<int32_t> places;  // by number
  size_t indexed = 0;           // the entries of the table it holds
  bool stale = true;            // rebuild before the next lookup
};

// A table of records in order of creation. `current` names the record of
// the last find or add.
template <typename Record>
struct StatsTable {
  std::vector<std::unique_ptr<Record>> entries;
  int32_t current = 0;
  TableIndex index;

  int32_t count() const { return static_cast<int32_t>(entries.size()); }
  Record& at(int i) { return *entries[static_cast<size_t>(i)]; }
  const Record& at(int i) const { return *entries[static_cast<size_t>(i)]; }
  Record& current_record() { return *entries[static_cast<size_t>(current)]; }
};

using AreaTable = StatsTable<AreaStats>;
using NodeTable = StatsTable<NodeStats>;
using DateTable = StatsTable<DateStats>;

struct DayLedger;

struct StatsStore {
  AreaTable areas;
  NodeTable nodes;
  DateTable dates;
  TagPool dupe_tags;  // the tags of every node's dupe_list
  DupePairs dupe_pairs;  // the duplicate counts by node and tag
  DailyCounts daily;  // the messages tossed into each area by day
  DayHours hours;     // each day's echomail and runs by hour
  LastDays last_days;  // the last day each address sent a packet and each area had traffic
  // The run's tables day by day, for the history (day_ledger.h); none for a
  // run that appends no history.
  DayLedger* ledger = nullptr;
};

// The area tag of a duplicate list entry.
inline std::string_view dupe_tag(const StatsStore& store, const DupeEntry& entry) {
  return store.dupe_tags.tags[entry.tag];
}
