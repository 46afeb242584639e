/*
 * Turns running totals into what each stretch added. The touch calls save a record's counters
 * before its first change in a stretch, and the close subtracts them from the counters the store
 * holds by then, leaves out nodes and areas that are neither new nor changed, and hands the result
 * to the sink. Opening a stretch closes the one before it, so at most one set of saved counters
 * exists at a time. A touch that comes after its record has changed would lose that change from
 * the difference.
 */
#include "stats/day_ledger.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

void node_counters(const NodeStats& n, uint32_t (&out)[kNodeCounters]) {
  const uint32_t values[kNodeCounters] = {n.echo_in,      n.echo_sent,  n.echo_dupes,
                                          n.reserved_4,   n.reserved_5, n.packet_bytes,
                                          n.packet_count, n.dest_bytes, n.netmail_in,
                                          n.netmail_out};
  std::copy(std::begin(values), std::end(values), out);
}

// The sixteen counters of a day, in the order of the history's day record.
std::array<uint32_t*, 16> day_counters(DateStats& d) {
  return {&d.earliest_time, &d.latest_time,  &d.echo_in,      &d.echo_sent,
          &d.echo_dupes,    &d.bundle_bytes, &d.bundle_count, &d.packet_bytes,
          &d.packet_count,  &d.run_seconds,  &d.run_count,    &d.netmail_in,
          &d.netmail_out,   &d.toss_seconds, &d.scan_seconds, &d.toss_scan_seconds};
}

// Marks the record at `place` touched by the open stretch; true when no
// stretch touched it before (it counts whole, from nothing).
bool first_touch(std::vector<uint32_t>& marks, int32_t place, uint32_t stretch) {
  size_t at = static_cast<size_t>(place);
  if (marks.size() <= at) marks.resize(at + 1, 0);
  // Stretch numbers start at 1, as start_stretch raises the number before it is used, so 0 is free
  // to mean a record not touched so far.
  bool first = marks[at] == 0;
  marks[at] = stretch;
  return first;
}

bool any_set(const uint32_t* values, size_t n) {
  return std::any_of(values, values + n, [](uint32_t v) { return v != 0; });
}

void close_days(const StatsStore& store, DayLedger& ledger,
                std::unordered_map<int32_t, uint32_t>& day_index) {
  ClosedStretch& closed = ledger.closed;
  for (DayLedger::DayBefore& before : ledger.days) {
    // A copy, so that subtracting through the pointers of day_counters leaves the store's record
    // as it is. The differences are modulo 2^32, those of earliest_time and latest_time included.
    DateStats day = store.dates.at(before.day);
    std::array<uint32_t*, 16> now = day_counters(day), then = day_counters(before.before);
    for (size_t i = 0; i < now.size(); ++i) *now[i] -= *then[i];
    day_index[before.day] = static_cast<uint32_t>(closed.days.size());
    closed.days.push_back(day);
    HoursOfDay added;
    if (const HoursOfDay* hours = day_hours(store.hours, day.id))
      for (int h = 0; h < kHoursOfDay; ++h) {
        added.echo_in[h] = hours->echo_in[h] - before.hours.echo_in[h];
        added.runs[h] = hours->runs[h] - before.hours.runs[h];
      }
    closed.hours.push_back(added);
    // Compared with the marks at the first touch, so that marks left by earlier stretches do not
    // make this one's hours unknown.
    closed.hours_known.push_back(hours_not_known_marks(store.hours, day.id) == before.hours_marks);
  }
}

void close_nodes(const StatsStore& store, DayLedger& ledger) {
  ClosedStretch& closed = ledger.closed;
  // Each node's duplicates, in order of addition, summed per tag in order
  // of first addition.
  std::vector<DayLedger::DupeAdded>& dupes = ledger.dupes;
  auto by_node = [](const DayLedger::DupeAdded& a, const DayLedger::DupeAdded& b) {
    return a.node < b.node;
  };
  // Stable, so that each node's additions keep their order. ledger.nodes stays in the order of
  // first touch, which is why each node finds its part of the sorted list by binary search.
  std::stable_sort(dupes.begin(), dupes.end(), by_node);
  std::unordered_map<uint32_t, uint32_t>& pair_of_tag = ledger.pair_of_tag;
  for (const DayLedger::NodeBefore& before : ledger.nodes) {
    StretchNode node;
    node.node = before.node;
    node_counters(store.nodes.at(before.node), node.counters);
    for (int i = 0; i < kNodeCounters; ++i) node.counters[i] -= before.counters[i];
    node.first_pair = static_cast<uint32_t>(closed.pairs.size());
    size_t next_dupe = static_cast<size_t>(
        std::lower_bound(dupes.begin(), dupes.end(), DayLedger::DupeAdded{before.node, 0, 0},
                         by_node) -
        dupes.begin());
    pair_of_tag.clear();
    for (; next_dupe < dupes.size() && dupes[next_dupe].node == before.node; ++next_dupe) {
      const DayLedger::DupeAdded& added = dupes[next_dupe];
      // The map holds the tag's place in closed.pairs. Adding tag 7 by 2, tag 9 by 1 and tag 7 by
      // 3 gives two pairs: 7 with 5, then 9 with 1.
      auto [at, first] = pair_of_tag.emplace(added.tag, static_cast<uint32_t>(closed.pairs.size()));
      if (first)
        closed.pairs.push_back(StretchPair{added.tag, added.count});
      else
        closed.pairs[at->second].count += added.count;
    }
    node.pairs = static_cast<uint32_t>(closed.pairs.size()) - node.first_pair;
    // A node left out here has no pairs, so nothing in closed.pairs is left without its node.
    if (before.first || node.pairs > 0 || any_set(node.counters, kNodeCounters))
      closed.nodes.push_back(node);
  }
}

void close_areas(const StatsStore& store, DayLedger& ledger,
                 const std::unordered_map<int32_t, uint32_t>& day_index) {
  ClosedStretch& closed = ledger.closed;
  // A whole block's columns as read, by area and day.
  std::unordered_map<uint64_t, uint32_t> read;
  // The area goes in the upper 32 bits of the key and the day's place in the lower; columns read
  // more than once for the same area and day add up.
  for (const DayLedger::ColumnRead& column : ledger.columns)
    read[static_cast<uint64_t>(column.area) << 32 | static_cast<uint32_t>(column.day)] +=
        column.value;
  size_t days = closed.days.size();
  std::vector<uint32_t> columns(days);
  for (const DayLedger::AreaBefore& before : ledger.areas) {
    const AreaStats& now = store.areas.at(before.area);
    StretchArea area;
    area.area = before.area;
    area.in = now.echo_in - before.in;
    area.sent = now.echo_sent - before.sent;
    area.dupes = now.echo_dupes - before.dupes;
    // The buffer is shared by the areas, so the values of the one before must go.
    std::fill(columns.begin(), columns.end(), 0);
    if (ledger.whole) {
      for (const auto& [day, k] : day_index) {
        auto column = read.find(static_cast<uint64_t>(before.area) << 32 | static_cast<uint32_t>(day));
        if (column != read.end()) columns[k] = column->second;
      }
    } else if (days > 0) {
      // The messages the area counted into the stretch's day since the
      // stretch first touched it.
      uint32_t day = closed.days[0].id;
      // If day_in was 5 for this day at the first touch and is 12 now, the column is 7. If the
      // area was counting into another day then, nothing is taken off and all of day_in counts.
      uint32_t was = before.count_day == day ? before.day_in : 0;
      uint32_t is = now.count_day == day ? now.day_in : 0;
      columns[0] = is - was;
    }
    const uint32_t counts[3] = {area.in, area.sent, area.dupes};
    if (!before.first && !any_set(counts, 3) && !any_set(columns.data(), days)) continue;
    // Each area kept appends one value per day, in the order of closed.days, so first_column and
    // the number of days are enough to find them.
    area.first_column = static_cast<uint32_t>(closed.columns.size());
    closed.columns.insert(closed.columns.end(), columns.begin(), columns.end());
    closed.areas.push_back(area);
  }
}

// Does nothing when no stretch is open, so ledger_finish may follow ledger_end_whole.
void close_stretch(StatsStore& store) {
  DayLedger& ledger = *store.ledger;
  if (!ledger.open) return;
  ledger.open = false;
  ClosedStretch& closed = ledger.closed;
  closed.days.clear();
  closed.nodes.clear();
  closed.pairs.clear();
  closed.areas.clear();
  closed.columns.clear();
  closed.hours.clear();
  closed.hours_known.clear();
  std::unordered_map<int32_t, uint32_t> day_index;
  // Days go first: close_areas needs closed.days for the number of columns and day_index for their
  // places.
  close_days(store, ledger, day_index);
  close_nodes(store, ledger);
  close_areas(store, ledger, day_index);
  ledger.days.clear();
  ledger.nodes.clear();
  ledger.areas.clear();
  ledger.dupes.clear();
  ledger.columns.clear();
  ledger.whole = false;
  // closed is cleared and filled again at the next close, so the sink must copy what it wants to
  // keep after the call.
  if (ledger.sink.take) ledger.sink.take(ledger.sink.context, store, closed);
}

void start_stretch(StatsStore& store, bool whole) {
  DayLedger& ledger = *store.ledger;
  // The old stretch has to close before the fields below change, as close_areas still reads its
  // `whole`.
  close_stretch(store);
  ledger.open = true;
  ledger.whole = whole;
  ledger.day = whole || store.dates.count() == 0 ? -1 : store.dates.current;
  // The new number makes the marks of every record out of date at once, without clearing them.
  ++ledger.stretch;
}

}  // namespace

void ledger_open_day(StatsStore& store) {
  start_stretch(store, false);
  // Touching the day at once makes it closed.days[0], the day close_areas works out the single
  // column for.
  if (store.ledger->day >= 0) ledger_touch_day(store, store.ledger->day);
}

void ledger_touch_day(StatsStore& store, int32_t day) {
  DayLedger& ledger = *store.ledger;
  // In a whole block ledger_day calls this without looking at the marks, so a day already saved
  // must stop here or it would be listed twice.
  if (static_cast<size_t>(day) < ledger.date_marks.size() &&
      ledger.date_marks[static_cast<size_t>(day)] == ledger.stretch)
    return;
  DayLedger::DayBefore before{day, DateStats{}, HoursOfDay{}, 0};
  if (first_touch(ledger.date_marks, day, ledger.stretch)) {
    // Set to 0 here so that the result does not depend on the defaults of DateStats: a new day's
    // counters then come through the subtraction whole.
    for (uint32_t* counter : day_counters(before.before)) *counter = 0;
  } else {
    before.before = store.dates.at(day);
    uint32_t id = before.before.id;
    if (const HoursOfDay* hours = day_hours(store.hours, id)) before.hours = *hours;
    before.hours_marks = hours_not_known_marks(store.hours, id);
  }
  ledger.days.push_back(before);
}

// Saves the counters without checking for an earlier save in this stretch. ledger_node makes that
// check; a second direct call would list the node twice.
void ledger_touch_node(StatsStore& store, int32_t node) {
  DayLedger& ledger = *store.ledger;
  DayLedger::NodeBefore before{node, {}, false};
  before.first = first_touch(ledger.node_marks, node, ledger.stretch);
  if (!before.first) node_counters(store.nodes.at(node), before.counters);
  ledger.nodes.push_back(before);
}

void ledger_touch_area(StatsStore& store, int32_t area) {
  DayLedger& ledger = *store.ledger;
  DayLedger::AreaBefore before{area, 0, 0, 0, kNoDay, 0, false};
  before.first = first_touch(ledger.area_marks, area, ledger.stretch);
  // A new area keeps the zeros and kNoDay, so close_areas takes nothing off its counters.
  if (!before.first) {
    const AreaStats& record = store.areas.at(area);
    before.in = record.echo_in;
    before.sent = record.echo_sent;
    before.dupes = record.echo_dupes;
    before.count_day = record.count_day;
    before.day_in = record.day_in;
  }
  ledger.areas.push_back(before);
}

void ledger_dupe(StatsStore& store, int32_t node, uint32_t tag, uint32_t count) {
  // Must come before the push: it may close the stretch of another day, which would otherwise take
  // this duplicate, and it saves the node, without which close_nodes would pass the duplicate
  // over.
  ledger_node(store, node);
  store.ledger->dupes.push_back(DayLedger::DupeAdded{node, tag, count});
}

void ledger_column(StatsStore& store, int32_t area, int32_t day, uint32_t value) {
  DayLedger& ledger = *store.ledger;
  // Outside a whole block the column is worked out from the area's day_in instead.
  if (ledger.whole) ledger.columns.push_back(DayLedger::ColumnRead{area, day, value});
}

void ledger_begin_whole(StatsStore& store) { start_stretch(store, true); }

void ledger_end_whole(StatsStore& store) { close_stretch(store); }

void ledger_finish(StatsStore& store) { close_stretch(store); }
