#include "history/history_block.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "history/position_record.h"
#include "stats/daily_counts.h"

static void put_number(std::string& out, uint32_t value) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.push_back(',');
  out.append(digits, result.ptr);
}

static void put_key(std::string& out, char kind, std::string_view key) {
  out.push_back(kind);
  out.push_back(',');
  out.append(key);
}

static void put_day(std::string& out, const DateStats& day) {
  put_key(out, '1', day.date);
  for (uint32_t value : {day.earliest_time, day.latest_time, day.echo_in, day.echo_sent,
                         day.echo_dupes, day.bundle_bytes, day.bundle_count, day.packet_bytes,
                         day.packet_count, day.run_seconds, day.run_count, day.netmail_in,
                         day.netmail_out, day.toss_seconds, day.scan_seconds,
                         day.toss_scan_seconds})
    put_number(out, value);
  out.push_back('\n');
}

static void put_node(std::string& out, const StatsStore& store, const NodeStats& node) {
  put_key(out, '2', node.address);
  for (uint32_t value : {node.echo_in, node.echo_sent, node.echo_dupes, node.reserved_4,
                         node.reserved_5, node.packet_bytes, node.packet_count, node.dest_bytes,
                         node.netmail_in, node.netmail_out})
    put_number(out, value);
  for (const DupeEntry& entry : node.dupe_list) {
    out.push_back(',');
    out.append(dupe_tag(store, entry));
    put_number(out, entry.count);
  }
  out.push_back('\n');
}

// The daily columns: one per day record of the block, in their order.
static void put_area(std::string& out, const StatsStore& store, const AreaStats& area,
                     std::vector<DayCount>& days) {
  put_key(out, '3', area.tag);
  put_number(out, area.echo_in);
  put_number(out, area.echo_sent);
  put_number(out, area.echo_dupes);
  area_day_counts(store, area, days);
  for (int k = 0; k < store.dates.count(); ++k) {
    uint32_t id = store.dates.at(k).id;
    auto at = std::lower_bound(days.begin(), days.end(), id,
                               [](const DayCount& d, uint32_t value) { return d.day < value; });
    put_number(out, at != days.end() && at->day == id ? at->count : 0);
  }
  out.push_back('\n');
}

// The most characters a number with its comma can take.
constexpr size_t kNumberMost = 1 + 10;

// An upper bound of the block's length, so that it is built in one
// allocation: growing by copies would hold an old and a new copy at once.
// Room reserved but never written costs no memory.
static size_t block_length_bound(const StatsStore& store, size_t header_length) {
  size_t columns = static_cast<size_t>(store.dates.count());
  size_t n = header_length;
  for (int i = 0; i < store.dates.count(); ++i)
    n += 2 + kDateKeyLength + 16 * kNumberMost + 1;
  for (int i = 0; i < store.nodes.count(); ++i) {
    const NodeStats& node = store.nodes.at(i);
    n += 2 + node.address.size() + 10 * kNumberMost + 1;
    for (const DupeEntry& entry : node.dupe_list)
      n += 1 + dupe_tag(store, entry).size() + kNumberMost;
  }
  for (int i = 0; i < store.areas.count(); ++i)
    n += 2 + store.areas.at(i).tag.size() + (3 + columns) * kNumberMost + 1;
  return n;
}

std::string build_history_block(const StatsStore& store, const std::tm& local_time,
                                std::span<const LogPosition> positions) {
  std::string out;
  size_t records = static_cast<size_t>(store.dates.count()) +
                   static_cast<size_t>(store.nodes.count()) +
                   static_cast<size_t>(store.areas.count()) + positions.size();
  char header[96];
  std::snprintf(header, sizeof header, "\n0,1,%04d-%02d-%02d,%s,%zu\n", local_time.tm_year + 1900,
                local_time.tm_mon + 1, local_time.tm_mday, kHistoryProgramName, records);
  size_t bound = block_length_bound(store, std::strlen(header));
  // A position record: its three texts, each byte at most three on escaping,
  // and at most 64 characters more.
  for (const LogPosition& p : positions)
    bound += 3 * (p.name.size() + p.day_key.size() + p.node_address.size()) + 64;
  out.reserve(bound);
  out += header;
  for (int i = 0; i < store.dates.count(); ++i) put_day(out, store.dates.at(i));
  for (int i = 0; i < store.nodes.count(); ++i) put_node(out, store, store.nodes.at(i));
  std::vector<DayCount> days;
  for (int i = 0; i < store.areas.count(); ++i) put_area(out, store, store.areas.at(i), days);
  for (const LogPosition& position : positions) put_position_record(out, position);
  return out;
}
