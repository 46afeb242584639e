// The run's tables day by day, for a run that appends to the history: what
// each day of the reading added to which records, handed on one day at a
// time as the reading moves past it, so that no more than the day being
// read is held.
//
// The reading goes through stretches: the lines (and the history blocks
// of one day) in a row that count into one day. A stretch opens at the
// first count into its day and closes when a count goes to another day, or
// at the end of the reading. A history block of several days or of none
// (written before the history kept its days apart) is a stretch of its
// own, taken whole. What a stretch added to a record is the record's
// counters at the close less their values when the stretch first touched
// it; a record the stretch created counts whole, from nothing. Each record
// is named by its place in its table, which is its place in order of
// creation while the tables are read; the ledger is finished before the
// days are ordered.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "stats/stats_store.h"

constexpr int kNodeCounters = 10;

// What a closed stretch added, in plain records, each table's in the order
// the stretch first touched them (the order in which they came in its
// lines, so that a reading of the stretch's days alone makes its records
// in the order a reading of those days' lines would): a record is there
// when the stretch created it or changed it.
struct StretchNode {
  int32_t node = 0;                 // its place in the node table
  uint32_t counters[kNodeCounters] = {};  // in the order of the history's address record
  uint32_t first_pair = 0;          // its duplicate pairs in ClosedStretch::pairs
  uint32_t pairs = 0;
};
struct StretchPair {
  uint32_t tag = 0;    // in the store's TagPool
  uint32_t count = 0;  // the duplicates added, summed per tag, in order of first addition
};
struct StretchArea {
  int32_t area = 0;  // its place in the area table
  uint32_t in = 0, sent = 0, dupes = 0;
  uint32_t first_column = 0;  // its daily columns in ClosedStretch::columns, one per day
};
struct ClosedStretch {
  // Each day's record with the counters the stretch added (its key and its
  // key_normalised as the table holds them), in the order the stretch
  // first touched them: one day, or a whole block's.
  std::vector<DateStats> days;
  std::vector<StretchNode> nodes;
  std::vector<StretchPair> pairs;
  std::vector<StretchArea> areas;
  std::vector<uint32_t> columns;  // an area's inbound messages on each day of `days`
  // By day of `days`: the echomail and runs by hour the stretch added, and
  // whether every count of the day in the stretch had its hour.
  std::vector<HoursOfDay> hours;
  std::vector<uint8_t> hours_known;
};

// Where closed stretches go: called with each as it closes.
struct StretchSink {
  void (*take)(void* context, const StatsStore& store, const ClosedStretch& stretch) = nullptr;
  void* context = nullptr;
};

struct DayLedger {
  StretchSink sink;
  bool open = false;
  bool whole = false;        // the open stretch is a history block taken whole
  int32_t day = -1;          // the day the open stretch follows (its place), -1 for none
  uint32_t stretch = 0;      // number of the open stretch: what the marks below compare with
  // By place: the stretch that last touched the record, 0 for none.
  std::vector<uint32_t> date_marks, node_marks, area_marks;
  struct DayBefore {
    int32_t day;
    DateStats before;
    HoursOfDay hours;           // its hours then
    uint32_t hours_marks = 0;   // and its marks of hours not known
  };
  // A record's counters when the stretch first touched it; `first` when no
  // stretch had touched it before (then they count from nothing).
  struct NodeBefore {
    int32_t node;
    uint32_t counters[kNodeCounters];
    bool first;
  };
  struct AreaBefore {
    int32_t area;
    uint32_t in, sent, dupes;
    uint32_t count_day, day_in;  // the messages of the day it counted into
    bool first;
  };
  struct DupeAdded {
    int32_t node;
    uint32_t tag;
    uint32_t count;
  };
  struct ColumnRead {
    int32_t area;
    int32_t day;
    uint32_t value;
  };
  std::vector<DayBefore> days;
  std::vector<NodeBefore> nodes;
  std::vector<AreaBefore> areas;
  std::vector<DupeAdded> dupes;
  std::vector<ColumnRead> columns;  // of a whole block: each area column as read
  ClosedStretch closed;             // made at the close, kept for its room
  std::unordered_map<uint32_t, uint32_t> pair_of_tag;  // the close's, kept for its room
};

// Slow paths of the calls below.
void ledger_open_day(StatsStore& store);
void ledger_touch_day(StatsStore& store, int32_t day);
void ledger_touch_node(StatsStore& store, int32_t node);
void ledger_touch_area(StatsStore& store, int32_t area);

// Each is called before the record it names changes (the current day's
// for ledger_day), when `store` keeps a ledger. In a whole block a day
// touched is one of the block's; otherwise the open stretch follows the
// current day, closing the one before when that was another day's.
inline void ledger_day(StatsStore& store) {
  DayLedger& ledger = *store.ledger;
  if (ledger.whole) {
    ledger_touch_day(store, store.dates.current);
  } else if (!ledger.open || ledger.day != store.dates.current) {
    ledger_open_day(store);
  }
}
inline void ledger_node(StatsStore& store, int32_t node) {
  DayLedger& ledger = *store.ledger;
  if (!ledger.whole && (!ledger.open || ledger.day != store.dates.current)) ledger_open_day(store);
  if (static_cast<size_t>(node) >= ledger.node_marks.size() ||
      ledger.node_marks[static_cast<size_t>(node)] != ledger.stretch)
    ledger_touch_node(store, node);
}
inline void ledger_area(StatsStore& store, int32_t area) {
  DayLedger& ledger = *store.ledger;
  if (!ledger.whole && (!ledger.open || ledger.day != store.dates.current)) ledger_open_day(store);
  if (static_cast<size_t>(area) >= ledger.area_marks.size() ||
      ledger.area_marks[static_cast<size_t>(area)] != ledger.stretch)
    ledger_touch_area(store, area);
}
// `count` duplicates of the tag numbered `tag` added to the list of the
// node at `node`.
void ledger_dupe(StatsStore& store, int32_t node, uint32_t tag, uint32_t count);
// An area column of a whole block: `value` messages of `area` on `day`.
void ledger_column(StatsStore& store, int32_t area, int32_t day, uint32_t value);

// A history block taken whole: its own stretch, from its first record to
// its last.
void ledger_begin_whole(StatsStore& store);
void ledger_end_whole(StatsStore& store);

// Closes the open stretch: the end of the reading.
void ledger_finish(StatsStore& store);
