/*
 * Writes history blocks as comma-separated lines, appending to a string the caller owns. The
 * functions that put whole sets of records return how many they put, and put_block_header needs
 * that number, so a block's header can be made only after its records are counted. The figures
 * carry no names: a field's meaning lies in its position alone, so reordering the values changes
 * what the file says.
 */
#include "history/history_block.h"

#include <charconv>
#include <cstdio>

#include "history/position_record.h"
#include "stats/tables.h"

static void put_number(std::string& out, uint64_t value) {
  // The largest 64-bit value has 20 digits, so the room suffices; to_chars writes no terminating
  // NUL, hence the append up to result.ptr.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

static void put_field(std::string& out, uint32_t value) {
  out.push_back(',');
  put_number(out, value);
}

// The kind must not be '0': next_history_block takes a line beginning with that character for the
// header of a new block.
static void put_key(std::string& out, char kind, std::string_view key) {
  out.push_back(kind);
  out.push_back(',');
  out.append(key);
}

std::string history_date(const std::tm& local_time) {
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", local_time.tm_year + 1900,
                local_time.tm_mon + 1, local_time.tm_mday);
  return date;
}

void put_block_header(std::string& out, std::string_view date, uint64_t records, uint64_t place,
                      uint64_t places) {
  // For 12 records in the second of 3 blocks the line ends with ",12,2/3". The leading line feed
  // makes an empty line when the text before it has ended its own.
  out += "\n0,1,";
  out.append(date);
  out.push_back(',');
  out += kHistoryProgramName;
  out.push_back(',');
  put_number(out, records);
  out.push_back(',');
  put_number(out, place);
  out.push_back('/');
  put_number(out, places);
  out.push_back('\n');
}

// The day's key as the reports show it.
static void day_key_text(const DateStats& day, char (&key)[kDateKeyLength + 1]) {
  if (day.key_normalised)
    std::snprintf(key, sizeof key, "%s", day.date);
  else
    normalise_day_key(day.date, key);
}

static void put_hours(std::string& out, const char* key, const HoursOfDay& hours) {
  put_key(out, '4', key);
  for (uint32_t value : hours.echo_in) put_field(out, value);
  for (uint32_t value : hours.runs) put_field(out, value);
  out.push_back('\n');
}

static void put_day(std::string& out, const DateStats& day) {
  char key[kDateKeyLength + 1];
  day_key_text(day, key);
  put_key(out, '1', key);
  for (uint32_t value : {day.earliest_time, day.latest_time, day.echo_in, day.echo_sent,
                         day.echo_dupes, day.bundle_bytes, day.bundle_count, day.packet_bytes,
                         day.packet_count, day.run_seconds, day.run_count, day.netmail_in,
                         day.netmail_out, day.toss_seconds, day.scan_seconds,
                         day.toss_scan_seconds})
    put_field(out, value);
  out.push_back('\n');
}

uint64_t put_stretch_records(std::string& out, const StatsStore& store,
                             const ClosedStretch& stretch, bool with_hours) {
  uint64_t hours_records = 0;
  for (size_t k = 0; k < stretch.days.size(); ++k) {
    const DateStats& day = stretch.days[k];
    put_day(out, day);
    // The hours lists run parallel to the days, so k means the same day in each; a day skipped
    // here adds nothing to the count.
    if (!with_hours || !stretch.hours_known[k]) continue;
    char key[kDateKeyLength + 1];
    day_key_text(day, key);
    put_hours(out, key, stretch.hours[k]);
    ++hours_records;
  }
  for (const StretchNode& node : stretch.nodes) {
    put_key(out, '2', store.nodes.at(node.node).address);
    for (uint32_t value : node.counters) put_field(out, value);
    // A node's pairs lie together: with first_pair 4 and pairs 2, entries 4 and 5 follow the
    // counters, each as a tag and its count.
    for (uint32_t i = 0; i < node.pairs; ++i) {
      const StretchPair& pair = stretch.pairs[node.first_pair + i];
      out.push_back(',');
      out.append(store.dupe_tags.tags[pair.tag]);
      put_field(out, pair.count);
    }
    out.push_back('\n');
  }
  for (const StretchArea& area : stretch.areas) {
    put_key(out, '3', store.areas.at(area.area).tag);
    put_field(out, area.in);
    put_field(out, area.sent);
    put_field(out, area.dupes);
    // With 3 days and first_column 6 this puts columns 6, 7 and 8.
    for (size_t k = 0; k < stretch.days.size(); ++k)
      put_field(out, stretch.columns[area.first_column + k]);
    out.push_back('\n');
  }
  // One for each line put; a total above that would make history_block_complete refuse the block
  // when it is read back.
  return stretch.days.size() + hours_records + stretch.nodes.size() + stretch.areas.size();
}

uint64_t put_position_records(std::string& out, std::span<const LogPosition> positions,
                              bool with_hours) {
  for (const LogPosition& position : positions) put_position_record(out, position, with_hours);
  return positions.size();
}
