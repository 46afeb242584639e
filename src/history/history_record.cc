#include "history/history_record.h"

#include <cstring>

#include "stats/daily_counts.h"
#include "stats/day_ledger.h"
#include "stats/last_days.h"
#include "stats/tables.h"
#include "stats/text_scan.h"

void history_block_start(HistoryBlockState& block) {
  block.day_map.clear();
  block.hours_read.clear();
}

// The fields of a record after the first, read left to right.
struct FieldCursor {
  const char* p;
  const char* end;
};

static void skip_past_comma(FieldCursor& c, const char* from) {
  const void* comma = std::memchr(from, ',', static_cast<size_t>(c.end - from));
  c.p = comma ? static_cast<const char*>(comma) + 1 : c.end;
}

// The text up to the next comma, cut to a key's length.
static std::string_view next_text(FieldCursor& c) {
  const char* start = c.p;
  const void* comma = std::memchr(start, ',', static_cast<size_t>(c.end - start));
  const char* stop = comma ? static_cast<const char*>(comma) : c.end;
  c.p = comma ? stop + 1 : c.end;
  size_t length = static_cast<size_t>(stop - start);
  return std::string_view(start, length < kHistoryKeyLength ? length : kHistoryKeyLength);
}

// The signed decimal number at the start of the next field (0 when the line
// is used up); the rest of the field is ignored.
static uint32_t next_number(FieldCursor& c) {
  if (c.p == c.end) return 0;
  // Mostly digits and a comma, as the writer puts them.
  const char* p = c.p;
  uint32_t value = 0;
  while (p < c.end && static_cast<unsigned>(*p - '0') < 10u)
    value = value * 10u + static_cast<uint32_t>(*p++ - '0');
  if (p > c.p && (p == c.end || *p == ',')) {
    c.p = p == c.end ? p : p + 1;
    return value;
  }
  ScanCursor s{c.p, c.end};
  value = read_signed_decimal(s);
  skip_past_comma(c, s.p);
  return value;
}

static void merge_day(StatsStore& store, Console& console, HistoryBlockState& block,
                      std::string_view key, FieldCursor& c) {
  look_up_date(store, console, key);
  if (store.ledger) ledger_day(store);
  DateStats& day = store.dates.current_record();
  if (day_key_in_normal_form(day.date)) day.key_normalised = true;
  block.day_map.push_back(day.id);
  block.hours_read.push_back(0);
  mark_hours_not_known(store.hours, day.id);  // until its hours record comes
  for (uint32_t* counter :
       {&day.earliest_time, &day.latest_time, &day.echo_in, &day.echo_sent, &day.echo_dupes,
        &day.bundle_bytes, &day.bundle_count, &day.packet_bytes, &day.packet_count,
        &day.run_seconds, &day.run_count, &day.netmail_in, &day.netmail_out, &day.toss_seconds,
        &day.scan_seconds, &day.toss_scan_seconds})
    *counter += next_number(c);
}

// The day a record of the block counts into for the last days: the block's
// day, or the last of its days (a block of several, written in day order).
static uint32_t block_last_day(const HistoryBlockState& block) {
  return block.day_map.empty() ? kNoDay : block.day_map.back();
}

static void merge_node(StatsStore& store, Console& console, const HistoryBlockState& block,
                       std::string_view key, FieldCursor& c) {
  look_up_node(store, console, key);
  if (store.ledger) ledger_node(store, store.nodes.current);
  NodeStats& node = store.nodes.current_record();
  const uint32_t packets = node.packet_count;
  for (uint32_t* counter :
       {&node.echo_in, &node.echo_sent, &node.echo_dupes, &node.reserved_4, &node.reserved_5,
        &node.packet_bytes, &node.packet_count, &node.dest_bytes, &node.netmail_in,
        &node.netmail_out})
    *counter += next_number(c);
  if (node.packet_count != packets && block_last_day(block) != kNoDay)
    note_node_packet(store, store.nodes.current, block_last_day(block));
  while (c.p != c.end) {
    std::string_view tag = next_text(c);
    uint32_t count = next_number(c);
    add_dupe_count(store, store.nodes.current, tag, count);
  }
}

static void merge_area(StatsStore& store, Console& console, const HistoryBlockState& block,
                       std::string_view key, FieldCursor& c) {
  look_up_area(store, console, key);
  if (store.ledger) ledger_area(store, store.areas.current);
  AreaStats& area = store.areas.current_record();
  const uint32_t in = next_number(c), sent = next_number(c), dupes = next_number(c);
  area.echo_in += in;
  area.echo_sent += sent;
  area.echo_dupes += dupes;
  if ((in | sent | dupes) != 0 && block_last_day(block) != kNoDay)
    note_area_traffic(store, area.number, block_last_day(block));
  // Column j goes to the block's j-th day; columns beyond its days are
  // dropped.
  size_t j = 0;
  while (c.p != c.end) {
    uint32_t value = next_number(c);
    if (j >= block.day_map.size()) continue;
    uint32_t day = block.day_map[j++];
    if (store.ledger) ledger_column(store, store.areas.current, static_cast<int32_t>(day), value);
    count_area_day(store, area, day, value);
  }
}

// The hours record of a day of the block: its echomail by hour, then its
// runs.
static void merge_hours(StatsStore& store, HistoryBlockState& block, std::string_view key,
                        FieldCursor& c) {
  if (!find_date(store, key)) return;
  uint32_t id = store.dates.current_record().id;
  size_t j = 0;
  while (j < block.day_map.size() && (block.day_map[j] != id || block.hours_read[j])) ++j;
  if (j == block.day_map.size()) return;
  block.hours_read[j] = 1;
  if (store.ledger) ledger_day(store);
  unmark_hours_not_known(store.hours, id);
  HoursOfDay& hours = day_hours_row(store.hours, id);
  for (uint32_t& count : hours.echo_in) count += next_number(c);
  for (uint32_t& count : hours.runs) count += next_number(c);
}

void merge_history_line(StatsStore& store, Console& console, HistoryBlockState& block,
                        std::string_view line) {
  if (line.empty()) return;
  FieldCursor c{line.data(), line.data() + line.size()};
  skip_past_comma(c, c.p);
  std::string_view key = next_text(c);
  switch (line[0]) {
    case '0': history_block_start(block); break;
    case '1': merge_day(store, console, block, key, c); break;
    case '2': merge_node(store, console, block, key, c); break;
    case '3': merge_area(store, console, block, key, c); break;
    case '4': merge_hours(store, block, key, c); break;
    default: break;
  }
}
